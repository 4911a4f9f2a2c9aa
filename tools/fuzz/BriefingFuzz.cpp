// Feeds arbitrary bytes to the campaign as a briefing file: its chunks read
// as texts are laid out with their markup for both pages and summarised for
// the in-game information window. A page keeps at most 32 links, every
// corner is a finite point, and link pictures are plain names.
#include "FrameworkFuzzKit.h"

#include "app/campaign/BriefingLayout.h"
#include "app/ingame/ImInfo.h"

#include "voengine/core/files/VoFiles.h"
#include "voengine/core/console/VoConsole.h"

#include <cmath>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    VoChunkContainer file;
    if (!file.ReadImage(data, unsigned(size), "fuzz.brf"))
        return 0;
    BriefingLayout layout([](unsigned char c) { return float(c % 9); }, 11.0f);
    std::vector<BriefingLink> links;
    for (const char* id : {"NAME", "OUTL", "OUT2", "TEXT", "TXT2", "PRIM", "SCND", "SELA"}) {
        VoChunk* chunk = file.GetChunkByID(VoChunk::MakeID(id));
        if (!chunk)
            continue;
        const BriefingText text =
            layout.Layout(chunk->ReadString(), EkCoord2d(89, 112), 1.5f, 0.2f, 210.0f, -1, &links);
        fuzzkit::Touch(text.display.c_str());
        if (!std::isfinite(text.end.x) || !std::isfinite(text.end.y))
            fuzzkit::Fail("the text ends at no point");
    }
    if (links.size() > size_t(BriefingLayout::kMaxLinks))
        fuzzkit::Fail("more links than a page keeps");
    for (const BriefingLink& link : links) {
        for (const EkCoord2d& c : link.corner)
            if (!std::isfinite(c.x) || !std::isfinite(c.y))
                fuzzkit::Fail("a link corner is no point");
        if (!link.picture.empty() && !BriefingLayout::IsPlainName(link.picture))
            fuzzkit::Fail("a link names a picture by a path");
    }
    const std::string path = fuzzkit::Scratch(".brf", data, size);
    NfZone zone;
    fuzzkit::Touch(ImInfo::BriefingSummary(zone, path.c_str()).c_str());
    return 0;
}
