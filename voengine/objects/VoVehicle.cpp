#include "voengine/objects/VoVehicle.h"

VoVehicle::VoVehicle(NfUIDHeap* heap, NfMain* main, NfType* type, unsigned uid) : NfActor(heap, main, type, uid) {}
