/*
 * Builds the new pilot dialog and turns its input into a roster file. Clicks and Enter arrive in
 * WindowEvent, Escape in PreprocessInput, and all of them end in Accept or Leave. Accept checks
 * the name, then the photo, then lets PilotRoster::Create write the file; the first failure puts
 * its text in the answer line and keeps the dialog open. Success and Leave both destroy the dialog
 * and open MmLogin.
 */
#include "app/pilots/MmNewPilot.h"

#include "app/pilots/MmLogin.h"
#include "app/pilots/PilotRoster.h"

#include "platform/input/KeyCodes.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

#include <string>

namespace {

// The language entries of the answers to OK.
constexpr int kAnswerNoName = 600;
constexpr int kAnswerTaken = 601;
constexpr int kAnswerNoPhoto = 602;

} // namespace

MmNewPilot::MmNewPilot(NfMain* main) : VoWindow(0, 0, 172, 285, VOWINDOWSTYLE_CAPTION, this, 0), m_main(main)
{
    m_layoutName = "MmNewPilot";
    SetDim(true);
    const NfZone& zone = main->GetZone();
    SetCaption(zone.GetText(463));
    new GadText(zone.GetText(464), 18, 10, nullptr, GetHandle());
    m_photos = new GadImageListbox(15, 23, 130, 130, this, GetHandle());
    m_photos->SetHorizontal();
    m_photos->SetSortedAttach();
    m_photos->ListImages(PilotRoster::kPhotos, "*.tga");
    // The placeholder of pilots without a photo is no choice.
    for (GadListboxEntry* e = m_photos->GetFirstEntry(); e; e = e->GetNextEntry()) {
        auto* image = dynamic_cast<GadImage*>(e);
        // An entry without an image name is passed over before the comparison. The loop must stop
        // after the delete, because its step would otherwise read the next pointer from the freed
        // entry.
        if (image && image->GetImage() && pl::EqualNoCase(image->GetImage(), PilotRoster::kUnknownPhoto)) {
            delete e;
            break;
        }
    }
    // A photo is chosen from the start: OK works with a name alone.
    m_photos->Select(nullptr, true);
    new GadText(zone.GetText(465), 18, 190, nullptr, GetHandle());
    m_name = new GadTextEdit(PilotRoster::kNameLength, 15, 203, 130, true, this, GetHandle());
    // The same characters as PilotRoster::IsValidName accepts, the ten Latin-1 letters included; a
    // change to one set needs the same change in the other.
    m_name->SetInputValidator("[A-Za-z0-9_\xE5\xE4\xF6\xC5\xC4\xD6\xF8\xE6\xD8\xC6]");
    auto* ok = new GadTextButton(7, 230, zone.GetText(20), nullptr, GetHandle(), this);
    ok->RestrictWidth(70);
    auto* cancel = new GadTextButton(78, 230, zone.GetText(14), nullptr, GetHandle(), this);
    cancel->RestrictWidth(70);
    m_ok = ok->GetHandle();
    m_cancel = cancel->GetHandle();
    // Below the buttons' faces, inside the window.
    m_answer = new GadText("", 10, 259, nullptr, GetHandle());
    SetActiveChild(m_name);
}

const char* MmNewPilot::GetAnswer() const { return m_answer->GetText(); }

bool MmNewPilot::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    if (event->event == VOWINDOWEVENT_ENTER && event->handle == m_name->GetHandle()) {
        Accept();
        return true;
    }
    if (event->event != 2)
        return true;
    if (event->handle == m_cancel) {
        Leave();
    } else if (event->handle == m_ok) {
        Accept();
    }
    return true;
}

// The dialog takes both halves of an Escape stroke, so the base class sees neither. A release
// whose press came before the dialog opened finds the flag still false and closes nothing.
bool MmNewPilot::PreprocessInput(InputEvent* event)
{
    if (event && event->code == pl::key::Escape) {
        if (event->kind == INPUT_KEY_DOWN) {
            m_escapePressed = true;
            return false;
        }
        if (event->kind == INPUT_KEY_UP) {
            if (m_escapePressed)
                Leave();
            return false;
        }
    }
    return VoWindow::PreprocessInput(event);
}

void MmNewPilot::Leave()
{
    Destroy();
    MmLogin::Open(m_main, nullptr, false);
}

void MmNewPilot::Accept()
{
    const NfZone& zone = m_main->GetZone();
    std::string name = m_name->GetText();
    // Drops leading spaces: "  Bob" becomes "Bob", and a name of nothing but spaces becomes empty
    // and gets the no-name answer below.
    name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size() : name.find_first_not_of(' '));
    // With nothing selected the cast gives null, which the photo check below catches.
    auto* photo = dynamic_cast<GadImage*>(m_photos->GetSelected());
    if (name.empty()) {
        m_answer->SetText(zone.GetText(kAnswerNoName));
        return;
    }
    if (!photo || !photo->GetImage()) {
        m_answer->SetText(zone.GetText(kAnswerNoPhoto));
        return;
    }
    if (!PilotRoster::Create(name, photo->GetImage())) {
        m_answer->SetText(zone.GetText(kAnswerTaken));
        return;
    }
    Destroy();
    // The login is given the bare file name, such as "Bob.roster", without the folder.
    MmLogin::Open(m_main, (name + ".roster").c_str(), true);
}
