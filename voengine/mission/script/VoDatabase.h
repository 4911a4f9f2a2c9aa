#pragma once
#include "voengine/mission/script/VoHandleTable.h"
#include "voengine/mission/script/VoStringTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KpPackage;
class VocCompiler;
class VoEventType;
class VoFunctionCall;
class VoObject;
class VoProcess;
class VoThread;

// The home of one mission's scripts: the compiler that fills it, the
// compiled objects, the declarations of script events and of built-in
// functions, the running processes and the handler that answers for
// predefined names. Every list is newest first, so of two equal names the
// newer wins a lookup; names compare exactly (case-sensitive).
//
// It also owns the tables behind the handles that script cells and code
// hold: strings, processes, threads, triggers and declarations.
class VoDatabase {
public:
    // Runs nested inside one another: a thread that starts an event which
    // runs at once, which starts another, and so on. Each level takes the
    // machine's frames on the thread's stack (about 7 KB a level in the
    // sanitized build, a good deal less without): the limit keeps all of
    // them within kRunStackShare, half of the usual 8 MB main stack, as the
    // machine's tests measure.
    static constexpr int kMaxRunDepth = 384;
    static constexpr size_t kRunStackShare = size_t(4) << 20;
    // What one run (with the runs nested in it) may spend before its thread
    // is stopped. The guard is against scripts that never wait: by default
    // only wall-clock time counts, and far more of it than any level's
    // start-up takes; an instruction cap (loops and event calls are
    // charged) can be set on top where a run must repeat exactly.
    static constexpr int64_t kDefaultInstructionBudget = 0;
    static constexpr int64_t kDefaultTimeBudgetMs = 5000;

    // packages: the chain included script files are read through.
    explicit VoDatabase(KpPackage* packages);
    // Destroys every process, every event declaration, every function
    // declaration and every object, in that order, then the compiler.
    ~VoDatabase();
    VoDatabase(const VoDatabase&) = delete;
    VoDatabase& operator=(const VoDatabase&) = delete;

    // Everything the destructor destroys but the compiler. From inside a
    // run (a built-in), only the processes go, with an error line: the
    // running code lives in the objects.
    void FlushAll();
    // Destroys every process; one whose thread is running further up the
    // call chain goes as soon as that run returns.
    void FlushProcesses();

    // Compiles a script text (name: its file name, for messages) into
    // objects of this database and returns the listing, which the compiler
    // owns until its next compilation.
    const char* Compile(const char* text, const char* name);
    // Whether the last compilation reported an error.
    bool IsError() const;
    // Adds a directory that included script files are looked for in; the
    // newest is searched first.
    void AddIncludePath(const char* path);
    // The folder the "dump" directive writes into (the mission's folder);
    // paths from scripts never leave it. Empty: dumps are refused.
    void SetDumpFolder(const char* folder) { m_dumpFolder = folder ? folder : ""; }
    const std::string& GetDumpFolder() const { return m_dumpFolder; }
    VocCompiler* GetCompiler() const { return m_compiler.get(); }
    KpPackage* GetPackages() const { return m_packages; }

    // A new process of the object, linked at the head of the process list;
    // its autoexec events are started. Null for a null object or when memory
    // runs out.
    VoProcess* NewProcess(const char* name, VoObject* object, VoFunctionCall* handler);
    // One scheduling pass: every process, newest first, runs its threads
    // with the elapsed game time. Processes made during the pass wait for
    // the next one.
    void RefreshAll(float seconds);

    // A new empty object at the head of the object list; null when memory
    // runs out.
    VoObject* NewObject(const char* name);
    // A new declaration of a script event, at the head of its list.
    VoEventType* NewEventType(const char* name);
    // A new declaration of a built-in function with the id its handler is
    // called with, at the head of its list.
    VoEventType* NewFunctionType(const char* name, int id, VoFunctionCall* handler);

    // The first element of a list, from its head, with exactly that name;
    // null when none. A null name gives the head, to walk the list along
    // GetNext.
    VoProcess* GetProcessByName(const char* name) const;
    VoObject* GetObjectByName(const char* name) const;
    VoEventType* GetEventTypeByName(const char* name) const;
    VoEventType* GetFunctionTypeByName(const char* name) const;

    // What handles stand for; null for 0 and for anything that went.
    // Declarations are named in compiled code (VoEventType::GetHandle),
    // processes and threads in the cells that calls push, strings and
    // triggers in variables.
    VoEventType* GetDeclaration(uint32_t handle) const
    {
        return handle >= 1 && handle <= m_declarations.size() ? m_declarations[handle - 1] : nullptr;
    }
    VoProcess* GetProcess(uint32_t handle) const { return m_processTable.Get(handle); }
    VoThread* GetThread(uint32_t handle) const { return m_threadTable.Get(handle); }
    VoStringTable& GetStrings() { return m_strings; }
    const VoStringTable& GetStrings() const { return m_strings; }
    // Triggers belong to the mission; scripts hold them by these handles.
    // 0 when the table is full.
    uint32_t NewTriggerHandle(void* trigger) { return trigger ? m_triggerTable.Add(trigger) : 0; }
    void* GetTrigger(uint32_t handle) const { return m_triggerTable.Get(handle); }
    void ForgetTrigger(uint32_t handle) { m_triggerTable.Remove(handle); }

    void SetPredefHandler(VoFunctionCall* handler) { m_predefHandler = handler; }
    VoFunctionCall* GetPredefHandler() const { return m_predefHandler; }
    // The text of a predefined name from the handler; null without one.
    const char* GetPredef(const char* name) const;

    // The instruction budget of each run (see kDefaultInstructionBudget);
    // 0 lifts the limit.
    void SetInstructionBudget(int64_t budget) { m_budget = budget; }
    int64_t GetInstructionBudget() const { return m_budget; }
    // The wall-clock budget of each run in milliseconds; 0 lifts it.
    void SetTimeBudget(int64_t milliseconds) { m_timeBudgetMs = milliseconds; }
    int64_t GetTimeBudget() const { return m_timeBudgetMs; }
    // Runs under way now (0 outside the machine).
    int GetRunDepth() const { return m_runDepth; }
    // Grows whenever an object gains an event or an inheritance, which is
    // when remembered event lookups go stale.
    uint32_t GetLayoutGeneration() const { return m_layoutGeneration; }

private:
    friend class VoEventType;
    friend class VoObject;
    friend class VoProcess;
    friend class VoThread;
    friend struct VoMachine;
    VoEventType* NewDeclaration(VoEventType** list, const char* name, int id, VoFunctionCall* handler);
    void ForgetDeclaration(uint32_t handle);

    VoStringTable m_strings;
    std::unique_ptr<VocCompiler> m_compiler;
    KpPackage* m_packages;
    VoProcess* m_processes;
    VoObject* m_objects;
    VoEventType* m_eventTypes;
    VoEventType* m_functionTypes;
    VoFunctionCall* m_predefHandler;
    std::string m_dumpFolder;
    // Handle n names m_declarations[n - 1]; slots of destroyed declarations
    // stay empty until the database is flushed.
    std::vector<VoEventType*> m_declarations;
    VoHandleTable<VoProcess> m_processTable;
    VoHandleTable<VoThread> m_threadTable;
    VoHandleTable<void> m_triggerTable;

    // Starts the budgets of an outermost run.
    void StartBudget();
    // Called once m_budgetLeft runs below zero: true (and a new slice of
    // instructions) while both budgets still hold.
    bool RenewBudget();
    // Instruction budget; the clock is read once per slice of this many.
    static constexpr int64_t kBudgetSlice = int64_t(1) << 22;

    int64_t m_budget;
    int64_t m_timeBudgetMs = kDefaultTimeBudgetMs;
    int64_t m_budgetLeft;
    int64_t m_budgetSlice = 0; // what m_budgetLeft was last set to
    int64_t m_budgetSpent = 0; // before that slice
    int64_t m_budgetDeadline = 0; // in pl::PerfCounter ticks
    bool m_timeBudgetSpent = false; // which budget the last stop was for
    int m_runDepth;
    uint32_t m_pass;
    uint32_t m_layoutGeneration;
};
