#pragma once
#include "voengine/core/console/NfConfig.h"
#include "voengine/core/types/NfDependencyHeap.h"

class NfActorType;
class NfDatabase;
class NfMain;
class NfTypeHost;
class NfProjectileType;
class NfTypeInstance;
class NfUIDHeap;

// An object type: one per type name, living in the type database, made by
// the framework (built-in types) or by a type plug-in. It loads and frees
// what its instances share, carries the network type id by which peers name
// it and the data files it needs, and makes its instances: public ones
// (announced to every peer), private ones (this peer only) and slaves (the
// local copy of another peer's public instance).
//
// Whoever makes a type gives it its name, module path and module handle
// right after construction.
class NfType {
public:
    // Type ids: 0 not asked for yet, -1 unknown to the host (or flushed),
    // 1 and up valid in the running network game.
    static constexpr int kNoID = 0;
    static constexpr int kUnknownID = -1;
    // What a built-in type has for a module path.
    static constexpr const char* kInternal = "$Internal";

    virtual NfActorType* IsActorType();
    virtual NfProjectileType* IsProjectileType();
    // Leaves the database's list.
    virtual ~NfType();
    // Slaves are made with the id they mirror; the base ignores it (the
    // instance is given it afterwards).
    virtual NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main, unsigned uid);
    virtual NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) = 0;
    // Loads and frees what the instances share (scenes, samples, values).
    virtual bool Load() = 0;
    virtual void Free() = 0;
    // A plug-in's types count themselves: true for the last living type of
    // its module. Built-in types answer false.
    virtual bool IsLastTypeOfModule() = 0;

    NfType(const NfType&) = delete;
    NfType& operator=(const NfType&) = delete;

    // Deletes the type and unloads its module when it was the module's last.
    void Release();

    // On the host: the database's next id. On a client: asks the host and
    // waits up to 5 seconds; true also when the host does not know the type.
    bool ObtainID();
    // Null when the type has no valid id or cannot make the instance. A null
    // heap is the mission's on the host, else the local player's.
    NfTypeInstance* CreatePublicInstance(NfUIDHeap* heap);
    NfTypeInstance* CreatePrivateInstance(NfUIDHeap* heap);
    // The local copy of another peer's instance uid, on the heap of its
    // owner byte; null (with a console line) when that fails.
    NfTypeInstance* CreateSlaveInstance(unsigned uid);

    NfDatabase* GetDatabase() const { return m_database; }
    NfMain* GetMain() const;
    // The framework above the database; null without a database.
    NfTypeHost* GetHost() const;
    // Never null: "" until a name is given.
    const char* GetName() const { return m_name ? m_name : ""; }
    void SetName(const char* name);
    const char* GetModulePath() const { return m_modulePath ? m_modulePath : ""; }
    void SetModulePath(const char* path);
    void* GetModule() const { return m_module; }
    void SetModule(void* module) { m_module = module; }
    int GetTypeID() const { return m_typeId; }
    void SetTypeID(int id) { m_typeId = id; }
    bool IsNew() const { return m_new; }
    void SetNew(bool mark) { m_new = mark; }
    NfDependencyHeap* GetDependencies() { return &m_dependencies; }
    // "game.ini": sections named by the type name and a colon.
    NfConfig* GetConfig() { return &m_config; }
    NfType* GetNext() const { return m_next; }
    NfType* GetPrev() const { return m_prev; }

protected:
    // Links the type at the head of the database's list.
    explicit NfType(NfDatabase* database);

private:
    NfDependencyHeap m_dependencies;
    char* m_name = nullptr;
    char* m_modulePath = nullptr;
    void* m_module = nullptr;
    int m_typeId = kNoID;
    bool m_new = false;
    NfType* m_next = nullptr;
    NfType* m_prev = nullptr;
    NfDatabase* m_database;
    NfConfig m_config;
};
