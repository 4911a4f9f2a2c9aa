#pragma once
#include <string>

class VoFunctionCall;
class VoObject;
class VoThread;
struct VoCell;

// A running instance of a script object: its main cells and its threads in
// creation order. Made by VoDatabase::NewProcess and owned by the
// database's process list.
class VoProcess {
public:
    // Destroys its threads, releases the strings of its main cells, frees
    // them and unlinks it from its list.
    ~VoProcess();
    VoProcess(const VoProcess&) = delete;
    VoProcess& operator=(const VoProcess&) = delete;

    // Links the thread behind the last one; the process owns it.
    void AppendThread(VoThread* thread);

    const char* GetName() const { return m_name.c_str(); }
    VoCell* GetMain() const { return m_main; }
    bool IsAlive() const { return m_alive; }
    // Clears the alive flag; whoever runs the process destroys it when its
    // running thread returns.
    void Kill() { m_alive = false; }
    VoObject* GetObject() const { return m_object; }
    VoFunctionCall* GetHandler() const { return m_handler; }
    VoThread* GetFirstThread() const { return m_firstThread; }
    VoThread* GetLastThread() const { return m_lastThread; }
    // The next process of the database list (older).
    VoProcess* GetNext() const { return m_next; }
    VoProcess* GetPrev() const { return m_prev; }

private:
    friend class VoDatabase;
    friend class VoThread;
    // Main cells from the object's layout; linked at the head of list; a
    // thread for every autoexec event of the object's own events, in the
    // order of that list (inherited objects' events are not started).
    VoProcess(const char* name, VoObject* object, VoFunctionCall* handler, VoProcess** list);

    std::string m_name;
    VoCell* m_main;
    bool m_alive;
    VoObject* m_object;
    VoFunctionCall* m_handler;
    VoThread* m_firstThread;
    VoThread* m_lastThread;
    VoProcess** m_list;
    VoProcess* m_next;
    VoProcess* m_prev;
};
