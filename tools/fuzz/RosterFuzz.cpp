// Feeds arbitrary bytes to the front end as a pilot's roster file: the
// login's and the roster screen's reads (name, photo, counters, medals,
// the statistics text and the title), then the mission end's writes
// (progress, score). The written image must read back the same.
#include "FrameworkFuzzKit.h"

#include "app/ingame/ImMissionEnd.h"
#include "app/pilots/MmPilotRoster.h"
#include "app/pilots/PilotRoster.h"

#include "voengine/core/files/VoFiles.h"
#include "voengine/core/console/VoConsole.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    VoChunkContainer roster;
    if (!roster.ReadImage(data, unsigned(size), "fuzz.roster"))
        return 0;
    NfZone zone;
    fuzzkit::Touch(PilotRoster::ReadString(&roster, "NAME").c_str());
    fuzzkit::Touch(PilotRoster::ReadString(&roster, "PICT").c_str());
    fuzzkit::Touch(MmPilotRoster::Statistics(zone, &roster).c_str());
    const int medal = VoChunk::MakeID("MEDA");
    for (VoChunk* c = roster.GetChunkByID(medal); c; c = roster.GetChunkByID(medal, c))
        fuzzkit::Touch(c->ReadString());
    // A medal's name becomes a file name in the medal folders.
    for (const std::string& name : MmPilotRoster::MedalNames(&roster))
        if (name.find_first_of("\\/.:") != std::string::npos)
            fuzzkit::Fail("a medal name reaches outside the medal folders");
    const int score = PilotRoster::ReadInt(&roster, "SCOR");
    const int title = PilotRoster::TitleText(score);
    if (title < 434 || title > 455)
        fuzzkit::Fail("a title outside the table");
    const int before = PilotRoster::ReadInt(&roster, "ALMI");
    ImMissionEnd::WriteProgress(&roster, "allied", 3);
    if (PilotRoster::ReadInt(&roster, "ALMI") < before || PilotRoster::ReadInt(&roster, "ALMI") < 4)
        fuzzkit::Fail("progress fell");
    PilotRoster::ReplaceInt(&roster, "SCOR", score);
    const unsigned bytes = unsigned(roster.GetTotal()) + 8;
    const unsigned char* written = roster.GetBuffer();
    const std::vector<unsigned char> image(written, written + bytes);
    VoChunkContainer again;
    if (!again.ReadImage(image.data(), bytes, "again") || again.GetTotal() != roster.GetTotal() ||
        std::memcmp(again.GetBuffer(), image.data(), bytes) != 0)
        fuzzkit::Fail("the written roster does not read back the same");
    return 0;
}
