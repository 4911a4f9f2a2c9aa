/*
 * Shows a confirmation sized to its text, then deletes the roster file and refreshes the login's
 * list. All measuring uses one font helper, so the window's size and the text positions agree.
 * Deletion is a static function of its own, which takes the file name and needs no dialog.
 */
#include "app/pilots/MmLoginDel.h"

#include "app/pilots/MmLogin.h"
#include "app/pilots/PilotRoster.h"

#include "ek/render/image/GtFont.h"
#include "platform/sys/Path.h"
#include "voengine/core/files/VoFiles.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

#include <string>

namespace {

// Pixels between the Yes and No buttons.
constexpr float kDeleteButtonGap = 4.0f;

GtFont* WindowFont() { return VoWindow::GetWindowFont(VOWINDOWFONT_TYPEWRITER, "graphics\\fonts\\typewriter.fnt"); }

// Measures with the window font, so the width holds for text drawn in that font.
float TextWidth(const char* text) { return float(GuiTextWidth(WindowFont(), text)); }

// A line of the window font (without the font, the old 15 pixels).
float TextHeight()
{
    GtFont* font = WindowFont();
    return font ? float(font->GetStringHeight("Mj")) : 15.0f;
}

} // namespace

// Keeps the login as a handle and the file name as a copy, so neither pointer is needed once the
// constructor returns.
MmLoginDel::MmLoginDel(NfMain* main, MmLogin* login, GadFileEntry* entry)
    : VoWindow(0, 0, 200, 75, VOWINDOWSTYLE_CAPTION, this, 0), m_main(main), m_login(login->GetHandle()),
      m_file(entry->GetFilename())
{
    m_layoutName = "MmLoginDel";
    SetDim(true);
    const NfZone& zone = main->GetZone();
    SetCaption(zone.GetText(456));
    const std::string question = std::string(entry->GetText()) + " " + zone.GetText(457) + ".";
    // Ten pixels of margin on either side of the question, which is the line that sets the width.
    const float w = TextWidth(question.c_str()) + 20.0f;
    // The question, "are you sure" a line of the font below it, the buttons
    // below that.
    const float line = TextHeight() + 1.0f;
    // With a font 15 high, line is 16: the window is 82 high, the second text sits at 26 and the
    // buttons at 44.
    SetSize(EkCoord2d(w, 50.0f + 2.0f * line));
    new GadText(question.c_str(), 10, 10, nullptr, GetHandle());
    const char* sure = zone.GetText(458);
    new GadText(sure, (w - TextWidth(sure)) / 2, 10 + line, nullptr, GetHandle());
    const float buttons = 12 + 2.0f * line;
    // Both start at x 0 because their widths are known only once they are built with their
    // captions.
    auto* yes = new GadTextButton(0, buttons, zone.GetText(11), nullptr, GetHandle(), this);
    auto* no = new GadTextButton(0, buttons, zone.GetText(12), nullptr, GetHandle(), this);
    // The pair in the middle, side by side as wide as their captions make
    // them, a little apart.
    const float left = (w - yes->GetSize().x - kDeleteButtonGap - no->GetSize().x) / 2;
    // In a window 200 wide with buttons of 40 and 40, left is (200 - 40 - 4 - 40) / 2 = 58 and No
    // starts at 102.
    yes->SetPos(EkCoord2d(left, buttons));
    no->SetPos(EkCoord2d(left + yes->GetSize().x + kDeleteButtonGap, buttons));
    m_yes = yes->GetHandle();
    m_no = no->GetHandle();
}

bool MmLoginDel::DeletePilot(NfMain* main, const std::string& file)
{
    const std::string path = PilotRoster::FilePath(file);
    // The file goes first; if that fails, the container keeps its binding.
    if (!pl::RemoveFile(path.c_str()))
        return false;
    VoChunkContainer* pilot = main->GetPilotChunks();
    // Both paths are resolved, so two spellings of the same file compare equal. A container bound
    // to another pilot is left alone.
    if (pilot->GetPath() && pl::ResolvePath(pilot->GetPath()) == pl::ResolvePath(path.c_str()))
        pilot->Unbind();
    return true;
}

bool MmLoginDel::WindowEvent(VoWindowEvent* event)
{
    if (!event || event->event != 2)
        return true;
    if (event->handle == m_yes) {
        DeletePilot(m_main, m_file);
        // The lookup gives null if the login is no longer there, and the refresh is then skipped.
        if (auto* login = dynamic_cast<MmLogin*>(m_main->GetWindow(m_login))) {
            // Reads the folder again with the login's own arguments, so the list shows the files
            // that are really there.
            login->GetList()->ListFiles(PilotRoster::kFolder, "*.roster", uint32_t(VoChunk::MakeID("NAME")), true,
                                        false, true);
            login->GetList()->SelectFile(nullptr);
            // Brings the photo in line with the new selection.
            login->ShowSelectedPhoto();
        }
        Destroy();
    } else if (event->handle == m_no) {
        Destroy();
    }
    return true;
}
