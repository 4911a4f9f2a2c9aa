#pragma once

class NfEvent;
class NfMain;

// The registry of the object types and mode modules, and the handler of
// events addressed to 0xFB000000. The network type ids it gives out start
// at 1 and start again after EVENT_DATABASE_FLUSHIDS.
class NfDatabase {
public:
    explicit NfDatabase(NfMain* main);
    ~NfDatabase();
    NfDatabase(const NfDatabase&) = delete;
    NfDatabase& operator=(const NfDatabase&) = delete;

    void ProcessEvent(NfEvent* event);

    NfMain* GetMain() const { return m_main; }
    // The id the host gives the next type that asks.
    int GetNextTypeID() const { return m_nextTypeId; }

private:
    NfMain* m_main;
    int m_nextTypeId = 1;
};
