#pragma once
// The classes the test plug-ins share: a type that counts the living types
// of its module and its calls, and an instance that does nothing of its own.
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeInstance.h"

#define VO_EXPORT __attribute__((visibility("default")))

// Everything here has internal linkage: each module (and each copy of one)
// keeps its own count, and nothing shared keeps a module from unloading.
namespace testplugin {
namespace {

int g_liveTypes = 0;

class Instance : public NfTypeInstance {
public:
    Instance(NfUIDHeap* heap, NfMain* main, NfType* type) : NfTypeInstance(heap, main, type) {}
    void Refresh(int64_t) override {}
};

class Type : public NfType {
public:
    Type(NfDatabase* database, const char* name, void* module, const char* path) : NfType(database)
    {
        ++g_liveTypes;
        SetName(name);
        SetModulePath(path);
        SetModule(module);
    }
    ~Type() override { --g_liveTypes; }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Instance(heap, main, this); }
    bool Load() override
    {
        ++loads;
        return true;
    }
    void Free() override { ++frees; }
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }

    int loads = 0;
    int frees = 0;
};

} // namespace
} // namespace testplugin
