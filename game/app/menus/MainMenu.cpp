/*
 * Builds the eight menu items from tables indexed by item id and listens to their areas. Input
 * goes through the image map and comes back as AreaEvent, where a press runs a console command or
 * opens a window. The tooltip is shared work: Step adds up the time without input, Input sets it
 * back to zero, and Render looks up the caption once the delay has passed.
 */
#include "app/menus/MainMenu.h"

#include "app/multiplayer/MmMultiplayer.h"
#include "app/options/MmOptions.h"
#include "app/pilots/MmLogin.h"
#include "app/pilots/MmPilotRoster.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "kivpack/KpFile.h"
#include "platform/input/KeyCodes.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"

#include <cstring>

namespace {

struct ItemImage {
    const char* name;
    float x, y;
};

// Highlight pictures of each item, in the order of the items.
const std::vector<std::vector<ItemImage>> kImages = {
    {{"hi_logout_1", 608, 43}, {"hi_logout_2", 576, 171}, {"hi_logout_3", 576, 299}},
    {{"hi_campaign", 159, 255}},
    {{"hi_multi", 352, 194}},
    {{"hi_pilot", 136, 124}},
    {{"hi_options", 418, 199}},
    {{"hi_paint_1", 305, 274}, {"hi_paint_2", 433, 274}, {"hi_paint_3", 305, 402}},
    {{"hi_houseedit_1", 264, 124}, {"hi_houseedit_2", 392, 124}},
    {{"hi_credits", 19, 266}},
};

// Rows follow the ITEM order, as do the rows of kImages, so all three must be changed together.
// Row 1, kCampaign, is mask value 2 with the key M and caption text 782.
const MainMenu::ItemInfo kItemTable[MainMenu::kItems] = {
    {6, pl::key::Escape, 780}, {2, pl::key::M, 782}, {3, 0, 781}, {0, 0, 784},
    {4, 0, 783},               {5, 0, 786},           {1, 0, 785}, {7, 0, 787},
};

} // namespace

const MainMenu::ItemInfo& MainMenu::Item(int id) { return kItemTable[id]; }

MainMenu::MainMenu(NfMain* main) : m_main(main), m_screen(main, IMAGEMAP_VARIANT::MainMenu)
{
    Reset();
    // Loads the twelve tiles "mainmenu1" to "mainmenu12".
    m_background.Load(m_screen.GetTextureGroup(), "mainmenu");
    {
        KpFile file(kMaskFile, main->GetPackageList());
        // A mask that does not cover the whole frame counts as missing: the
        // hit test reads any of its 307200 bytes.
        if (file.IsValid() && file.GetSize() >= HotArea::kMaskBytes) {
            m_mask.resize(HotArea::kMaskBytes);
            // A short read is treated like a missing file, so the areas never get a partly filled
            // mask.
            if (file.Read(m_mask.data(), 1, HotArea::kMaskBytes) != HotArea::kMaskBytes)
                m_mask.clear();
        }
    }
    if (m_mask.empty())
        main->Write("MainMenu: %s is missing\n", kMaskFile);
    const NfZone& zone = main->GetZone();
    for (int id = 0; id < kItems; ++id) {
        // The areas borrow the bytes of m_mask, which must not be resized or cleared from here on.
        // Without a mask no item can be hit, leaving only the two with a key a way to be pressed.
        HotArea* area = m_screen.AddArea(id, m_mask.empty() ? nullptr : m_mask.data(), kItemTable[id].maskValue, this);
        if (kItemTable[id].key)
            area->SetKeyEvents(kItemTable[id].key, HOTAREA_PRESS, HOTAREA_RELEASE);
        for (const ItemImage& image : kImages[size_t(id)])
            area->AddImageByName(image.x, image.y, image.name, HOTAREA_ENTER, HOTAREA_LEAVE);
        area->AddSoundByName("over", HOTAREA_ENTER, HOTAREA_NONE);
        area->AddSoundByName("select", HOTAREA_PRESS, HOTAREA_NONE);
        area->SetCaption(zone.GetText(kItemTable[id].caption));
    }
    DoShow();
    MmLogin::Open(main, nullptr, true);
}

MainMenu::~MainMenu() = default;

void MainMenu::Reset()
{
    m_tooltip.clear();
    m_rest = 0.0f;
    m_delay = kTooltipDelay;
}

void MainMenu::Show(bool shown)
{
    if (shown)
        DoShow();
    else
        DoHide();
}

void MainMenu::DoShow()
{
    // Showing runs "set ingame false", which may show the menu again.
    if (m_showing)
        return;
    m_showing = true;
    NfConsole* console = m_main->GetConsole();
    if (console->GetValueVariable("screen_width") != 640 || console->GetValueVariable("screen_height") != 480)
        console->Execute("screen 640 480 0");
    console->Execute("set ingame false");
    console->Execute("shutdown");
    console->Execute("cd_play 2");
    console->Execute("time_scale 1");
    if (GtScreen* screen = m_main->GetScreen()) {
        screen->SetGamma(1.0f);
        screen->SetSynch(true);
    }
    m_main->ShowMouseCursor();
    m_shown = true;
    m_showing = false;
}

void MainMenu::DoHide()
{
    m_tooltip.clear();
    m_main->HideMouseCursor();
    m_shown = false;
}

void MainMenu::Step(float seconds)
{
    m_lastSeconds = seconds;
    // Time under an open window or with a hidden cursor does not count, so no tooltip comes due
    // there.
    if (m_shown && !m_main->GetActiveWindow() && m_main->IsMouseCursorVisible())
        m_rest += seconds;
    // The clock runs even while the menu is hidden, and it moves before the expiry so that events
    // are aged by the new time.
    m_screen.AdvanceTime(seconds);
    m_screen.ExpireEvents();
}

void MainMenu::Input(InputEvent* event)
{
    // Disabling the image map lasts only until the next input event.
    if (!m_screen.IsEnabled())
        m_screen.Enable();
    m_screen.Dispatch(event);
    // Any input, keys included, removes the tooltip and starts the full delay again.
    m_tooltip.clear();
    m_rest = 0.0f;
}

void MainMenu::Render(GtScreen* target)
{
    GtScreen* screen = m_frame.Aim(target);
    if (!m_shown || !screen)
        return;
    m_background.Draw(screen);
    m_screen.DrawImages(screen);
    // Once found, the caption is kept until input or hiding clears it; over an empty spot the
    // search is repeated on each drawing.
    if (m_rest > m_delay && m_tooltip.empty()) {
        const EkCoord2d p = m_screen.GetMousePos();
        for (const auto& area : m_screen.GetAreas())
            if (area->HitTest(p.x, p.y)) {
                m_tooltip = area->GetCaption();
                break;
            }
    }
    GtFont* font = m_main->GetDebugFont();
    if (m_tooltip.empty() || !font)
        return;
    const EkCoord2d p = m_screen.GetMousePos();
    const float w = float(font->GetStringWidth("%s", m_tooltip.c_str())) + 8.0f, h = 16.0f;
    float x = p.x + 28.0f, y = p.y + 10.0f;
    // Keeps the box above y = 470: with the pointer at y = 460 it would start at 470 and end at
    // 486, so it is moved up to 454.
    if (y + h > 470.0f)
        y = 470.0f - h;
    // Too far right, the box changes to the pointer's left side: at x = 600 with a width of 100 it
    // would end at 728, so it starts at 488 instead.
    if (x + w > 630.0f)
        x = p.x - 12.0f - w;
    screen->Fill(EkColorInt(0xf0111120u), x, y, w, h, GT_ALPHA_BLEND);
    // The debug font is not the menu's own, so its previous screen is put back after printing.
    GtScreen* fontScreen = font->GetScreen();
    font->SetScreen(screen);
    font->Print(int(x) + 4, int(y) + 3, m_tooltip.c_str());
    font->SetScreen(fontScreen);
}

bool MainMenu::AreaEvent(int areaId, int event)
{
    // Enter, leave and release are left unaccepted; they are offered again on later dispatches
    // until they expire.
    if (event != HOTAREA_PRESS)
        return false;
    switch (areaId) {
    case kCampaign:
        // Only the campaign hides the menu before its command; the other items leave it shown.
        DoHide();
        m_main->GetConsole()->Execute("briefing");
        break;
    case kPaintRoom: m_main->GetConsole()->Execute("paintroom"); break;
    case kHouseEditor: m_main->GetConsole()->Execute("edithouse"); break;
    case kCredits: m_main->GetConsole()->Execute("creds"); break;
    default: OpenWindow(areaId); break;
    }
    return true;
}

void MainMenu::OpenWindow(int item)
{
    VoWindow* window = nullptr;
    switch (item) {
    // The login takes care of its own opening, so it skips the activation below that the other
    // windows need.
    case kLogout: MmLogin::Open(m_main, nullptr, false); return;
    case kPilotRoster: window = new MmPilotRoster(m_main, 0); break;
    case kOptions: window = new MmOptions(m_main, 0); break;
    case kMultiplayer: window = new MmMultiplayer(m_main, 0); break;
    default: return;
    }
    if (window)
        m_main->ForceActiveWindow(window, true);
}
