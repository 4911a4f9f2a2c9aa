#pragma once
// Face of voengine/core/ids: the object ids peers agree on.
// NfUID is an object with an id (owner byte on top, serial below) on the
// id heap of its owner, NfUIDHeap that heap with its queue of freed ids
// (NfFreeUID), NfUIDSpace what the heaps need of the game session that
// holds them.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/core/ids/NfFreeUID.h"
#include "voengine/core/ids/NfUID.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/ids/NfUIDSpace.h"
