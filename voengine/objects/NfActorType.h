#pragma once
#include "voengine/core/types/NfType.h"

class VoVehicleType;

// The type of everything with a body in the world: the common base of the
// vehicle types and the interactive scenery types. Callers holding a plain
// type ask `IsActorType`, then what kind of actor type it is.
class NfActorType : public NfType {
public:
    NfActorType* IsActorType() override { return this; }
    ~NfActorType() override = default;

    // Virtual operations appended to those of NfType, in slot order.
    virtual bool IsPrimate();
    virtual VoVehicleType* IsVehicleType();

    // The type's maximum health (each instance's too).
    float GetHealth() const { return m_health; }

protected:
    explicit NfActorType(NfDatabase* database);

    float m_health = 0.0f;
};
