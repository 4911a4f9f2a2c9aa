#pragma once
#include "voengine/core/NfConsoleCallback.h"
#include "voengine/core/NfTimeHeap.h"

#include <cstdint>

class NfEvent;
class NfMain;

// The world container: the game-time scheduler that drives actors,
// projectiles, missions and effects, and the handler of events addressed to
// 0xFC000000. Made when the framework opens, deleted when it closes.
class NfEngine : public NfConsoleCallback {
public:
    // A game-time step this long or longer is not simulated.
    static constexpr int64_t kMaxGameTimeStep = 699;

    explicit NfEngine(NfMain* main);
    ~NfEngine() override;
    NfEngine(const NfEngine&) = delete;
    NfEngine& operator=(const NfEngine&) = delete;

    void ProcessEvent(NfEvent* event);

    NfTimeHeap* GetTimeHeap() { return &m_time; }
    // The game time in milliseconds.
    int64_t GetTickCount() const { return m_gameTime; }
    NfMain* GetMain() const { return m_main; }

private:
    NfTimeHeap m_time;
    NfMain* m_main;
    int64_t m_gameTime = 0;
    // Time gathered for the sky scroll and for the public-state requests.
    int64_t m_skyTime = 0;
    int64_t m_publicState = 0;
};
