#pragma once
#include "voengine/objects/scenery/placed/IaSceneryObject.h"

// Type of the scenery that level nulls place and that shots operate
// through one hit slot (breakables, flammables, light switches). It loads
// nothing of its own: the geometry under the null is the object.
class IaPlacedType : public VoInteractiveType {
public:
    explicit IaPlacedType(NfDatabase* database) : VoInteractiveType(database, nullptr) {}
    bool Load() override
    {
        m_placedLoaded = true;
        return true;
    }
    void Free() override { m_placedLoaded = false; }
    bool IsLastTypeOfModule() override { return false; }
    bool IsPlacedLoaded() const { return m_placedLoaded; }

protected:
    // The rule of every built-in type: an instance when the type is loaded
    // or loads now, else none.
    template <class T, class Type> static NfTypeInstance* Make(Type* type, NfUIDHeap* heap, NfMain* main)
    {
        if (!type->IsPlacedLoaded() && !type->Load())
            return nullptr;
        return new T(heap, main, type);
    }

    bool m_placedLoaded = false;
};

// An object bound to its level null (EVENT_SETNAME gives it the null's
// name). Hits are decided by the host, which sends EVENT_TARGETHIT to every
// peer, so OnTargetHit runs everywhere alike.
class IaPlaced : public IaSceneryObject {
public:
    IaPlaced(NfUIDHeap* heap, NfMain* main, IaPlacedType* type);

    void ProcessEvent(NfEvent* event) override;
    bool EnableBsp() override;
    bool DisableBsp() override;
    EkCoord3d GetPos() override;
    EkMatrixRot GetMatrix() override;
    EkRoom* GetRoom() override;
    virtual void OnTargetHit() {}
    // On the host: EVENT_TARGETHIT to every peer and here.
    void OnShot(const IaShot& shot) override;
};
