/*
 * Takes three texts from the chunks of an object file and checks the two that are paths.
 */
#include "voengine/mission/files/VoObjectFile.h"

#include "voengine/core/session/NfTransferName.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/mission/files/VoChunkReader.h"

VoObjectFile::Result VoObjectFile::Read(VoChunkContainer& file)
{
    if (file.GetID() != VoChunk::MakeID("OBJE"))
        return kNotObject;
    VoChunk* texu = file.GetChunkByID(VoChunk::MakeID("TEXU"));
    VoChunk* mesh = file.GetChunkByID(VoChunk::MakeID("MESH"));
    VoChunk* ekff = file.GetChunkByID(VoChunk::MakeID("EKFF"));
    if (!texu || !mesh || !ekff)
        return kInvalid;
    // The fields are filled before the paths are checked, so after kInvalid they may hold refused
    // text; use them only after kOk.
    textures = VoChunkReader::Text(texu);
    blueprint = VoChunkReader::Text(mesh);
    scene = VoChunkReader::Text(ekff);
    if (!NfTransferName::IsSafeFolder(textures.c_str()) || !NfTransferName::IsSafe(scene.c_str()))
        return kInvalid;
    return kOk;
}
