#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class KpPackage;
class VocCompiler;
class VoEventType;
class VoFunctionCall;
class VoObject;
class VoProcess;

// The home of one mission's scripts: the compiler that fills it, the
// compiled objects, the declarations of script events and of built-in
// functions, the running processes and the handler that answers for
// predefined names. Every list is newest first, so of two equal names the
// newer wins a lookup; names compare exactly (case-sensitive).
class VoDatabase {
public:
    // packages: the chain included script files are read through.
    explicit VoDatabase(KpPackage* packages);
    // Destroys every process, every event declaration, every function
    // declaration and every object, in that order, then the compiler.
    ~VoDatabase();
    VoDatabase(const VoDatabase&) = delete;
    VoDatabase& operator=(const VoDatabase&) = delete;

    // Everything the destructor destroys but the compiler.
    void FlushAll();
    void FlushProcesses();

    // Whether the last compilation reported an error.
    bool IsError() const;
    // Adds a directory that included script files are looked for in; the
    // newest is searched first.
    void AddIncludePath(const char* path);
    VocCompiler* GetCompiler() const { return m_compiler.get(); }
    KpPackage* GetPackages() const { return m_packages; }

    // A new process of the object, linked at the head of the process list;
    // its autoexec events are started. Null for a null object or when memory
    // runs out.
    VoProcess* NewProcess(const char* name, VoObject* object, VoFunctionCall* handler);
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

    // The declaration a handle stands for in compiled code (see
    // VoEventType::GetHandle); null for 0 and for a destroyed declaration.
    VoEventType* GetDeclaration(uint32_t handle) const;

    void SetPredefHandler(VoFunctionCall* handler) { m_predefHandler = handler; }
    VoFunctionCall* GetPredefHandler() const { return m_predefHandler; }
    // The text of a predefined name from the handler; null without one.
    const char* GetPredef(const char* name) const;

private:
    friend class VoEventType;
    VoEventType* NewDeclaration(VoEventType** list, const char* name, int id, VoFunctionCall* handler);
    void ForgetDeclaration(uint32_t handle);

    std::unique_ptr<VocCompiler> m_compiler;
    KpPackage* m_packages;
    VoProcess* m_processes;
    VoObject* m_objects;
    VoEventType* m_eventTypes;
    VoEventType* m_functionTypes;
    VoFunctionCall* m_predefHandler;
    // Handle n names m_declarations[n - 1]; slots of destroyed declarations
    // stay empty until the database is flushed.
    std::vector<VoEventType*> m_declarations;
};
