/*
 * Opens aircraft screens from the console and fills them from the object files in the packages.
 * One table ties each command word to the id that comes back in ConsoleCommand; constructor and
 * destructor both walk it, so the words added and removed stay the same. The choice and
 * multiplayer screens take their types from CatalogueTypes, which searches anew each time.
 */
#include "GuiScreens.h"

#include "kivpack/KpFileInfo.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/screens/VoGuiScreens.h"

namespace vorun {
namespace {

enum GuiCommand : unsigned { kChoose = 1, kWeapons, kMultiplayer };

struct Word {
    const char* name;
    GuiCommand id;
};
constexpr Word kWords[] = {{"gui_choose", kChoose}, {"gui_weapons", kWeapons}, {"gui_multiplayer", kMultiplayer}};

} // namespace

GuiScreensCommand::GuiScreensCommand(NfMain* main) : m_main(main)
{
    for (const Word& w : kWords)
        main->GetConsole()->AddCommand(w.name, this, w.id, NFCMD_PLAIN);
}

GuiScreensCommand::~GuiScreensCommand()
{
    if (NfConsole* c = m_main->GetConsole())
        for (const Word& w : kWords)
            c->DelCommand(w.name);
}

// Goes through the object files of the aircraft folder, passes over folders and entries without a
// name, and turns each file name into a type name. No match gives an empty list.
std::vector<std::string> GuiScreensCommand::CatalogueTypes() const
{
    std::vector<std::string> types;
    KpFileInfo info(m_main->GetPackageList());
    for (info.FindFirst((std::string(GuiAircraftFiles::kFolder) + "\\*.object").c_str()); info.IsValid();
         info.FindNext())
        if (!info.IsSubDir() && info.GetFilename())
            types.push_back(GuiScreenText::TypeName(info.GetFilename()));
    return types;
}

bool GuiScreensCommand::ConsoleCommand(unsigned id, int, char**, bool)
{
    switch (id) {
    case kChoose: {
        auto* screen = new GuiChooseModel;
        for (const std::string& type : CatalogueTypes())
            screen->AddAircraft(type.c_str());
        screen->SelectAircraft();
        break;
    }
    case kWeapons:
        new GuiWeaponInfo;
        break;
    case kMultiplayer: {
        // Outside a network game nothing has checked the types' files yet;
        // the screen offers only types whose files are there.
        NfDatabase* database = m_main->GetDatabase();
        auto* window = new GuiMultiplayer;
        for (const std::string& type : CatalogueTypes()) {
            // Types already verified are not checked again. The check comes before AddAircraft,
            // and a type the database does not know is still handed to the window.
            if (NfType* t = database ? database->GetType(type.c_str(), false) : nullptr)
                if (!t->GetDependencies()->IsVerified())
                    t->GetDependencies()->VerifyFiles();
            window->AddAircraft(type.c_str());
        }
        window->SelectAircraft();
        break;
    }
    default:
        return false;
    }
    return true;
}

} // namespace vorun
