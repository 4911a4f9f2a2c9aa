#pragma once
// The object panel on the small test catalogue, without an editor: a data
// root of the test's own with the test scene and object files, the
// framework's main object with a database, and an owner that records the
// objects chosen.
#include "editors/house/picker/HeSelectObject.h"
#include "editors/house/objects/ObjectCatalog.h"
#include "editors/house/objects/ObjectCatalogEntry.h"
#include "editors/house/picker/ObjectFolder.h"
#include "editors/house/picker/ObjectListEntry.h"
#include "editors/house/picker/ObjectPanel.h"
#include "editors/house/picker/ObjectPanelOwner.h"
#include "editors/house/picker/ObjectPreview.h"

#include "HouseSceneKit.h"
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/VoDesk.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

namespace panelkit {

struct Owner : ObjectPanelOwner {
    bool cheats[2] = {false, false};
    std::vector<std::pair<bool, ObjectCatalogEntry*>> chosen;

    void ObjectChosen(bool flag, ObjectCatalogEntry* entry) override { chosen.emplace_back(flag, entry); }
    bool IsCheatActive(int id) const override { return id >= 0 && id < 2 && cheats[id]; }
};

// An object file of the test scene in a catalogue folder.
inline bool WriteObject(const std::string& folder, const std::string& file, const std::string& name,
                        const char* type, const std::string& category, bool hidden = false)
{
    std::vector<housetest::Chunk> chunks = {{"NAME", housetest::Text(name)},
                                            {"CATG", housetest::Text(category)},
                                            {"TYPE", housetest::Text(type)},
                                            {"TEXU", housetest::Text("Game\\Objects")},
                                            {"MESH", housetest::Text("plain")},
                                            {"EKFF", housetest::Text(housetest::kScene)}};
    if (hidden)
        chunks.push_back({"HIDE", std::string(1, '\0')});
    return housetest::WriteChunkFile(folder + "\\" + file + ".object", "OBJE", chunks);
}

// The rows of every tab, as "tab: name" lines, the tabs from the left.
inline std::vector<std::string> Rows(const HeSelectObject& picker)
{
    std::vector<std::string> rows;
    for (ObjectFolder* f : picker.GetFolders())
        for (GadListboxEntry* e = f->GetList()->GetFirstEntry(); e; e = e->GetNextEntry())
            if (auto* row = dynamic_cast<ObjectListEntry*>(e))
                rows.push_back(std::string(f->GetTab()->GetCaption()) + ": " +
                               row->GetCatalogEntry()->GetDisplayName());
    return rows;
}
inline ObjectListEntry* Row(const HeSelectObject& picker, ObjectCatalogEntry* entry)
{
    for (ObjectFolder* f : picker.GetFolders())
        for (GadListboxEntry* e = f->GetList()->GetFirstEntry(); e; e = e->GetNextEntry())
            if (auto* row = dynamic_cast<ObjectListEntry*>(e))
                if (row->GetCatalogEntry() == entry)
                    return row;
    return nullptr;
}
// Selects the object's row as a click on it would.
inline bool Pick(HeSelectObject& picker, ObjectCatalogEntry* entry)
{
    ObjectListEntry* row = Row(picker, entry);
    if (!row)
        return false;
    row->GetListbox()->Select(row, true);
    return true;
}

class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        ASSERT_TRUE(housetest::WriteScene());
        ASSERT_TRUE(housetest::WriteCatalog());
        // The generated language table: the captions and tab texts.
        const std::string table = std::string(VO_DATA_DIR) + "/english.loc";
        ASSERT_EQ(symlink(table.c_str(), (dir.Path() + "/english.loc").c_str()), 0) << table;
        ASSERT_TRUE(main.GetZone().Load("english.loc"));
        main.MakeDatabase();
        main.ShowMouseCursor();
    }
    void TearDown() override
    {
        panel.reset();
        main.CloseAllWindows();
    }
    // The panel on what the catalogue folders hold now.
    ObjectPanel& Open()
    {
        panel = std::make_unique<ObjectPanel>(&main, owner);
        return *panel;
    }
    ObjectCatalogEntry* Entry(const char* base)
    {
        for (int g = 0; g < kObjectTypeCount; ++g)
            for (ObjectCatalogEntry* e = panel->GetCatalog().GetEntries(ObjectType(g)); e; e = e->GetNext())
                if (e->IsNamed(base))
                    return e;
        return nullptr;
    }
    void Press(HeSelectObject& picker, unsigned handle)
    {
        VoWindowEvent e(handle, VOWINDOWEVENT_OFF, nullptr);
        picker.WindowEvent(&e);
    }
    // Closed windows go, as after an input event.
    void Sweep()
    {
        if (VoDesk* desk = VoDesk::Of(&main))
            desk->DeleteClosed();
    }
    void Send(uint32_t kind, int code)
    {
        InputEvent e;
        e.kind = kind;
        e.code = code;
        panel->Input(&e);
    }

    ScratchDir dir;
    coretest::TestMain main;
    Owner owner;
    std::unique_ptr<ObjectPanel> panel;
};

} // namespace panelkit
