#pragma once
#include "voengine/objects/scenery/VoScenery.h"

// The interactive plug-in's three type classes. Each uses a model of its
// own ("Graphics\Models\<name>\<name>.ekf") and counts itself in the
// module's live-type counter, so that the module goes with its last type.
// The plug-in's entry creates none of them: they reach no type database
// unless a caller makes one.
class IaInteractiveTypeBase : public VoInteractiveType {
public:
    IaInteractiveTypeBase(NfDatabase* database, const char* name);
    ~IaInteractiveTypeBase() override;
    bool IsLastTypeOfModule() override;
    static int LiveTypeCount();
};

class IaRigidBodyType : public IaInteractiveTypeBase {
public:
    IaRigidBodyType(NfDatabase* database, const char* name) : IaInteractiveTypeBase(database, name) {}
    // Null when the type's model does not load.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
};

class IaLowGravityBodyType : public IaInteractiveTypeBase {
public:
    IaLowGravityBodyType(NfDatabase* database, const char* name) : IaInteractiveTypeBase(database, name) {}
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
};

class IaLawnMowerType : public IaInteractiveTypeBase {
public:
    // The mower's sample slots.
    enum Sample : int { kSampleStart = 19, kSampleRunning = 20, kSampleStop = 21 };

    IaLawnMowerType(NfDatabase* database, const char* name);
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    // The model, then the three samples.
    bool Load() override;
    void Free() override;
    bool IsMowerLoaded() const { return m_mowerLoaded; }

private:
    bool m_mowerLoaded = false;
};
