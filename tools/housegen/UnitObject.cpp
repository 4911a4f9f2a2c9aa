/*
 * Writes one unit's catalogue file as a row of text chunks, with category and type fixed for units
 * and the other texts given by the caller.
 */
#include "UnitObject.h"

#include "ChunkFile.h"

namespace housegen {

bool WriteUnitObject(const std::string& path, const std::string& name, const std::string& textures,
                     const std::string& mesh, const std::string& scene)
{
    ChunkFile f("MODL");
    f.Text("NAME", name);
    f.Text("CATG", kUnitCategory);
    f.Text("TYPE", kUnitType);
    f.Text("TEXU", textures);
    f.Text("MESH", mesh);
    f.Text("EKFF", scene);
    return f.Write(path);
}

} // namespace housegen
