#pragma once
#include "voengine/core/types/VoActorSample.h"

#include <cstdint>

class NfActorType;
class NfEvent;
class NfType;

// What every built-in scenery type and object shares.
namespace iabuiltin {

// Gives a built-in type its name and the module path of built-in types.
void Name(NfType* type, const char* name);
// The built-in types declare no files for the type database to verify:
// their sounds and the shard scene come with the game's own data, and a
// game must not refuse to start because a sound of a door is missing (the
// type loads without it and says so).
// A sound of the type's bank under that slot: no loop, volume and pitch
// 1.0, no fades unless given.
void Sound(NfActorType* type, const char* sample, int slot, float minRadius, float maxRadius, bool loop = false);

// The elapsed milliseconds of a refresh event: false unless it is one
// with a value of 0 or more; a value past kMaxStepMs counts as kMaxStepMs,
// so that one late refresh cannot throw an object through its limits.
constexpr int64_t kMaxStepMs = 1000;
bool Elapsed(const NfEvent* event, int64_t* ms);
bool IsRefresh(uint32_t code);

} // namespace iabuiltin
