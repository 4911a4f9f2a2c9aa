// The campaign's briefings: one chunk file per side and mission with its
// name, outline, briefing text, objectives and aircraft, in the screen's
// small markup.
#include "ArtKit.h"
#include "MenuArt.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace frontgen {
namespace {

struct Briefing {
    const char* file;
    const char* name;
    const char* outline;
    const char* outline2;
    const char* text;
    const char* text2;
    const char* primary;
    const char* secondary;
    const char* aircraft;
};

const Briefing kBriefings[] = {
    {"Allied1", "Clear the Living Room",
     "The enemy has taken the living room. Our squadron starts from the sofa and the kitchen table. "
     "<img 'next_page'>More on the next sheet</img>",
     "Intelligence says two stools hide a gun nest. Fly low under the table and keep your speed up. "
     "<img 'prev_page'>Back to the first sheet</img>",
     "Pilot, the house is at war. Enemy models hold the <img 'pic_livingroom'>living room</img> and watch the "
     "doorway to the <img 'pic_hall'>hall</img>.<br>Take off, clear the room and come home in one piece. "
     "<img 'next_page'>Read on</img>",
     "Our mechanics left fuel and ammunition near the <img 'pic_kitchen'>kitchen</img> window. "
     "<img 'prev_page'>Back</img>",
     "Destroy every enemy aircraft in the living room.",
     "Keep your aircraft above half armour.<br>Pick up the model kit.", "AcHurricane"},
    {"Allied2", "Into the Kitchen",
     "With the living room ours, the fight moves through the hall into the kitchen.",
     "", "The enemy has fallen back to the <img 'pic_kitchen'>kitchen</img>. Follow them through the "
     "<img 'pic_hall'>hall</img> and finish the job.", "",
     "Destroy the enemy squadron in the kitchen.", "Find the plans behind the bread bin.", "AcHurricane"},
    {"Axis1", "Hold the Hall",
     "The Allies gather in the living room. Hold the hall against their first attack. "
     "<img 'next_page'>Orders</img>",
     "Guard the doorway. Do not chase them past the sofa. <img 'prev_page'>Back</img>",
     "Our squadron holds the <img 'pic_hall'>hall</img>. The enemy will come through the doorway from the "
     "<img 'pic_livingroom'>living room</img>.<br>Stop them there.",
     "", "Shoot down every attacker.", "Lose no aircraft of your own.", "AcBf109"},
    {"Axis2", "Strike the Kitchen",
     "Now we strike back: their fuel lies in the kitchen.", "",
     "Fly through the <img 'pic_hall'>hall</img> into the <img 'pic_kitchen'>kitchen</img> and destroy "
     "their supplies.", "",
     "Destroy the fuel store in the kitchen.", "Bring the model kit home.", "AcBf109"},
};

void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

uint32_t Id(const char* four)
{
    return uint32_t(uint8_t(four[0])) | uint32_t(uint8_t(four[1])) << 8 | uint32_t(uint8_t(four[2])) << 16 |
           uint32_t(uint8_t(four[3])) << 24;
}

bool WriteChunks(const std::string& path, const std::vector<std::pair<const char*, std::string>>& texts)
{
    std::vector<unsigned char> body;
    for (const auto& t : texts) {
        if (t.second.empty())
            continue;
        Put32(body, Id(t.first));
        Put32(body, uint32_t(t.second.size() + 1));
        body.insert(body.end(), t.second.begin(), t.second.end());
        body.push_back(0);
    }
    std::vector<unsigned char> file;
    Put32(file, Id("BRIF"));
    Put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
    if (f && std::fclose(f) != 0)
        ok = false;
    if (!ok)
        std::fprintf(stderr, "frontgen: cannot write %s\n", path.c_str());
    return ok;
}

} // namespace

bool WriteBriefings(const std::string& root)
{
    const std::string dir = root + "/Game/Missions/Briefing";
    if (!MakeFolder(dir))
        return false;
    for (const Briefing& b : kBriefings)
        if (!WriteChunks(dir + "/" + b.file + ".brf", {{"NAME", b.name},
                                                        {"OUTL", b.outline},
                                                        {"OUT2", b.outline2},
                                                        {"TEXT", b.text},
                                                        {"TXT2", b.text2},
                                                        {"PRIM", b.primary},
                                                        {"SCND", b.secondary},
                                                        {"SELA", b.aircraft}}))
            return false;
    return true;
}

} // namespace frontgen
