/*
 * Lays out the sticker editor's areas from one table and turns their events into work on the
 * canvas, the palette and the slots. AreaEvent is the hub: it hands canvas events to the active
 * tool, and the tool asks back through the host interface for colour, brush and mouse. Place and
 * Edit carry pictures between the canvas and the current slot, flipping them on the way. Render
 * draws the canvas and then gives the active tool its turn each frame. Without a device the canvas
 * and the slots stay null, so code that uses them tests for that first.
 */
#include "editors/paint/PaintRoomEditor.h"

#include "app/menus/HotArea.h"
#include "app/menus/ImageMapScreen.h"
#include "editors/paint/PaintFillTool.h"
#include "editors/paint/PaintFreehandTool.h"
#include "editors/paint/PaintShapeTool.h"
#include "editors/paint/PaintSizeWindow.h"
#include "editors/paint/PaintTexts.h"
#include "editors/paint/PrLoadSticker.h"
#include "editors/paint/PrMessageWindow.h"
#include "editors/paint/PrSaveSticker.h"
#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "platform/input/KeyCodes.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"

namespace {

// How an area of the editor looks and answers: its rectangle, key,
// highlight images and caption.
struct AreaRow {
    // The id passed back to AreaEvent; for a tool's area it is also the tool's id in GetTool.
    int id;
    float x, y, w, h;
    int key;  // 0: none
    const char* image;
    // Where the image is drawn, which is not the corner of the hit rectangle: undo answers from
    // (503, 106) but its picture starts at (485, 98).
    float ix, iy;
    const char* secondImage;  // the slots' lamps
    float sx, sy;
    int caption;
    // A button is lit from press to release; a choice stays lit until it is cancelled and belongs
    // to a radio group; a surface gets neither sounds nor a group.
    enum Kind { kButton, kChoice, kSurface } kind;
};

// The order of the choices matters: the first tool row and the first slot row become the heads of
// their radio groups. The canvas row has to agree with kCanvasX and kCanvasY, and the palette row
// with the kArea constants of PaintPalette, because drawing uses those constants and not this
// table.
const AreaRow kAreas[] = {
    {PaintRoomEditor::AREA_CANVAS, 188, 35, 256, 256, 0, nullptr, 0, 0, nullptr, 0, 0, 769, AreaRow::kSurface},
    {PaintRoomEditor::AREA_UNDO, 503, 106, 46, 48, pl::key::Z, "pr_undo", 485, 98, nullptr, 0, 0, 750, AreaRow::kButton},
    {PaintRoomEditor::AREA_CLEAR, 549, 106, 46, 48, pl::key::Backspace, "pr_clear", 534, 98, nullptr, 0, 0, 751,
     AreaRow::kButton},
    {PAINT_TOOL_PEN, 501, 32, 33, 33, pl::key::F1, "pr_tool_1_pen", 485, 17, nullptr, 0, 0, 752, AreaRow::kChoice},
    {PAINT_TOOL_LINE, 534, 32, 33, 33, pl::key::F1 + 1, "pr_tool_2_line", 518, 17, nullptr, 0, 0, 753, AreaRow::kChoice},
    {PAINT_TOOL_FILL, 567, 32, 33, 33, pl::key::F1 + 2, "pr_tool_3_fill", 548, 17, nullptr, 0, 0, 754, AreaRow::kChoice},
    {PAINT_TOOL_ERASER, 501, 65, 33, 33, pl::key::F1 + 3, "pr_tool_4_zoom", 485, 41, nullptr, 0, 0, 755,
     AreaRow::kChoice},
    {PAINT_TOOL_CIRCLE, 534, 65, 33, 33, pl::key::F1 + 4, "pr_tool_5_circle", 518, 41, nullptr, 0, 0, 756,
     AreaRow::kChoice},
    {PAINT_TOOL_SQUARE, 567, 65, 33, 33, pl::key::F1 + 5, "pr_tool_6_square", 548, 41, nullptr, 0, 0, 757,
     AreaRow::kChoice},
    {PaintRoomEditor::AREA_PLACE, 38, 290, 46, 32, pl::key::P, "pr_place", 20, 276, nullptr, 0, 0, 758, AreaRow::kButton},
    {PaintRoomEditor::AREA_EDIT, 84, 290, 46, 32, pl::key::E, "pr_edit", 67, 276, nullptr, 0, 0, 759, AreaRow::kButton},
    {PaintRoomEditor::AREA_DELETE, 38, 322, 46, 32, pl::key::D, "pr_delete", 20, 303, nullptr, 0, 0, 760,
     AreaRow::kButton},
    {PaintRoomEditor::AREA_LOAD, 503, 282, 94, 45, pl::key::L, "pr_load", 483, 279, nullptr, 0, 0, 762, AreaRow::kButton},
    {PaintRoomEditor::AREA_SAVE, 503, 327, 94, 45, pl::key::S, "pr_save", 483, 326, nullptr, 0, 0, 763, AreaRow::kButton},
    {PaintRoomEditor::AREA_SLOT_TOP, 36, 124, 33, 34, pl::key::Digit1, "pr_slot_1", 11, 111, "pr_light_1", 49, 195, 764,
     AreaRow::kChoice},
    {PaintRoomEditor::AREA_SLOT_BOTTOM, 69, 124, 33, 34, pl::key::Digit1 + 1, "pr_slot_2", 46, 111, "pr_light_2", 77,
     195, 765, AreaRow::kChoice},
    {PaintRoomEditor::AREA_SLOT_TAIL, 102, 124, 33, 34, pl::key::Digit1 + 2, "pr_slot_3", 74, 111, "pr_light_3", 78,
     251, 766, AreaRow::kChoice},
    {PaintRoomEditor::AREA_PALETTE, 508, 184, 80, 64, 0, nullptr, 0, 0, nullptr, 0, 0, 770, AreaRow::kSurface},
};

// The current colour's bar above the palette.
constexpr float kBarX = 508, kBarY = 168, kBarW = 80, kBarH = 14;

} // namespace

// The tools and the areas have to exist before the two presses at the end, which look up both. The
// slots are made even if the canvas could not be; Place and Edit then do nothing, while Delete
// still works.
PaintRoomEditor::PaintRoomEditor(NfMain* main, GtDevice* device, ImageMapScreen& screen, std::function<void()> placed)
    : m_main(main), m_device(device), m_screen(screen), m_placed(std::move(placed))
{
    // Created in the order pen, line, fill, eraser, ellipse, rectangle.
    m_tools.emplace_back(new PaintPenTool(*this));
    m_tools.emplace_back(new PaintLineTool(*this));
    m_tools.emplace_back(new PaintFillTool(*this));
    m_tools.emplace_back(new PaintEraserTool(*this));
    m_tools.emplace_back(new PaintCircleTool(*this));
    m_tools.emplace_back(new PaintSquareTool(*this));
    AddAreas();
    m_small = PaintPalette::MakeBrush(PaintPalette::kSmallBrushRadius);
    m_large = PaintPalette::MakeBrush(PaintPalette::kLargeBrushRadius);

    if (device) {
        // A bank of the editor's own holds the canvas, the slots and the grey squares, so the
        // destructor can let go of them together.
        m_bank.reset(new GtTextureBank);
        m_bank->AttachTo(device);
        m_canvas = new PaintCanvas(device, m_bank.get());
        m_canvas->SetViewPosition(kCanvasX, kCanvasY);
        if (!m_canvas->GetImagePtr()) {
            if (main)
                main->Write("\001Unable to create paint texture\n\007");
            // A null canvas is what the handlers and Render test for, so a canvas without an image
            // must not stay in the member.
            delete m_canvas;
            m_canvas = nullptr;
        }
        m_group.reset(new GtTextureGroup(m_bank.get()));
        m_group->AddSearchPath("%s", kMiscFolder);
        m_grey = m_group->AddTexture(kGreySquares, false, false);
        // Taken by reference so that the new canvas lands in m_slots. Each slot is loaded at once,
        // before a sticker has been placed in it.
        for (PaintCanvas*& slot : m_slots) {
            slot = new PaintCanvas(device, m_bank.get());
            device->LoadTexture(slot);
        }
    }
    // The first of each group is pressed: the pen and the top slot.
    for (int id : {int(PAINT_TOOL_PEN), int(AREA_SLOT_TOP)})
        if (HotArea* area = m_screen.FindArea(id)) {
            // Delivered right away instead of waiting for the screen's next step, so that a tool
            // is active and a slot is lit from the start.
            area->PostEvent(HOTAREA_PRESS, m_screen.GetTime(), true);
            area->DeliverEvents();
        }
}

PaintRoomEditor::~PaintRoomEditor()
{
    // m_active points into m_tools and must not outlive it. The tools refer to this object and the
    // group to the bank, so both go before the bank is detached from the device.
    m_active = nullptr;
    m_tools.clear();
    m_group.reset();
    if (m_bank)
        m_bank->Detach();
}

void PaintRoomEditor::AddAreas()
{
    // Without a main object the zone is null, and GetText is still called for each caption.
    const NfZone* zone = m_main ? &m_main->GetZone() : nullptr;
    HotArea* firstTool = nullptr;
    HotArea* firstSlot = nullptr;
    for (const AreaRow& row : kAreas) {
        HotArea* area = m_screen.AddArea(row.id, row.x, row.y, row.w, row.h, this);
        if (row.key)
            area->SetKeyEvents(row.key, HOTAREA_PRESS, HOTAREA_RELEASE);
        area->SetCaption(NfZone::GetText(zone, row.caption));
        // The event that takes the picture away differs: a button's goes with the release, a
        // choice's only when another member of its group cancels it.
        if (row.image)
            area->AddImageByName(row.ix, row.iy, row.image, HOTAREA_PRESS,
                                 row.kind == AreaRow::kChoice ? HOTAREA_CANCEL : HOTAREA_RELEASE);
        if (row.secondImage)
            area->AddImageByName(row.sx, row.sy, row.secondImage, HOTAREA_PRESS, HOTAREA_CANCEL);
        if (row.kind == AreaRow::kButton) {
            area->AddSoundByName("button_down", HOTAREA_PRESS, HOTAREA_NONE);
            area->AddSoundByName("button_up", HOTAREA_RELEASE, HOTAREA_NONE);
        } else if (row.kind == AreaRow::kChoice) {
            area->AddSoundByName("selecting", HOTAREA_PRESS, HOTAREA_NONE);
            // Tool ids lie between the eraser's and the fill's, and slot ids must stay outside
            // that range. A new choice with any other id would join the slots' group.
            const bool tool = row.id >= PAINT_TOOL_ERASER && row.id <= PAINT_TOOL_FILL;
            // A reference, so the assignment below sets firstTool or firstSlot itself. The pen's
            // row finds firstTool null and becomes the head; the line's row and the later tools
            // link to the pen.
            HotArea*& first = tool ? firstTool : firstSlot;
            if (first)
                area->LinkRadio(first);
            else
                first = area;
        }
        if (row.id == AREA_CANVAS)
            m_canvasArea = area;
    }
}

PaintTool* PaintRoomEditor::GetTool(int areaId) const
{
    for (const auto& tool : m_tools)
        if (tool->GetAreaId() == areaId)
            return tool.get();
    return nullptr;
}

PaintCanvas* PaintRoomEditor::GetSlotTexture(int slot) const { return slot >= 0 && slot < SLOTS ? m_slots[slot] : nullptr; }

void PaintRoomEditor::ChooseTool(int areaId)
{
    // An id without a tool leaves the current tool active. Pressing the active tool again
    // deactivates and activates it once more.
    PaintTool* tool = GetTool(areaId);
    if (!tool)
        return;
    if (m_active)
        m_active->Deactivate();
    m_active = tool;
    m_active->Activate();
}

const PaintCanvas::BrushMask* PaintRoomEditor::GetBrush(int size) const
{
    // Null for a size other than the two with a mask.
    return size == PAINT_BRUSH_SMALL ? &m_small : size == PAINT_BRUSH_LARGE ? &m_large : nullptr;
}

bool PaintRoomEditor::IsCanvasHeld() const { return m_canvasArea && m_canvasArea->IsLeftPressed(); }

bool PaintRoomEditor::IsInsideCanvasArea(float x, float y) const { return m_canvasArea && m_canvasArea->HitTest(x, y); }

bool PaintRoomEditor::IsShiftDown() const
{
    return m_screen.IsKeyDown(pl::key::LeftShift) || m_screen.IsKeyDown(pl::key::RightShift);
}

float PaintRoomEditor::GetMouseX() const { return m_screen.GetMousePos().x; }
float PaintRoomEditor::GetMouseY() const { return m_screen.GetMousePos().y; }

void PaintRoomEditor::OpenSizeWindow(PaintTool& tool) { new PaintSizeWindow(tool); }

void PaintRoomEditor::ShowMessage(int text)
{
    const NfZone* zone = m_main ? &m_main->GetZone() : nullptr;
    new PrMessageWindow(NfZone::GetText(zone, text), "Message");
}

// True means that the area is the editor's, even if the event had no effect; false leaves it to
// others. Buttons act on the release, choices and the palette on the press.
bool PaintRoomEditor::AreaEvent(int areaId, int event)
{
    switch (areaId) {
    case AREA_CANVAS:
        // Every kind of event is passed on, with the position stored in the area for that event
        // and not the pointer's present one.
        if (m_canvas && m_active && m_canvasArea)
            m_active->Press(event, m_canvasArea->GetEventX(), m_canvasArea->GetEventY());
        return true;
    case AREA_PALETTE:
        if (event == HOTAREA_PRESS) {
            // The colour under the press, wherever the pointer is by now.
            const HotArea* palette = m_screen.FindArea(AREA_PALETTE);
            m_palette.Pick(palette ? palette->GetEventX() : GetMouseX(), palette ? palette->GetEventY() : GetMouseY());
        }
        return true;
    case AREA_CLEAR:
        if (event == HOTAREA_RELEASE && m_canvas) {
            // The copy is taken before the picture is wiped, so that undo can bring it back.
            m_canvas->SaveUndo();
            m_canvas->Clear();
            m_canvas->ResetView();
        }
        return true;
    case AREA_UNDO:
        if (event == HOTAREA_RELEASE && m_canvas)
            m_canvas->SwapUndo();
        return true;
    case PAINT_TOOL_ERASER:
    case PAINT_TOOL_PEN:
    case PAINT_TOOL_LINE:
    case PAINT_TOOL_SQUARE:
    case PAINT_TOOL_CIRCLE:
    case PAINT_TOOL_FILL:
        // A right press opens the tool's options without making it the active tool.
        if (event == HOTAREA_PRESS)
            ChooseTool(areaId);
        else if (event == HOTAREA_RPRESS)
            if (PaintTool* tool = GetTool(areaId))
                tool->OpenOptions();
        return true;
    case AREA_SLOT_TOP:
    case AREA_SLOT_BOTTOM:
    case AREA_SLOT_TAIL:
        // The slot ids follow one another in the order of SLOT, so the difference is the index:
        // AREA_SLOT_TAIL is 10, and 10 - 8 gives SLOT_TAIL, 2.
        if (event == HOTAREA_PRESS)
            m_slot = areaId - AREA_SLOT_TOP;
        return true;
    case AREA_PLACE:
        if (event == HOTAREA_RELEASE)
            Place();
        return true;
    case AREA_EDIT:
        if (event == HOTAREA_RELEASE)
            Edit();
        return true;
    case AREA_DELETE:
        if (event == HOTAREA_RELEASE)
            Delete();
        return true;
    case AREA_LOAD:
        // The window is given a callback that cancels the area, as Save does for its own.
        if (event == HOTAREA_RELEASE)
            new PrLoadSticker(m_canvas, [this] { m_screen.CancelArea(AREA_LOAD); });
        return true;
    case AREA_SAVE:
        if (event == HOTAREA_RELEASE)
            Save();
        return true;
    default: return false;
    }
}

void PaintRoomEditor::Place()
{
    PaintCanvas* slot = GetSlotTexture(m_slot);
    if (!m_canvas || !slot)
        return;
    // Slots hold the sticker upside down with respect to the canvas, as the
    // projection onto the model reads it.
    slot->Unload();
    // The slot is unloaded before its pixels change and loaded again after the flip, so the device
    // gets the finished picture. The callback comes last, when the new sticker is ready to be
    // shown.
    slot->CopyFrom(*m_canvas);
    slot->Flip(false, true);
    if (m_device)
        m_device->LoadTexture(slot);
    if (m_placed)
        m_placed();
}

void PaintRoomEditor::Edit()
{
    PaintCanvas* slot = GetSlotTexture(m_slot);
    if (!m_canvas || !slot)
        return;
    // Saved first, so that undo returns to the picture that the slot's sticker replaces.
    m_canvas->SaveUndo();
    m_canvas->CopyFrom(*slot);
    // The same vertical flip as in Place; two of them cancel out, so the sticker comes back
    // upright.
    m_canvas->Flip(false, true);
    // The picture now comes from a slot, so the name of a file opened earlier no longer applies.
    // The modified mark is cleared after the copy and the flip, whatever they did to it.
    m_canvas->SetFileName(nullptr);
    m_canvas->ClearModified();
}

void PaintRoomEditor::Delete()
{
    PaintCanvas* slot = GetSlotTexture(m_slot);
    if (!slot)
        return;
    // Only the slot is emptied: the canvas keeps its picture, no undo copy is taken and the placed
    // callback doesn't run.
    slot->Unload();
    slot->Clear();
    if (m_device)
        m_device->LoadTexture(slot);
}

void PaintRoomEditor::Save()
{
    if (!m_canvas)
        return;
    // An empty sticker is turned down before the save window opens. The window takes the canvas by
    // reference, which is why the null test stands above.
    if (m_canvas->IsEmpty()) {
        ShowMessage(PAINT_TEXT_EMPTY_STICKER);
        return;
    }
    new PrSaveSticker(*m_canvas, [this] { m_screen.CancelArea(AREA_SAVE); });
}

void PaintRoomEditor::Render(GtScreen* screen)
{
    if (!screen)
        return;
    if (m_canvas) {
        // The squares go underneath, so they have to be drawn before the canvas; if their texture
        // is missing, the canvas is drawn without them.
        if (GtTexture* grey = GtTextureReference::GetTexture(m_grey))
            screen->BlitStretch(grey, kCanvasX, kCanvasY, float(PaintCanvas::kViewPixels),
                                float(PaintCanvas::kViewPixels), 0, 0, float(PaintCanvas::kViewPixels),
                                float(PaintCanvas::kViewPixels));
        // Tools change the canvas's pixels between frames. Dropping the loaded copy makes the two
        // draws below start from the current pixels.
        m_canvas->Unload();
        m_canvas->Draw(screen);
        screen->Blit(m_canvas, kPreviewX, kPreviewY);
    }
    // Draw gets no screen: a shape tool, for one, uses this call to paint into the canvas.
    if (m_active)
        m_active->Draw();
    DrawPalette(screen);
}

void PaintRoomEditor::DrawPalette(GtScreen* screen) const
{
    screen->Fill(EkColorInt(m_palette.GetColour()), kBarX, kBarY, kBarW, kBarH);
    // Column 2, row 3 is entry 2 x 8 + 3 = 19, drawn at x = 508 + 20 = 528 and y = 184 + 24 = 208.
    // Picking has to use the same layout, or a click would choose a colour other than the one
    // shown.
    for (int column = 0; column < PaintPalette::kColumns; ++column)
        for (int row = 0; row < PaintPalette::kRows; ++row)
            screen->Fill(EkColorInt(m_palette.GetEntry(column * PaintPalette::kRows + row)),
                         PaintPalette::kAreaX + PaintPalette::kCellW * float(column),
                         PaintPalette::kAreaY + PaintPalette::kCellH * float(row), PaintPalette::kCellW,
                         PaintPalette::kCellH);
}
