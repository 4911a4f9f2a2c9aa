// Feeds arbitrary bytes to the paint room's aircraft catalogue as an
// ".object" file: it is read as an aircraft or refused, and a read one's
// texture root is a safe relative path whose schemes can be listed.
#include "FuzzInput.h"

#include "editors/paint/PaintAircraftCatalog.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/session/NfTransferName.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzz::Quiet, nullptr);
    VoChunkContainer file;
    if (!file.ReadImage(data, unsigned(size), "fuzz.object"))
        return 0;
    PaintAircraft a;
    if (!PaintAircraftCatalog::ReadEntry(file, "fuzz.object", &a))
        return 0;
    if (a.name.empty() || a.blueprint.empty() || !NfTransferName::IsSafe(a.scene.c_str()))
        abort();
    if (!a.textureRoot.empty() && !NfTransferName::IsSafe(a.textureRoot.c_str()))
        abort();
    PaintAircraftCatalog::ListCamouflages(a.textureRoot);
    return 0;
}
