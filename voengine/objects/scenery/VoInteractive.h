#pragma once
#include "ek/collision/EkRigidBody.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/objects/scenery/VoInteractiveStateEvent.h"

#include <string>

class EkNull;
class EkProjector;
class EkWorld;
class VoInteractiveType;

// Base of interactive house scenery: a movable object (its type's model
// instantiated in the mission world, moved as a rigid body, colliding and
// pushing actors) or a static one (no model; it borrows the geometry of the
// level null that placed it). It answers the actor queries, handles the
// common events and keeps peers alike with its state record; behaviour
// lives in the slots after the actor's.
class VoInteractive : public NfActor {
public:
    VoInteractive(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type);
    // The model leaves the world's queries and is hidden (the world owns
    // it).
    ~VoInteractive() override;

    void ProcessEvent(NfEvent* event) override;
    // Hits on the model's polygons name this object.
    void Initialize() override;
    bool EnableBsp() override;
    bool DisableBsp() override;
    bool IsBsp() override { return true; }
    PhOBB GetBody() override;
    EkCoord3d GetSpeed() override;
    float GetMass() override { return m_mass; }
    EkCoord3d GetPos() override { return m_body.pos; }
    EkMatrixRot GetMatrix() override;
    EkRoom* GetRoom() override { return m_node.GetRoom(); }
    void SetXRayMode(EkColorFltA& colour) override;
    void ActorCollision(NfActor* other) override;
    VoInteractive* IsInteractive() override { return this; }

    // Weapons may lock onto it (false in the base) at GetLockPos.
    virtual bool CanLockTarget() { return false; }
    virtual EkCoord3d GetLockPos() { return GetPos(); }
    virtual void RefreshInteractive(float) {}
    virtual void PreRender() {}
    virtual void PostRender() {}
    virtual void ActivateInteractive() {}
    virtual void DeactivateInteractive() {}
    virtual void ResetWorldObjects() {}

    EkQuaternion GetRot() const { return m_body.orientation; }
    EkRigidBody& GetRigidBody() { return m_body; }
    bool IsStatic() const { return m_static; }
    EkSrtNode* GetModel() const { return m_model; }
    // The ground shadow of a movable object whose type has a shadow
    // texture, or null.
    EkProjector* GetShadowProjector() const { return m_shadow; }
    // The level null this object is bound to (by EVENT_SETNAME), or null.
    EkNull* GetNull() const { return m_null; }
    const std::string& GetPlacementText() const { return m_placementText; }
    VoBodyState GetBodyState() const;
    const VoInteractiveStateEvent& GetStateRecord() const { return m_state; }

protected:
    // Looks the null of the instance's name up and binds to it when its
    // placement record names this type.
    void BindToNull();
    void SendStateIfChanged();
    // One refresh step of t seconds (the refresh events).
    void Step(float seconds);
    EkRoom* RoomById(int id) const;
    // Pre-render: the shadow follows the object, or hides for the frame.
    void UpdateShadow();

    VoInteractiveType* m_itype;
    EkWorld* m_world = nullptr;
    EkRigidBody m_body;
    EkCoord3d m_boxCentre;
    EkCoord3d m_boxExtents;
    EkSrtNode* m_model = nullptr;
    EkProjector* m_shadow = nullptr;
    float m_mass = 100.0f;
    bool m_static = false;
    EkNull* m_null = nullptr;
    std::string m_placementText;
    VoInteractiveStateEvent m_state;
};
