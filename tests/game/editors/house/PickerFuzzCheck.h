/*
 * Turns fuzz bytes into furniture files and holds the picker's tabs and rows against what those
 * bytes asked for. Split reads the bytes into lines, and Check writes one object file for each
 * line, opens a panel and its picker over them, counts the expected tabs and rows from the same
 * lines and walks the real ones. The result is null or a fixed message naming the first rule found
 * broken. The files are removed at the end, so the next input in the same data root starts without
 * them.
 */
#pragma once
// What the object picker must hold on any categories the catalogue's files
// give it; shared by the fuzz target and the regression test of its
// fixtures. The input is up to kMaxObjects lines, each the category of one
// furniture file ("!" first: a hidden one); a first line "*" turns cheat 0
// on. The data root must hold the test house's scene (WriteScene), and the
// main object a database.
#include "HouseSceneKit.h"
#include "editors/house/picker/HeSelectObject.h"
#include "editors/house/objects/ObjectCatalogEntry.h"
#include "editors/house/picker/ObjectFolder.h"
#include "editors/house/picker/ObjectListEntry.h"
#include "editors/house/picker/ObjectPanel.h"
#include "editors/house/picker/ObjectPanelOwner.h"
#include "platform/sys/Path.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadListbox.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pickerfuzz {

constexpr size_t kMaxObjects = 40;
constexpr const char* kFolder = "Game\\Objects\\Static\\";

// Stands in for the editor: a chosen object is ignored, and cheat 0 alone can be on, as the input
// says.
struct QuietOwner : ObjectPanelOwner {
    bool cheat = false;
    void ObjectChosen(bool, ObjectCatalogEntry*) override {}
    bool IsCheatActive(int id) const override { return id == 0 && cheat; }
};

struct Line {
    std::string category;
    bool hidden = false;
};

// Empty input still gives one line, so one object with an empty category; in the same way "a\n"
// gives "a" and then an empty one.
inline std::vector<Line> Split(const uint8_t* data, size_t size, bool* cheat)
{
    std::vector<Line> lines;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    *cheat = false;
    while (at <= text.size() && lines.size() < kMaxObjects) {
        // Without a further newline find gives npos, which min cuts to the text's end; at then
        // moves past the size and the loop stops.
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // The switch counts once, before the first object. In "*\n*" the second star is an
        // ordinary category, and the switch takes none of the kMaxObjects places.
        if (lines.empty() && !*cheat && line == "*") {
            *cheat = true;
            continue;
        }
        Line l;
        // One mark is taken off: "!" alone is a hidden object with an empty category, and "!!x" a
        // hidden one in "!x".
        l.hidden = !line.empty() && line[0] == '!';
        l.category = l.hidden ? line.substr(1) : line;
        // The file keeps a text up to its first zero.
        l.category = l.category.c_str();
        lines.push_back(l);
    }
    return lines;
}

// Writing and removing both go through this name, so they must agree on it; index 3 gives
// fuzz03.object in kFolder.
inline std::string FileOf(size_t i)
{
    char name[64];
    std::snprintf(name, sizeof name, "%sfuzz%02zu.object", kFolder, i);
    return name;
}

// Null when the picker held; otherwise what went wrong.
inline const char* Check(NfMain& main, const uint8_t* data, size_t size)
{
    bool cheat = false;
    const std::vector<Line> lines = Split(data, size, &cheat);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<housetest::Chunk> chunks = {{"NAME", housetest::Text("Thing")},
                                                {"CATG", housetest::Text(lines[i].category)},
                                                {"TYPE", housetest::Text("furniture")},
                                                {"MESH", housetest::Text("plain")},
                                                {"EKFF", housetest::Text(housetest::kScene)}};
        if (lines[i].hidden)
            chunks.push_back({"HIDE", std::string(1, '\0')});
        if (!housetest::WriteChunkFile(FileOf(i), "OBJE", chunks))
            return nullptr;
    }
    const char* why = nullptr;
    {
        // The owner is declared before the panel that refers to it, so it is destroyed after the
        // panel.
        QuietOwner owner;
        owner.cheat = cheat;
        ObjectPanel panel(&main, owner);
        HeSelectObject* picker = panel.OpenPicker(ObjectType::kFurniture);
        const std::string shared = NfZone::GetText(&main.GetZone(), HeSelectObject::kDefaultCategoryText);
        std::set<std::string> categories;
        size_t listed = 0;
        for (const Line& l : lines) {
            // Hidden objects add their category even with the cheat off, so a tab is expected for
            // them though no row is. Lines "a", "a" and "!b" without the cheat give two tabs and
            // two rows.
            categories.insert(l.category);
            listed += !l.hidden || cheat;
        }
        const auto& folders = picker->GetFolders();
        size_t rows = 0;
        // The one tab over the limit is room for the shared one. Up to the limit the number of
        // tabs must match exactly; beyond it just this upper bound is checked.
        if (folders.size() > size_t(HeSelectObject::kMaxCategoryTabs) + 1)
            why = "more tabs than the categories may have";
        else if (categories.size() <= size_t(HeSelectObject::kMaxCategoryTabs) && folders.size() != categories.size())
            why = "the tabs are not the categories";
        for (ObjectFolder* f : folders) {
            const char* caption = f->GetTab() ? f->GetTab()->GetCaption() : nullptr;
            const std::string tab = caption ? caption : "";
            // A tab may show a shortened category but never other text: "Gard" passes for
            // "Garden". A missing caption counts as empty and passes as well.
            if (!why && (tab.size() > ObjectFolder::kMaxTabText || f->GetCategory().compare(0, tab.size(), tab) != 0))
                why = "a tab's text is not the front of its category";
            for (GadListboxEntry* e = f->GetList()->GetFirstEntry(); e; e = e->GetNextEntry()) {
                auto* row = dynamic_cast<ObjectListEntry*>(e);
                ++rows;
                // Under the shared category's tab objects of other categories are allowed, since
                // they have no tab of their own once the limit is passed.
                if (!why && (!row || (row->GetCatalogEntry()->GetCategory() != f->GetCategory() &&
                                      f->GetCategory() != shared)))
                    why = "an object is listed under another category's tab";
                if (!why && row && row->GetCatalogEntry()->IsHidden() && !cheat)
                    why = "a hidden object is listed without the cheat";
            }
        }
        if (!why && rows != listed)
            why = "not every object is listed once";
    }
    main.CloseAllWindows();
    for (size_t i = 0; i < lines.size(); ++i)
        std::remove(pl::ResolvePath(FileOf(i).c_str()).c_str());
    return why;
}

} // namespace pickerfuzz
