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

// One briefing, which becomes one file. Each field after the file name is written as a chunk of
// its own, and an empty string means that the chunk is left out. The picture names in the markup,
// such as pic_hall, have to match the photos that BriefingPage saves.
struct Briefing {
    // Without folder or extension; WriteBriefings adds both.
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
    {"Allied1", "Through the Hall",
     "The enemy watches the house. Our Hurricane starts in the living room, facing the doorway to the hall. "
     "<img 'next_page'>More on the next sheet</img>",
     "The way runs from the living room through the hall into the kitchen. Keep your speed up in the doorways. "
     "<img 'prev_page'>Back to the first sheet</img>",
     "Pilot, the house is at war. Take off in the <img 'pic_livingroom'>living room</img>, fly through the "
     "<img 'pic_hall'>hall</img> and reach the <img 'pic_kitchen'>kitchen</img>.<br>Come home in one piece. "
     "<img 'next_page'>Read on</img>",
     "Give it throttle: without it the aircraft sinks to the floor. <img 'prev_page'>Back</img>",
     "Fly from the living room through the hall into the kitchen.",
     "Do not get shot down.", "AcHurricane"},
    {"Allied2", "The Intruder",
     "An enemy aircraft has slipped into the hall.",
     "", "A Bf 109 circles in the <img 'pic_hall'>hall</img>. Find it and shoot it down before it reaches the "
     "<img 'pic_kitchen'>kitchen</img>.", "",
     "Shoot down the intruder in the hall.", "Do not get shot down.", "AcHurricane"},
    {"Axis1", "Force the Door",
     "The Allies hold the living room behind its door. Force it open. "
     "<img 'next_page'>Orders</img>",
     "A Hurricane patrols the hall. Keep clear of it or bring it down. <img 'prev_page'>Back</img>",
     "Fly through the <img 'pic_hall'>hall</img> to the door of the <img 'pic_livingroom'>living room</img>"
     " and force it open.<br>A Hurricane patrols the hall.",
     "", "Force the living room's door.", "Do not get shot down.", "AcBf109"},
    {"Axis2", "The Kitchen Squad",
     "Two Hurricanes guard the kitchen.", "",
     "Fly through the <img 'pic_hall'>hall</img> into the <img 'pic_kitchen'>kitchen</img> and bring down "
     "the squad of two Hurricanes guarding it.", "",
     "Bring down the squad of two Hurricanes in the kitchen.", "Do not get shot down.", "AcBf109"},
};

// Least significant byte first on any machine: 0x01020304 is stored as 04 03 02 01.
void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Puts the first letter in the lowest byte, so that Put32 writes the four letters in reading
// order: "NAME" appears in the file as N, A, M, E. Exactly four characters are read, so the string
// must have at least that many. The casts to uint8_t keep a negative char from spreading its sign
// over the other bytes.
uint32_t Id(const char* four)
{
    return uint32_t(uint8_t(four[0])) | uint32_t(uint8_t(four[1])) << 8 | uint32_t(uint8_t(four[2])) << 16 |
           uint32_t(uint8_t(four[3])) << 24;
}

// The file is "BRIF", the size of everything after that eight-byte head, and then the chunks. Each
// chunk is its four letters, a size and the text with a closing zero. Chunks follow one another
// without padding, so a reader steps on by exactly the stored size.
bool WriteChunks(const std::string& path, const std::vector<std::pair<const char*, std::string>>& texts)
{
    std::vector<unsigned char> body;
    for (const auto& t : texts) {
        if (t.second.empty())
            continue;
        Put32(body, Id(t.first));
        // The size counts the closing zero but not the chunk's own eight-byte head. "AcBf109" has
        // 7 characters, so 8 is stored and the chunk takes 16 bytes in all.
        Put32(body, uint32_t(t.second.size() + 1));
        body.insert(body.end(), t.second.begin(), t.second.end());
        body.push_back(0);
    }
    // The body is finished first because its size comes before it in the file.
    std::vector<unsigned char> file;
    Put32(file, Id("BRIF"));
    Put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // Closing flushes the buffer, so a write error may appear only now; it counts as a failure
    // like a short write.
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
    // The first file that fails ends the run. Those written before it stay in the folder.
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
