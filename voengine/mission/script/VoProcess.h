#pragma once
#include <cstdint>
#include <string>

class VoDatabase;
class VoEventType;
class VoFunctionCall;
class VoObject;
class VoObjectEvent;
class VoThread;
struct VoCell;

// A running instance of a script object: its main cells and its threads in
// creation order. Made by VoDatabase::NewProcess and owned by the
// database's process list; scripts and built-ins name it by its handle.
//
// A process stays in memory while one of its threads runs, even when it is
// killed or destroyed meanwhile: it then leaves the process list at once,
// is "doomed", and goes when the outermost of those runs returns.
class VoProcess {
public:
    VoProcess(const VoProcess&) = delete;
    VoProcess& operator=(const VoProcess&) = delete;

    // Destroys its threads, releases the strings of its main cells, frees
    // them and unlinks it from its list; deferred while it is in use (see
    // above). The caller must not use the process afterwards.
    void Destroy();

    // Starts the event of that name (the object's own, else an inherited
    // one) as a new thread with these argument cells, appended to the
    // threads; nothing for an unknown or autoexec event. With runNow the
    // thread runs at once for 0 seconds, and a process it killed is
    // destroyed before this returns. The new thread takes over the
    // references of string arguments; true when a thread was made (the
    // arguments are then its), false when the caller keeps them.
    bool StartEvent(const char* name, const VoCell* args, bool runNow);
    // One scheduling pass over the threads, oldest first, each run with the
    // elapsed seconds; a thread appended during the pass is reached unless
    // it was appended while the last thread ran. A process killed by one of
    // its threads is destroyed as soon as that thread's run returns.
    void Refresh(float seconds);

    // Links the thread behind the last one; the process owns it.
    void AppendThread(VoThread* thread);

    const char* GetName() const { return m_name.c_str(); }
    VoCell* GetMain() const { return m_main; }
    bool IsAlive() const { return m_alive; }
    // Clears the alive flag; whoever runs the process destroys it when its
    // running thread returns.
    void Kill() { m_alive = false; }
    // Destroyed while in use: gone from the list, waiting for its runs to end.
    bool IsDoomed() const { return m_doomed; }
    VoObject* GetObject() const { return m_object; }
    VoFunctionCall* GetHandler() const { return m_handler; }
    VoDatabase* GetDatabase() const { return m_database; }
    // Its handle in the database (what "PUSH process" pushes); never 0 for a
    // process that NewProcess returned.
    uint32_t GetHandle() const { return m_handle; }
    VoThread* GetFirstThread() const { return m_firstThread; }
    VoThread* GetLastThread() const { return m_lastThread; }
    // The next process of the database list (older).
    VoProcess* GetNext() const { return m_next; }
    VoProcess* GetPrev() const { return m_prev; }

private:
    friend class VoDatabase;
    friend class VoThread;
    friend struct VoMachine;
    // Main cells from the object's layout; linked at the head of the
    // database's list; a thread for every autoexec event of the object's own
    // events, in the order of that list (inherited objects' events are not
    // started).
    VoProcess(const char* name, VoObject* object, VoFunctionCall* handler, VoDatabase* database);
    ~VoProcess();

    // Keeps the process in memory while in use; the last Unpin of a doomed
    // process destroys it.
    void Pin() { ++m_busy; }
    void Unpin();


    std::string m_name;
    VoCell* m_main;
    bool m_alive;
    VoObject* m_object;
    VoFunctionCall* m_handler;
    VoThread* m_firstThread;
    VoThread* m_lastThread;
    VoDatabase* m_database;
    VoProcess* m_next;
    VoProcess* m_prev;
    uint32_t m_handle;
    // Runs and refresh passes that use the process now.
    int m_busy;
    bool m_doomed;
    bool m_linked;
    // The scheduling pass that last refreshed it (see VoDatabase::RefreshAll).
    uint32_t m_pass;
};
