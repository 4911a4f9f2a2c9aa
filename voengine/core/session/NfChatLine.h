#pragma once
#include <cstdint>

class NfEvent;

// A chat line as a peer sends it to the host: "<name> : <text>" in an
// EVENT_MESSAGE to the mission. The host writes the name itself and lets
// each peer only so many lines at a time, so that a peer can neither speak
// as another nor fill every console with its lines.
class NfChatLine {
public:
    // Lines one peer may send within one window of kWindowMs.
    static constexpr int kBurst = 5;
    static constexpr int64_t kWindowMs = 5000;

    // One peer's lines of the current window.
    struct Allowance {
        int64_t windowStart = 0;
        int used = 0;
        // True when one more line may pass at now (ms); counts it.
        bool Take(int64_t now);
    };

    // True for a chat line (an EVENT_MESSAGE to the mission).
    static bool Is(const NfEvent& event);
    // Writes "<name> : <text>" over the line, where text is what followed
    // the sender's own " : " (all of it when there is none); cut to the
    // event's text size.
    static void Rename(NfEvent* event, const char* name);
};
