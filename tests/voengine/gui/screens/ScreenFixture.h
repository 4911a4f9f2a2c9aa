/*
 * Sets up a running game for each test and clears it away after. SetUp links the generated files
 * into the scratch directory, loads from them, makes the database, engine and local game, and
 * fills in the aircraft types; a derived fixture calls it before building a screen. Tests then
 * work through the inherited main and the shared database, types and recorder, with helpers to
 * read lists, send button events and set console variables.
 */
#pragma once

// The fixture of the screens' behaviour tests: the toolkit's test root
// (recording screen, test window textures and fonts) on the generated
// data, with stand-in types of the four demo aircraft, verified, and a
// recording console.
#include "ScreensTestKit.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GuiTestKit.h"

#include <memory>
#include <sys/stat.h>

namespace screentest {

class ScreenTest : public guitest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "User",
                                 "Graphics/Frontend/ModelInfo"}) {
            const std::string from = std::string(VO_DATA_DIR) + "/" + name;
            // symlink succeeds even when its target does not exist, so a missing file is caught
            // here and not by a puzzling failure in a later load.
            ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
            ASSERT_EQ(symlink(from.c_str(), ScratchDir::Full(name).c_str()), 0) << name;
        }
        main->LoadPackages("Packlist.ini");
        ASSERT_TRUE(main->GetZone().Load("english.loc"));
        database = main->MakeDatabase();
        main->MakeEngine();
        main->HostLocalGame();
        for (const char* name : kDemoAircraft)
            types.push_back(new AircraftType(database, name));
        // Ratings of the four: speed, control, -, armour, fuel; sticker
        // sizes 6 (wings) and 7 (tail).
        const float stats[4][8] = {{0.5f, 0.75f, 0, 0.75f, 1.0f, 0, 0.3f, 0.2f},
                                   {0.75f, 0.5f, 0, 0.75f, 0.5f, 0, 0.25f, 0.15f},
                                   {0.75f, 0.75f, 0, 0.25f, 0.25f, 0, 0.2f, 0.1f},
                                   {1.0f, 0.25f, 0, 0.0f, 0.5f, 0, 0.35f, 0.25f}};
        // types follows the order of kDemoAircraft, so row i belongs to aircraft i, and there may
        // be no more than four. Row 0 gives the ratings 2, 3, 4, 3 on the information page, which
        // lists fuel before armour.
        for (size_t i = 0; i < types.size(); ++i)
            for (int s = 0; s < 8; ++s)
                types[i]->stats[size_t(s)] = stats[i][s];
        ASSERT_TRUE(database->Sync());
        recorder = std::make_unique<ConsoleRecorder>(main->GetConsole());
    }
    void TearDown() override
    {
        // The windows close while the types they show still exist. The recorder was built on
        // main's console, so it is let go before the base class's TearDown.
        main->CloseAllWindows();
        database->Free(nullptr);
        recorder.reset();
        GuiTest::TearDown();
    }

    AircraftType* Type(const char* name)
    {
        for (AircraftType* t : types)
            if (std::string(t->GetName()) == name)
                return t;
        return nullptr;
    }
    // The texts of a list's entries, top to bottom.
    static std::vector<std::string> Texts(GadListbox* list)
    {
        std::vector<std::string> out;
        for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry()) {
            // An entry that is no GadText, or has no text, gives an empty string, so positions
            // still match the list's entries.
            auto* text = dynamic_cast<GadText*>(e);
            out.push_back(text && text->GetText() ? text->GetText() : "");
        }
        return out;
    }
    static std::string SelectedFile(GadListbox* list)
    {
        // A dynamic_cast of null gives null, so no selection reads as an empty string, just like
        // an entry without a file name.
        auto* entry = dynamic_cast<GadFileEntry*>(list->GetSelected());
        return entry && entry->GetFilename() ? entry->GetFilename() : "";
    }
    static std::string SelectedText(GadListbox* list)
    {
        auto* entry = dynamic_cast<GadText*>(list->GetSelected());
        return entry && entry->GetText() ? entry->GetText() : "";
    }
    // A button released, as the toolkit reports it to its callback.
    static void Release(VoWindowCallback* screen, unsigned button)
    {
        VoWindowEvent event(button, VOWINDOWEVENT_OFF, nullptr);
        screen->WindowEvent(&event);
    }
    void SetVariable(const char* name, const char* value)
    {
        NfConsole* console = main->GetConsole();
        if (!console->GetVariable(name))
            console->AddVariable(name, NFVAR_STRING, nullptr, 0);
        console->SetVariable(name, value);
    }
    int CountTopLevel(const char* layoutName)
    {
        int count = 0;
        // Windows inside another are passed over, and so are those no longer alive, which may
        // still be in the list.
        for (VoWindow* w = main->GetFirstWindow(); w; w = w->GetNextWin())
            if (!w->GetParentWin() && w->IsAlive() && std::string(w->GetLayoutName()) == layoutName)
                ++count;
        return count;
    }

    NfDatabase* database = nullptr;
    std::vector<AircraftType*> types;
    std::unique_ptr<ConsoleRecorder> recorder;
};

} // namespace screentest
