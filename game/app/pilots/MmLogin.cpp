/*
 * Lists the roster files, previews the selected pilot's photo and loads a roster into the main
 * pilot container when the player logs in or opens the roster. Browsing reads into a temporary
 * container, so the main one changes only in LoadSelected. Data still held there is written out
 * before the files are listed and before the roster button loads another pilot.
 */
#include "app/pilots/MmLogin.h"

#include "app/ConsoleQuote.h"
#include "app/pilots/MmLoginDel.h"
#include "app/pilots/MmLoginQuit.h"
#include "app/pilots/MmNewPilot.h"
#include "app/pilots/MmPilotRoster.h"
#include "app/pilots/PilotRoster.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/files/VoFiles.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

VoWindow* MmLogin::Open(NfMain* main, const char* file, bool newWhenEmpty)
{
    auto* login = new MmLogin(main, file);
    // The constructor fills the list, so the login has to be built before it is known whether
    // there are pilots.
    if (newWhenEmpty && login->m_list->GetEntryCount() == 0) {
        // Deleting it now is safe: nothing refers to it yet.
        delete login;
        auto* pilot = new MmNewPilot(main);
        main->ForceActiveWindow(pilot, true);
        return pilot;
    }
    main->ForceActiveWindow(login, true);
    return login;
}

MmLogin::MmLogin(NfMain* main, const char* file)
    : VoWindow(0, 0, 170, 355, VOWINDOWSTYLE_CAPTION, this, 0), m_main(main)
{
    m_layoutName = "MmLogin";
    SetDim(true);
    VoChunkContainer* pilot = main->GetPilotChunks();
    // Saved before the list is filled, so that the files read below hold the current data. A
    // failed write is reported and the login opens all the same.
    if (pilot->GetPath() && !pilot->Write())
        main->Write("Pilot roster: cannot write %s\n", pilot->GetPath());
    const NfZone& zone = main->GetZone();
    SetCaption(zone.GetText(461));
    m_photo = new GadImage(PilotRoster::kPhotos, PilotRoster::kUnknownPhoto, 15, 10, nullptr, GetHandle(), true, true);
    new GadText(zone.GetText(462), 18, 160, nullptr, GetHandle());
    m_list = new GadFileListbox(15, 173, 111, 80, this, GetHandle());
    m_list->ListFiles(PilotRoster::kFolder, "*.roster", uint32_t(VoChunk::MakeID("NAME")), true, false, true);
    struct Spec {
        BUTTON id;
        float x, y;
        int text;
        float width;
    };
    const Spec specs[] = {{kNew, 7, 265, 15, 42},  {kDelete, 49, 265, 16, 55}, {kRoster, 104, 265, 17, 57},
                          {kLogin, 7, 290, 18, 154}, {kQuit, 7, 315, 19, 154}};
    // Handles are stored by id, so the order of specs decides only the order of creation.
    for (const Spec& s : specs) {
        auto* button = new GadTextButton(s.x, s.y, zone.GetText(s.text), nullptr, GetHandle(), this);
        button->RestrictWidth(s.width);
        m_buttons[s.id] = button->GetHandle();
    }
    bool selected = false;
    // A file passed in rules out the playername: if it is not in the list, the name is not tried
    // and the fallback below applies.
    if (file)
        selected = m_list->SelectFile(file);
    else if (const char* name = main->GetConsole()->GetStringVariable("playername"); name && *name)
        selected = m_list->SelectFileByText(name);
    if (!selected && m_list->GetEntryCount() > 0)
        m_list->SelectFile(nullptr);
    // Called directly so that the first photo does not depend on a selection event.
    ShowSelectedPhoto();
    if (VoWindow* login = main->GetWindow(m_buttons[kLogin]))
        SetActiveChild(login);
}

void MmLogin::ShowSelectedPhoto()
{
    // With nothing selected the cast gives null and the unknown photo is shown.
    auto* entry = dynamic_cast<GadFileEntry*>(m_list->GetSelected());
    std::string photo;
    if (entry) {
        // A local container, so that looking at a pilot does not replace the one loaded in the
        // main container.
        VoChunkContainer roster;
        if (roster.Read(PilotRoster::FilePath(entry->GetFilename()).c_str()))
            photo = PilotRoster::ReadString(&roster, "PICT");
    }
    // An empty name skips the load; a name whose image fails to load ends at the same fallback.
    if (photo.empty() || !m_photo->SetImage(PilotRoster::kPhotos, photo.c_str(), true))
        m_photo->SetImage(PilotRoster::kPhotos, PilotRoster::kUnknownPhoto, true);
}

bool MmLogin::LoadSelected()
{
    auto* entry = dynamic_cast<GadFileEntry*>(m_list->GetSelected());
    if (!entry)
        return false;
    // This is the shared container, so the selected pilot becomes the current one for the rest of
    // the game.
    VoChunkContainer* pilot = m_main->GetPilotChunks();
    if (!pilot->Read(PilotRoster::FilePath(entry->GetFilename()).c_str()))
        return false;
    const std::string name = PilotRoster::ReadString(pilot, "NAME");
    // A roster without a NAME takes the text its list entry shows, so playername matches what the
    // player picked.
    const std::string shown = name.empty() ? std::string(entry->GetText()) : name;
    m_main->GetConsole()->Execute("sets playername %s", ConsoleQuote(shown.c_str()).c_str());
    return true;
}

bool MmLogin::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    // The selection in the list has changed.
    if (event->event == 7) {
        ShowSelectedPhoto();
        return true;
    }
    if (event->event != 2)
        return true;
    const unsigned h = event->handle;
    auto* entry = dynamic_cast<GadFileEntry*>(m_list->GetSelected());
    if (h == m_buttons[kNew]) {
        Destroy();
        m_main->ForceActiveWindow(new MmNewPilot(m_main), true);
    } else if (h == m_buttons[kDelete]) {
        if (entry)
            m_main->ForceActiveWindow(new MmLoginDel(m_main, this, entry), true);
    } else if (h == m_buttons[kRoster]) {
        if (entry) {
            VoChunkContainer* pilot = m_main->GetPilotChunks();
            // LoadSelected reads over this container, so the data in it must reach its own file
            // first.
            if (pilot->GetPath() && !pilot->Write())
                m_main->Write("Pilot roster: cannot write %s\n", pilot->GetPath());
            // The login stays open beneath the roster window.
            if (LoadSelected())
                m_main->ForceActiveWindow(new MmPilotRoster(m_main, 0), true);
        }
    } else if (h == m_buttons[kLogin]) {
        // The login closes only after a successful load; with no selection or an unreadable file
        // it stays.
        if (entry && LoadSelected())
            Destroy();
    } else if (h == m_buttons[kQuit]) {
        // Only asks; the quit command is sent by that dialog.
        m_main->ForceActiveWindow(new MmLoginQuit(m_main), true);
    }
    return true;
}
