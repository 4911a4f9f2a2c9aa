/*
 * Asks for a name and saves the canvas under it as a sticker. The name is typed or copied into the
 * field from a pick in the file list. The Save button and Enter both lead to Save, which passes
 * the field's text to StickerFiles::Save and acts on the answer. A missing or taken name keeps the
 * dialog open; the other answers end in Close.
 */
#include "editors/paint/PrSaveSticker.h"

#include "editors/paint/PaintTexts.h"
#include "editors/paint/PrMessageWindow.h"
#include "editors/paint/StickerFiles.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/files/VoStickerName.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/GadTextEdit.h"
#include "voengine/gui/screens/GuiScrollList.h"

#include <string>

namespace {
constexpr float kListX = 10, kListY = 10, kListW = 210, kListH = 150;
constexpr float kFieldX = 10, kFieldY = 170, kFieldW = 210;
constexpr float kButtonW = 70;
// One button face apart.
constexpr float kButtonsX = 240, kSaveY = 116, kCancelY = 140;
// The characters of a sticker name, blanks included (saved as "_").
constexpr const char* kNameChars = "[A-Za-z0-9_ ]";

const NfZone* Zone()
{
    NfMain* main = NfMain::Get();
    return main ? &main->GetZone() : nullptr;
}
} // namespace

PrSaveSticker::PrSaveSticker(PaintCanvas& canvas, std::function<void()> closed)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_canvas(canvas), m_closed(std::move(closed))
{
    m_layoutName = "PrSaveSticker";
    const NfZone* zone = Zone();
    SetCaption(NfZone::GetText(zone, PAINT_TEXT_SAVE_CAPTION));
    // Made before the list, whose file events write into this field.
    m_field = new GadTextEdit(VoStickerName::kMaxLength, kFieldX, kFieldY, kFieldW, true, this, GetHandle());
    // The same set as in StickerFiles::AcceptsChar, so a change to one needs the other.
    m_field->SetInputValidator(kNameChars);
    m_list = new GadFileListbox(kListX, kListY, kListW, kListH, this, GetHandle());
    GuiScrollList::Fit(m_list, kListH, kListW, kListH);
    m_list->ListFiles(StickerFiles::kFolder, "*.tga", 0, false, true, true);
    m_list->SelectFile(nullptr);
    auto* save = new GadTextButton(kButtonsX, kSaveY, NfZone::GetText(zone, PAINT_TEXT_SAVE), nullptr, GetHandle(), this);
    auto* cancel =
        new GadTextButton(kButtonsX, kCancelY, NfZone::GetText(zone, PAINT_TEXT_CANCEL), nullptr, GetHandle(), this);
    save->RestrictWidth(kButtonW);
    cancel->RestrictWidth(kButtonW);
    m_save = save->GetHandle();
    m_cancel = cancel->GetHandle();
    SetActiveChild(m_field);
    if (NfMain* main = NfMain::Get())
        main->ForceActiveWindow(this, true);
}

bool PrSaveSticker::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    if (GadFileEntry* entry = event->GetFileEntry()) {
        // A pick only fills the field; nothing is written until Save or Enter.
        m_field->SetText(entry->GetText());
        return true;
    }
    // Enter in the name field saves, as the Save button does.
    if (event->event == VOWINDOWEVENT_ENTER && event->handle == m_field->GetHandle()) {
        Save();
        return true;
    }
    if (event->event != VOWINDOWEVENT_OFF)
        return true;
    if (event->handle == m_save)
        Save();
    else if (event->handle == m_cancel)
        Close();
    return true;
}

void PrSaveSticker::Save()
{
    const char* typed = m_field->GetText();
    // Null text is passed on as empty, which is answered with NoName and leaves the dialog as it
    // was.
    switch (StickerFiles::Save(m_canvas, typed ? typed : "")) {
    case StickerFiles::SAVE::NoName: return;
    // The next save tries the reset name unless the player changes it; if that is taken too, the
    // same answer comes again.
    case StickerFiles::SAVE::Exists: m_field->SetText(StickerFiles::kResetName); return;
    case StickerFiles::SAVE::Saved: break;
    case StickerFiles::SAVE::BadName:
    case StickerFiles::SAVE::Failed:
        // Both failures show the same text, and the dialog then closes as it does after a
        // successful save.
        new PrMessageWindow(NfZone::GetText(Zone(), PAINT_TEXT_SAVE_FAILED), NfZone::GetText(Zone(), PAINT_TEXT_ERROR));
        break;
    }
    Close();
}

void PrSaveSticker::Close()
{
    // The callback is a member, so it has to run before Destroy.
    if (m_closed)
        m_closed();
    Destroy();
}
