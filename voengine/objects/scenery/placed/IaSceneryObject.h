#pragma once
#include "voengine/objects/scenery/VoInteractive.h"
#include "voengine/objects/scenery/VoInteractiveType.h"
#include "voengine/objects/scenery/placed/IaAuthority.h"
#include "voengine/objects/scenery/placed/IaShot.h"

class NfServer;
class NfPlayer;

// What the built-in scenery objects share beyond VoInteractive: the
// binding to their level null, the host's authority over their state, the
// shot as the projectile reports it and the ways their state records and
// operating events travel.
class IaSceneryObject : public VoInteractive {
public:
    IaSceneryObject(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type);

    void ProjectileCollision(NfProjectile* projectile) override { OnShot(IaShot::Of(projectile)); }
    // A hit the host decided, as the projectile reports it; the base does
    // nothing.
    virtual void OnShot(const IaShot&) {}

    // Whether the null's record named this type.
    bool IsBound() const { return m_bound; }
    const IaAuthority& GetAuthority() const { return m_authority; }

protected:
    // The null of the instance's name is kept when it carries user data;
    // true when its record names this type (the parameter text is then the
    // record's).
    bool BindPlaced();
    // The null's hierarchy names this object, so hits reach it.
    void GiveObjectId();
    NfServer* Server() const;
    // The player who asked (EVENT_INIT_REQ), or null.
    NfPlayer* Asker(const NfEvent& event) const;
    // A state record with a new serial to the other peers, unreliably. Only
    // the host sends: it alone changes the scenery.
    void SendRecord(NfEvent& record);
    // An operating event to every client, with its own reliable flag.
    void PassOn(NfEvent& event);
    void PassOn(NfEvent& event, bool reliable);
    // An event addressed to this object, processed here.
    void ProcessOwn(NFEVENT code);
    float ParamNumber(int index) const;
    // The null's collision switched on or off (the previous state; false
    // without a null) and its local rotation (identity without one).
    bool NullEnableBsp();
    bool NullDisableBsp();
    EkMatrixRot NullMatrix() const;

    bool m_bound = false;
    IaAuthority m_authority;
};
