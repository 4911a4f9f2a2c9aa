#pragma once
// What the user level's record readers, its checksum and the level script
// written from its records must hold on any input; shared by the fuzz
// target and the regression test of its fixtures.
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/mission/files/VoLevelScript.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace userlevelfuzz {

inline bool IsPlacement(float v)
{
    return std::isfinite(v) && std::fabs(v) <= volevel::kMaxCoordinate;
}

// Null when the input held; otherwise what went wrong.
inline const char* Check(const uint8_t* data, size_t size)
{
    VoChunkContainer file;
    if (!file.ReadImage(data, unsigned(size), "fuzz"))
        return nullptr;
    VoUserLevel level;
    level.Read(file);
    for (const VoUserLevel::Placed& p : level.objects)
        for (int i = 0; i < 3; ++i)
            if (!IsPlacement(p.record.pos[i]) || !IsPlacement(p.record.angles[i]))
                return "a placement that is not one was taken";
    for (const VoInteractiveRecord& r : level.interactives)
        if (r.values.size() != size_t(volevel::ValueCount(volevel::KindOf(r.type))) || r.values.empty())
            return "an interactive record of the wrong length was taken";
    // The sums are defined for whatever was taken (the sanitizers watch).
    const int32_t sum = level.Checksum();
    (void)sum;
    // Written back, the records read the same.
    VoChunkContainer again;
    level.Build(again);
    const unsigned char* image = again.GetBuffer();
    VoChunkContainer reread;
    if (!reread.ReadImage(image, unsigned(again.GetTotal()) + 8, "fuzz again"))
        return "a written level did not read back";
    VoUserLevel second;
    if (second.Read(reread) != 0 || second.objects.size() != level.objects.size() ||
        second.interactives.size() != level.interactives.size() || second.Checksum() != level.Checksum())
        return "a written level read back different";
    // The script from its records: no text leaves its literal or comment.
    VoLevelScript script;
    script.levelName = "fuzz";
    for (const VoUserLevel::Placed& p : level.objects) {
        VoLevelScript::Unit u;
        u.type = VoUserLevel::BaseName(p.record.path);
        u.name = p.record.name;
        u.room = p.record.room;
        u.squad = p.record.squad;
        u.pickup = p.record.pickup;
        script.units.push_back(u);
    }
    script.interactives = level.interactives;
    const std::string text = script.Text();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            return "the script does not end with a line end";
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        for (char c : line)
            if (c < 0x20 || c > 0x7e)
                return "a script line holds a character that is not plain";
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, 2, "//") == 0)
            continue;
        size_t quotes = 0;
        for (char c : line)
            quotes += c == '"';
        if (quotes % 2 != 0 || line.find('\\') != std::string::npos)
            return "a text left its literal";
    }
    return nullptr;
}

} // namespace userlevelfuzz
