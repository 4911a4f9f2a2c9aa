#pragma once
#include "ek/scene/util/EkString.h"
#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/core/ids/NfUID.h"

#include <cstdint>

class EkSrtNode;
class NfActor;
class NfInstanceLists;
class NfMain;
class NfProjectile;
class NfType;
class NfTypeHost;

// Base of every object made from a type: an object with an id on its
// owner's heap (it receives events) that the engine's game-time scheduler
// refreshes. It adds its type, a name, the important and active flags, a
// serial for replicated state records and membership of the engine's list
// of public instances.
class NfTypeInstance : public NfUID, public NfTimeDependant {
public:
    // On heap with that id (0: given later); refreshed by the game-time
    // scheduler of the host's open world when there is one. The host is the
    // framework the instance lives in (the root a type hands its
    // CreateInstance; null: none), which need not be its type's: a test may
    // run two peers' roots in one program.
    NfTypeInstance(NfUIDHeap* heap, NfTypeHost* host, NfType* type, unsigned uid);
    NfTypeInstance(NfUIDHeap* heap, NfTypeHost* host, NfType* type);
    ~NfTypeInstance() override;

    // EVENT_INIT_REQ (the instance's time, to the asking player or into the
    // event record), EVENT_TIME_SET and EVENT_SETNAME; other events are the
    // derived classes'.
    void ProcessEvent(NfEvent* event) override;
    // Called once after the instance is made and has its id.
    virtual void Initialize();
    virtual void AddChildObject(EkSrtNode* node);
    virtual void Deactivate();
    virtual void Activate();
    virtual NfActor* IsActor();
    virtual NfProjectile* IsProjectile();

    // A fresh id from the heap; the name becomes "$%08x" of it.
    void ObtainUID();
    // At the head of the engine's public list (when there is an engine).
    void LinkPublic();
    // Out of the public list; with followers, every instance after it too.
    void UnlinkPublic(bool withFollowers);
    NfTypeInstance* GetNextPublic() const { return m_nextPublic; }
    bool IsPublicLinked() const;

    // State records carry serials: an older (or equal) one than the last
    // stored is refused, 0 is always taken. ObtainSerial never gives 0.
    bool CheckSerial(unsigned serial);
    void ResetSerial() { m_serial = 0; }
    unsigned ObtainSerial();
    unsigned GetSerial() const { return m_serial; }

    NfType* GetType() const { return m_type; }
    NfMain* GetMain() const { return m_main; }
    NfTypeHost* GetHost() const { return m_host; }
    EkString GetName() const { return m_name; }
    const EkString& Name() const { return m_name; }
    void SetImportant(bool important) { m_important = important; }
    bool IsImportant() const { return m_important; }
    bool IsActive() const { return m_active; }
    // This peer hosts the game.
    bool IsServer() const;
    // Kept for derived classes: while set, the engine asks the instance for
    // its state (EVENT_STATE_REQ) at every state period.
    bool GetStateFlag() const { return m_stateFlag; }
    void SetStateFlag(bool on) { m_stateFlag = on; }

protected:
    friend class NfType;

    bool m_important = false;
    bool m_active = true;
    NfTypeHost* m_host;
    // The host's root.
    NfMain* m_main;
    NfType* m_type;
    EkString m_name;
    bool m_stateFlag = false;
    unsigned m_serial = 0;

private:
    friend class NfInstanceLists;

    NfTypeInstance* m_nextPublic = nullptr;
    NfTypeInstance* m_prevPublic = nullptr;
    // The lists whose public list holds the instance; null when in none.
    NfInstanceLists* m_publicEngine = nullptr;
};
