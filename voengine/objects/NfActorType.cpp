/*
 * Supplies the default answers: neither a primate nor a vehicle type.
 */
#include "voengine/objects/NfActorType.h"

NfActorType::NfActorType(NfDatabase* database) : NfType(database) {}

bool NfActorType::IsPrimate() { return false; }

VoVehicleType* NfActorType::IsVehicleType() { return nullptr; }
