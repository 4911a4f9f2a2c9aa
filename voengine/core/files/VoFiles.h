#pragma once
// Face of voengine/core/files: the file formats of the core.
// VoChunkContainer reads and writes chunk files (VoChunk each chunk), the
// pilot's file among them; NfBytes reads and writes little-endian fields;
// VoStickerName checks sticker names. All are values or plain functions: no
// state outlives a call.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/core/files/NfBytes.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/files/VoStickerName.h"
