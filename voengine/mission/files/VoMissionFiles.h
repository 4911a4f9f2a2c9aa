#pragma once
// Face of voengine/mission/files: the mission's files.
// VoWorldFile (the house), VoLevelFile (a level), VoObjectFile (placed
// objects) and VoPathRecord (recorded paths): each a value read whole from
// its file and checked before use, or refused with one line naming the
// fault.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/mission/files/VoChunkReader.h"
#include "voengine/mission/files/VoLevelFile.h"
#include "voengine/mission/files/VoObjectFile.h"
#include "voengine/mission/files/VoPathRecord.h"
#include "voengine/mission/files/VoWorldFile.h"
