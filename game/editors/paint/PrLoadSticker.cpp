/*
 * Lists the TGA files of the sticker folder, previews the picked one and loads it into the canvas
 * on request. A pick reaches WindowEvent as a file entry and goes to Choose, which keeps the file
 * name and changes the preview. The Load button joins that name to the folder and gives the path
 * to the canvas. Both buttons end in Close, which runs the callback and destroys the dialog.
 */
#include "editors/paint/PrLoadSticker.h"

#include "editors/paint/PaintCanvas.h"
#include "editors/paint/PaintTexts.h"
#include "editors/paint/PrMessageWindow.h"
#include "editors/paint/StickerFiles.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadImage.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/screens/GuiScrollList.h"

namespace {
constexpr float kListX = 10, kListY = 10, kListW = 210, kListH = 150;
constexpr float kPreviewX = 250, kPreviewY = 20;
constexpr float kButtonW = 70;
// One button face apart.
constexpr float kButtonsX = 240, kLoadY = 116, kCancelY = 140;

const NfZone* Zone()
{
    NfMain* main = NfMain::Get();
    return main ? &main->GetZone() : nullptr;
}
} // namespace

PrLoadSticker::PrLoadSticker(PaintCanvas* canvas, std::function<void()> closed)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_canvas(canvas), m_closed(std::move(closed))
{
    m_layoutName = "PrLoadSticker";
    const NfZone* zone = Zone();
    SetCaption(NfZone::GetText(zone, PAINT_TEXT_LOAD_CAPTION));
    // Made before the list, whose file events lead to Choose and so to m_preview.
    m_preview = new GadImage(StickerFiles::kFolder, nullptr, kPreviewX, kPreviewY, nullptr, GetHandle(), true, false);
    m_list = new GadFileListbox(kListX, kListY, kListW, kListH, this, GetHandle());
    GuiScrollList::Fit(m_list, kListH, kListW, kListH);
    m_list->ListFiles(StickerFiles::kFolder, "*.tga", 0, true, false, true);
    m_list->SelectFile(nullptr);
    auto* load = new GadTextButton(kButtonsX, kLoadY, NfZone::GetText(zone, PAINT_TEXT_LOAD), nullptr, GetHandle(), this);
    auto* cancel =
        new GadTextButton(kButtonsX, kCancelY, NfZone::GetText(zone, PAINT_TEXT_CANCEL), nullptr, GetHandle(), this);
    load->RestrictWidth(kButtonW);
    cancel->RestrictWidth(kButtonW);
    m_load = load->GetHandle();
    m_cancel = cancel->GetHandle();
    SetActiveChild(m_list);
    if (NfMain* main = NfMain::Get())
        main->ForceActiveWindow(this, true);
}

// Keeps the full file name for loading and a name without extension for the preview: "Star.tga" is
// stored whole and previewed as "Star". A name without a dot is used whole, since rfind then
// returns npos. Null becomes the empty name, which Load treats as no choice.
void PrLoadSticker::Choose(const char* file)
{
    m_chosen = file ? file : "";
    // The preview takes the sticker's own picture (the listing left out
    // names that could leave the folder).
    const std::string name = m_chosen.substr(0, m_chosen.rfind('.'));
    m_preview->SetImage(StickerFiles::kFolder, name.c_str(), true);
}

bool PrLoadSticker::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    if (GadFileEntry* entry = event->GetFileEntry()) {
        Choose(entry->GetFilename());
        return true;
    }
    if (event->event != VOWINDOWEVENT_OFF)
        return true;
    if (event->handle == m_load) {
        // With no canvas or no pick, Load only closes the dialog. It closes after a failed load
        // too, leaving the message window behind.
        if (m_canvas && !m_chosen.empty()) {
            const std::string path = std::string(StickerFiles::kFolder) + "\\" + m_chosen;
            if (!m_canvas->LoadTga(path.c_str()))
                new PrMessageWindow(NfZone::GetText(Zone(), PAINT_TEXT_LOAD_FAILED),
                                    NfZone::GetText(Zone(), PAINT_TEXT_ERROR));
        }
        Close();
    } else if (event->handle == m_cancel) {
        Close();
    }
    return true;
}

void PrLoadSticker::Close()
{
    // Runs while the dialog still exists, as the callback is one of its members.
    if (m_closed)
        m_closed();
    Destroy();
}
