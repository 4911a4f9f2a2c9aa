// Every caption, button, list row, label and answer of the game's windows,
// in the generated window font and language table, fits its box: a text
// cut short, a text beyond its window's client area or its list, two texts
// over each other, a field's text below the field, all fail. One row of the
// table per window in the state that shows its longest texts.
#include "AppTestKit.h"

#include "app/ingame/ImInfo.h"
#include "app/ingame/ImMpMessage.h"
#include "app/ingame/ImStandard.h"
#include "app/multiplayer/MmMultiplayer.h"
#include "app/multiplayer/MultiplayerJoinPage.h"
#include "app/options/MmOptions.h"
#include "app/pilots/MmLogin.h"
#include "app/pilots/MmLoginDel.h"
#include "app/pilots/MmLoginQuit.h"
#include "app/pilots/MmNewPilot.h"
#include "app/pilots/PilotRoster.h"
#include "editors/house/HeExit.h"
#include "editors/house/HeMessageWindow.h"
#include "editors/house/level/HePlrStartPos.h"
#include "editors/house/view/HouseView.h"
#include "editors/paint/PaintAircraftCatalog.h"
#include "editors/paint/PaintModelPanel.h"
#include "editors/paint/PaintTexts.h"
#include "editors/paint/PrChoiceWindow.h"
#include "editors/paint/PrExitWindow.h"
#include "editors/paint/PrLoadSticker.h"
#include "editors/paint/PrMessageWindow.h"

#include "ek/render/TestDevice.h"
#include "ek/render/image/GtFont.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/gui/GadButton.h"
#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadFolderGroup.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadServerEntry.h"
#include "voengine/gui/GadServerList.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextEdit.h"
#include "voengine/gui/GadTextbox.h"
#include "voengine/gui/GadVertiDragbar.h"
#include "voengine/gui/GuiTestKit.h"
#include "voengine/gui/GuiTextWidth.h"
#include "voengine/gui/screens/GuiAircraftFiles.h"
#include "voengine/gui/screens/GuiChooseModel.h"
#include "voengine/gui/screens/GuiMultiplayer.h"
#include "voengine/gui/screens/GuiPlaneSetup.h"
#include "voengine/gui/screens/GuiScreenText.h"
#include "voengine/gui/screens/GuiStickerSetup.h"
#include "voengine/core/files/VoStickerName.h"
#include "voengine/net/NetServerInfo.h"
#include "platform/sys/Path.h"
#include "tools/ToolRun.h"

#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace apptest;

namespace {

// The generated button art's face begins this far below its top.
constexpr float kButtonFaceTop = 4.0f;

// A pilot name as wide as a name can be: every letter the widest.
const std::string kWidestName(size_t(PilotRoster::kNameLength), 'W');

// A window of the game in the state that shows its longest texts.
struct Scene {
    const char* id;
    std::function<void(NfMain*)> open;
};

// A box on the screen: x0 <= x < x1, y0 <= y < y1.
struct Box {
    float x0, y0, x1, y1;
    bool Inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

std::string Describe(const Box& b)
{
    return std::to_string(int(b.x0)) + "," + std::to_string(int(b.y0)) + " to " + std::to_string(int(b.x1)) + "," +
           std::to_string(int(b.y1));
}

Box ClientBox(VoWindow* w)
{
    const EkCoord2d at = w->GetClientScreenPos(), size = w->GetSize();
    return {at.x, at.y, at.x + size.x, at.y + size.y};
}

// A framed gadget's frame and all it holds, as drawn.
Box FrameBox(VoWindow* w)
{
    const EkCoord2d at = w->GetWinScreenPos(), size = w->GetOuterSize();
    return {at.x, at.y, at.x + size.x, at.y + size.y};
}

// The clear room a label keeps from a frame beside it: a label touching a
// list's or a panel's frame reads as part of the frame's line.
constexpr float kLabelMargin = 1.0f;

// What a text gadget covers: its text's whole width (not the part shown)
// and the font's height.
Box TextBox(GadText* t, GtFont* font)
{
    const EkCoord2d at = t->GetClientScreenPos();
    const char* text = t->GetText() ? t->GetText() : "";
    const float w = float(GuiTextWidth(font, text)), h = float(font->GetStringHeight("Mj"));
    return {at.x, at.y, at.x + w, at.y + h};
}

// The game's data, language table and window fonts, on a test device.
class TextFitKit : public AppFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.Ok());
        for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics"}) {
            const std::string from = std::string(VO_DATA_DIR) + "/" + name;
            ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
            ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
        }
        ASSERT_TRUE(toolrun::MakeFolders(root.File("game")));
        ASSERT_EQ(symlink((std::string(VO_DATA_DIR) + "/game/layout").c_str(), root.File("game/layout").c_str()), 0);
        AppFixture::SetUp();
        main->GetTextureBank()->AttachTo(&device);
        main->LoadPackages("Packlist.ini");
        ASSERT_TRUE(main->GetZone().Load("english.loc"));
        font = VoWindow::GetWindowFont(VOWINDOWFONT_TYPEWRITER, "graphics\\fonts\\typewriter.fnt");
        ASSERT_NE(font, nullptr) << "the generated window font";
        captionFont = VoWindow::GetWindowFont(VOWINDOWFONT_AEROPLANE, "graphics\\fonts\\aeroplane.fnt");
        ASSERT_NE(captionFont, nullptr) << "the generated caption font";
    }
    void TearDown() override
    {
        main->CloseAllWindows();
        VoWindow::FreeStaticData();
        main->GetTextureBank()->Detach();
        AppFixture::TearDown();
    }

    // Draws the windows (which places their gadgets), then every fault of
    // every text of every window.
    std::vector<std::string> Faults()
    {
        guitest::RecordingScreen screen(kScreenW, kScreenH);
        main->RenderWindows(&screen);
        main->RenderWindows(&screen);
        std::vector<std::string> faults;
        for (VoWindow* w = main->GetFirstWindow(); w; w = w->GetNextWin())
            if (!w->GetParentWin() && w->IsAlive()) {
                m_labelsClearOfFrames = w->GetLayoutName() && kLabelsClearOfFrames.count(w->GetLayoutName()) > 0;
                CheckCaption(w, faults);
                Check(w, w->GetLayoutName(), faults);
            }
        return faults;
    }

    TestDevice device{{GT_FMT_ARGB8888, GT_FMT_RGB565}, 2048, 2048};
    GtFont* font = nullptr;
    GtFont* captionFont = nullptr;
    static constexpr int kScreenW = 640, kScreenH = 480;

private:
    // The windows whose labels keep clear of the frames beside them: the
    // aircraft choice and set-up (the others' labels still sit on their
    // lists' frames).
    const std::set<std::string> kLabelsClearOfFrames = {"GuiChooseModel", "GuiMultiplayer"};
    bool m_labelsClearOfFrames = false;

    // The caption, in the caption font, within the window's width.
    void CheckCaption(VoWindow* w, std::vector<std::string>& faults)
    {
        const char* caption = w->GetCaption();
        if (!caption || !*caption || !w->IsVisible())
            return;
        const int width = GuiTextWidth(captionFont, caption);
        if (float(width) > w->GetSize().x)
            faults.push_back(w->GetLayoutName() + std::string(": caption \"") + caption + "\" is " +
                             std::to_string(width) + " wide, its window " + std::to_string(int(w->GetSize().x)));
    }
    // A button by the text it shows.
    static std::string ButtonName(VoWindow* button)
    {
        if (auto* tab = dynamic_cast<GadFolderButton*>(button))
            return std::string("tab \"") + (tab->GetCaption() ? tab->GetCaption() : "") + "\"";
        for (VoWindow* c = button->GetFirstChildWin(); c; c = c->GetSibblingWin())
            if (auto* text = dynamic_cast<GadText*>(c))
                return std::string("button \"") + (text->GetText() ? text->GetText() : "") + "\"";
        return std::string("button ") + button->GetLayoutName();
    }
    void Check(VoWindow* w, const std::string& path, std::vector<std::string>& faults)
    {
        std::vector<std::pair<GadText*, Box>> labels;
        std::vector<std::pair<VoWindow*, Box>> buttons;
        std::vector<std::pair<VoWindow*, Box>> frames;
        // A text box without a scroll bar shows all its lines or its text
        // is cut.
        auto* textbox = dynamic_cast<GadTextbox*>(w);
        const bool wholeText = textbox && !textbox->GetVertiScrollbar() && w->IsVisible();
        for (VoWindow* c = w->GetFirstChildWin(); c; c = c->GetSibblingWin()) {
            auto* line = dynamic_cast<GadText*>(c);
            if (wholeText && line && c->IsAlive() && !c->IsVisible())
                faults.push_back(path + ": line \"" + std::string(line->GetText() ? line->GetText() : "") +
                                 "\" does not show in its box (" + Describe(ClientBox(w)) + ")");
            // What is not drawn now (a page behind its tab, a row scrolled
            // away) is placed when it shows.
            if (!c->IsAlive() || !c->IsVisible())
                continue;
            auto* text = dynamic_cast<GadText*>(c);
            const std::string where = path + "/" + c->GetLayoutName();
            if (m_labelsClearOfFrames && !text && c->GetWindowStyle() == VOWINDOWSTYLE_PANEL && w->IsVisible())
                frames.emplace_back(c, FrameBox(c));
            if (text && text->GetText() && *text->GetText())
                CheckText(text, w, where, faults, labels);
            if (dynamic_cast<GadListbox*>(c) && !dynamic_cast<GadText*>(c) && w->IsVisible() &&
                w->GetParentWin()) {
                // A list keeps to its place however wide its rows.
                const Box list = ClientBox(c), client = ClientBox(w);
                if (!list.Inside(client))
                    faults.push_back(where + ": list (" + Describe(list) + ") leaves its window (" +
                                     Describe(client) + ")");
            }
            if (dynamic_cast<GadButton*>(c) && w->IsVisible()) {
                // A button lies whole inside the window that holds it; what
                // it draws is its face, below the art's clear top rows.
                Box box = ClientBox(c);
                if (!dynamic_cast<GadFolderButton*>(c))
                    box.y0 += kButtonFaceTop;
                const Box client = ClientBox(w);
                if (!box.Inside(client))
                    faults.push_back(where + ": " + ButtonName(c) + " (" + Describe(box) + ") leaves its window (" +
                                     Describe(client) + ")");
                buttons.emplace_back(c, box);
            }
            Check(c, where, faults);
        }
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j)
                if (labels[i].second.Overlaps(labels[j].second))
                    faults.push_back(path + ": \"" + labels[i].first->GetText() + "\" (" + Describe(labels[i].second) +
                                     ") and \"" + labels[j].first->GetText() + "\" (" + Describe(labels[j].second) +
                                     ") overlap");
        for (const auto& label : labels)
            for (const auto& frame : frames) {
                const Box& b = label.second;
                const Box around = {b.x0 - kLabelMargin, b.y0 - kLabelMargin, b.x1 + kLabelMargin,
                                    b.y1 + kLabelMargin};
                if (around.Overlaps(frame.second))
                    faults.push_back(path + ": \"" + label.first->GetText() + "\" (" + Describe(b) +
                                     ") touches the frame of " + frame.first->GetLayoutName() + " (" +
                                     Describe(frame.second) + ")");
            }
        for (size_t i = 0; i < buttons.size(); ++i) {
            for (size_t j = i + 1; j < buttons.size(); ++j)
                if (buttons[i].second.Overlaps(buttons[j].second))
                    faults.push_back(path + ": " + ButtonName(buttons[i].first) + " (" +
                                     Describe(buttons[i].second) + ") and " + ButtonName(buttons[j].first) + " (" +
                                     Describe(buttons[j].second) + ") overlap");
            for (const auto& label : labels)
                if (buttons[i].second.Overlaps(label.second))
                    faults.push_back(path + ": \"" + label.first->GetText() + "\" (" + Describe(label.second) +
                                     ") runs into " + ButtonName(buttons[i].first) + " (" +
                                     Describe(buttons[i].second) + ")");
        }
    }
    void CheckText(GadText* text, VoWindow* parent, const std::string& where, std::vector<std::string>& faults,
                   std::vector<std::pair<GadText*, Box>>& labels)
    {
        const std::string quoted = "\"" + std::string(text->GetText()) + "\"";
        auto* field = dynamic_cast<GadTextEdit*>(text);
        const Box box = TextBox(text, font);
        // A list of the player's own names may cut a row, with the mark.
        const std::string shown = text->GetShownText() ? text->GetShownText() : "";
        const std::string mark = GadText::kCutMark;
        const bool markedCut = text->GetListbox() && text->MarksCut() && shown.size() > mark.size() &&
                               shown.compare(shown.size() - mark.size(), mark.size(), mark) == 0 &&
                               std::string(text->GetText()).compare(0, shown.size() - mark.size(), shown, 0,
                                                                    shown.size() - mark.size()) == 0;
        if (!field && text->GetShownText() && shown != text->GetText() && !markedCut)
            faults.push_back(where + ": " + quoted + " is cut to \"" + shown + "\"");
        if (field && box.y1 - box.y0 > field->GetSize().y)
            faults.push_back(where + ": " + quoted + " is " + std::to_string(int(box.y1 - box.y0)) +
                             " high, its field " + std::to_string(int(field->GetSize().y)));
        if (field)
            return;
        if (text->GetListbox()) {
            // A row: as wide as its list shows, as drawn (a long one may be
            // narrowed to fit).
            const Box list = ClientBox(text->GetListbox());
            const float width = (markedCut ? float(GuiTextWidth(font, shown.c_str())) : box.x1 - box.x0) *
                                text->GetNarrowing();
            if (width > list.x1 - list.x0)
                faults.push_back(where + ": row " + quoted + " is " + std::to_string(int(width)) +
                                 " wide, its list " + std::to_string(int(list.x1 - list.x0)));
            return;
        }
        // A button's caption is checked by its cut; a label lies inside the
        // window that holds it and beside the other labels.
        if (dynamic_cast<GadButton*>(parent))
            return;
        const Box client = ClientBox(parent);
        if (parent->IsVisible() && !box.Inside(client))
            faults.push_back(where + ": " + quoted + " (" + Describe(box) + ") leaves its window (" +
                             Describe(client) + ")");
        labels.emplace_back(text, box);
    }
};

class TextFit : public TextFitKit, public ::testing::WithParamInterface<Scene> {};

template <class T>
T* FindChild(VoWindow* w)
{
    for (VoWindow* c = w->GetFirstChildWin(); c; c = c->GetSibblingWin()) {
        if (auto* t = dynamic_cast<T*>(c))
            return t;
        if (T* t = FindChild<T>(c))
            return t;
    }
    return nullptr;
}

void Open(NfMain* main, VoWindow* window) { main->ForceActiveWindow(window, true); }

// The window with the page of that tab shown.
void OpenOnTab(NfMain* main, VoWindow* window, const std::string& tab)
{
    Open(main, window);
    auto* group = FindChild<GadFolderGroup>(window);
    ASSERT_NE(group, nullptr);
    for (VoWindow* c = group->GetFirstChildWin(); c; c = c->GetSibblingWin())
        if (auto* button = dynamic_cast<GadFolderButton*>(c))
            if (button->GetCaption() && tab == button->GetCaption()) {
                group->SetState(button, true);
                return;
            }
    FAIL() << "no tab " << tab;
}

// The catalogue's names are no player's: each row shows whole as drawn,
// none with the cut mark.
void CatalogueRowsWhole(NfMain* main, GadListbox* list)
{
    guitest::RecordingScreen screen(640, 480);
    main->RenderWindows(&screen);
    main->RenderWindows(&screen);
    for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry()) {
        auto* row = dynamic_cast<GadText*>(e);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->GetShownText(), nullptr) << row->GetText() << " is not drawn";
        EXPECT_STREQ(row->GetShownText(), row->GetText());
    }
}

// The multiplayer aircraft set-up with every aircraft of the catalogue, on
// the page of the tab (the aircraft page when none).
void AircraftSetUp(NfMain* main, const char* tab)
{
    auto* window = new GuiMultiplayer(0);
    for (const char* type : {"AcFw190", "AcHurricane", "AcBf109", "ZeDareziz"})
        GuiAircraftFiles::List(window->GetPlaneSetup()->GetAircraftList(), type);
    ASSERT_NE(window->GetPlaneSetup()->GetAircraftList()->GetFirstEntry(), nullptr) << "the aircraft catalogue";
    if (tab) {
        OpenOnTab(main, window, tab);
    } else {
        Open(main, window);
        CatalogueRowsWhole(main, window->GetPlaneSetup()->GetAircraftList());
    }
}

// The single player's choice of aircraft with every aircraft of the
// catalogue, the longest name among them.
void AircraftChoice(NfMain* main)
{
    auto* window = new GuiChooseModel;
    for (const char* type : {"AcFw190", "AcHurricane", "AcBf109", "ZeDareziz"})
        window->AddAircraft(type);
    ASSERT_NE(window->GetList()->GetFirstEntry(), nullptr) << "the aircraft catalogue";
    window->SelectAircraft();
    CatalogueRowsWhole(main, window->GetList());
}

void NamedPilot(NfMain* main, const std::string& typed, bool enter)
{
    auto* dialog = new MmNewPilot(main);
    Open(main, dialog);
    GadTextEdit* field = FindChild<GadTextEdit>(dialog);
    ASSERT_NE(field, nullptr);
    field->SetText(typed.c_str());
    if (enter) {
        VoWindowEvent e(field->GetHandle(), VOWINDOWEVENT_ENTER, nullptr);
        dialog->WindowEvent(&e);
    }
}

// The paint room's choice of aircraft, or of the first aircraft's paint
// schemes, from the catalogue of the generated data.
void PaintRoomChoice(NfMain*, bool schemes)
{
    PaintAircraftCatalog catalog;
    ASSERT_TRUE(catalog.Build()) << "the aircraft catalogue";
    std::vector<std::string> names;
    if (schemes)
        for (const PaintCamouflage& c : catalog.Get(0)->camouflages)
            names.push_back(c.folder);
    else
        for (int i = 0; i < catalog.Count(); ++i)
            names.push_back(catalog.Get(i)->name);
    ASSERT_FALSE(names.empty());
    new PrChoiceWindow(schemes ? PAINT_TEXT_CAMO_CAPTION : PAINT_TEXT_PLANE_CAPTION, names, names.front(), nullptr,
                       nullptr);
}

// The join page describing a server whose every text is as long as its
// 31 characters on the wire allow: a game name of the host page's
// letters, a mode name, the name of a level file (cut to 31), the widest
// address, and the longest status.
void JoinPageLongestNames(NfMain* m, MmMultiplayer** opened = nullptr)
{
    auto* window = new MmMultiplayer(m, 0);
    Open(m, window);
    if (opened)
        *opened = window;
    constexpr size_t kLongest = NetServerInfo::kTextSize - 1;
    NetServerInfo info;
    info.version = MultiplayerJoinPage::kVersion - 1;
    info.guid[0] = 1;
    std::strcpy(info.address, "ffffffff:ffffffffffff");
    std::strcpy(info.gameName, std::string(kLongest, 'W').c_str());
    std::strcpy(info.missionName, std::string(kLongest, 'M').c_str());
    std::strcpy(info.levelName, std::string("the_longest_level_a_host_offers_here").substr(0, kLongest).c_str());
    info.players = 16;
    info.maxPlayers = 16;
    MultiplayerJoinPage& join = window->GetJoinPage();
    join.GetServerList()->AddServer(&info);
    auto* row = dynamic_cast<GadServerEntry*>(join.GetServerList()->GetSelected());
    ASSERT_NE(row, nullptr);
    VoWindowEvent chosen(join.GetServerList()->GetHandle(), VOWINDOWEVENT_SERVER, row);
    join.WindowEvent(&chosen);
}

// A sticker of the longest name, every letter the widest, among the
// player's stickers.
void TheLongestSticker()
{
    const std::string stickers = pl::DataRoot() + "/User/Save/Stickers";
    ASSERT_TRUE(toolrun::MakeFolders(stickers));
    const std::string longest(size_t(VoStickerName::kMaxLength), 'W');
    ASSERT_TRUE(toolrun::WriteFile(stickers + "/" + longest + ".tga", "x"));
    ASSERT_TRUE(toolrun::WriteFile(stickers + "/skull.tga", "x"));
}

// A paint-room message by its text number.
void PaintRoomMessage(NfMain* m, int text)
{
    new PrMessageWindow(m->GetZone().GetText(text), m->GetZone().GetText(PAINT_TEXT_ERROR));
}

const Scene kScenes[] = {
    {"NewPilotTheWidestName", [](NfMain* m) { NamedPilot(m, kWidestName, false); }},
    {"NewPilotNoName", [](NfMain* m) { NamedPilot(m, "", true); }},
    {"NewPilotANameTaken",
     [](NfMain* m) {
         ASSERT_TRUE(PilotRoster::Create(kWidestName, "a.tga"));
         NamedPilot(m, kWidestName, true);
     }},
    {"LoginTheWidestPilot",
     [](NfMain* m) {
         ASSERT_TRUE(PilotRoster::Create(kWidestName, "a.tga"));
         MmLogin::Open(m, (kWidestName + ".roster").c_str(), false);
     }},
    {"DeletingAPilot",
     [](NfMain* m) {
         ASSERT_TRUE(PilotRoster::Create(kWidestName, "a.tga"));
         auto* login = static_cast<MmLogin*>(MmLogin::Open(m, (kWidestName + ".roster").c_str(), false));
         auto* entry = dynamic_cast<GadFileEntry*>(login->GetList()->GetSelected());
         ASSERT_NE(entry, nullptr);
         Open(m, new MmLoginDel(m, login, entry));
     }},
    {"Quitting", [](NfMain* m) { Open(m, new MmLoginQuit(m)); }},
    {"Options", [](NfMain* m) { Open(m, new MmOptions(m, 0)); }},
    {"Multiplayer", [](NfMain* m) { Open(m, new MmMultiplayer(m, 0)); }},
    {"MultiplayerHostPage", [](NfMain* m) { OpenOnTab(m, new MmMultiplayer(m, 0), m->GetZone().GetText(469)); }},
    {"MultiplayerJoinPageTheLongestNames", [](NfMain* m) { JoinPageLongestNames(m); }},
    {"MultiplayerHostPageTheLongestLevel",
     [](NfMain* m) {
         const std::string levels = pl::DataRoot() + "/user/save/levels";
         ASSERT_TRUE(toolrun::MakeFolders(levels));
         ASSERT_TRUE(toolrun::WriteFile(levels + "/" + std::string(50, 'W') + ".level", "x"));
         OpenOnTab(m, new MmMultiplayer(m, 0), m->GetZone().GetText(469));
     }},
    {"MultiplayerAddressPageTheLongestAddress",
     [](NfMain* m) {
         m->GetConsole()->Execute("sets address_0 %s", std::string(64, 'W').c_str());
         OpenOnTab(m, new MmMultiplayer(m, 0), m->GetZone().GetText(467));
     }},
    {"MultiplayerAddressPage", [](NfMain* m) { OpenOnTab(m, new MmMultiplayer(m, 0), m->GetZone().GetText(467)); }},
    {"AircraftChoice", [](NfMain* m) { AircraftChoice(m); }},
    {"AircraftSetUp", [](NfMain* m) { AircraftSetUp(m, nullptr); }},
    {"AircraftSetUpPaintSchemes", [](NfMain* m) { AircraftSetUp(m, GuiScreenText::Get(75)); }},
    {"AircraftSetUpStickers", [](NfMain* m) { AircraftSetUp(m, GuiScreenText::Get(74)); }},
    {"AircraftSetUpStickersTheLongestName",
     [](NfMain* m) {
         TheLongestSticker();
         AircraftSetUp(m, GuiScreenText::Get(74));
     }},
    {"MissionMenu", [](NfMain* m) { Open(m, new ImStandard(m, 0)); }},
    {"MissionInformation", [](NfMain* m) { Open(m, new ImInfo(m, 0)); }},
    {"MatchMessage", [](NfMain* m) { Open(m, new ImMpMessage(m, 0)); }},
    {"PaintRoomExit", [](NfMain*) { new PrExitWindow(nullptr); }},
    {"PaintRoomAircraftChoice", [](NfMain* m) { PaintRoomChoice(m, false); }},
    {"PaintRoomSchemeChoice", [](NfMain* m) { PaintRoomChoice(m, true); }},
    {"PaintRoomLoadFailed", [](NfMain* m) { PaintRoomMessage(m, PAINT_TEXT_LOAD_FAILED); }},
    {"PaintRoomSaveFailed", [](NfMain* m) { PaintRoomMessage(m, PAINT_TEXT_SAVE_FAILED); }},
    {"PaintRoomEmptySticker", [](NfMain* m) { PaintRoomMessage(m, PAINT_TEXT_EMPTY_STICKER); }},
    {"PaintRoomNoOptions", [](NfMain* m) { PaintRoomMessage(m, PAINT_TEXT_NO_OPTIONS); }},
    {"PaintRoomLoadStickerTheLongestName",
     [](NfMain*) {
         TheLongestSticker();
         new PrLoadSticker(nullptr, nullptr);
     }},
    {"HouseEditorExit", [](NfMain*) { new HeExit(nullptr); }},
    {"HouseEditorPlayerStart", [](NfMain*) { new HePlrStartPos(nullptr); }},
    {"HouseEditorNoCamera",
     [](NfMain* m) { new HeMessageWindow(m->GetZone().GetText(HouseView::kNoCameraText), "Message"); }},
};

TEST_P(TextFit, TheTextsFitTheirBoxes)
{
    console->Execute("controls_default");
    GetParam().open(main);
    if (HasFatalFailure())
        return;
    for (const std::string& fault : Faults())
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Windows, TextFit, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.id); });

} // namespace

namespace {

// The dogfight's respawn hints in the HUD's font, which is the window
// font: each stands on one line of the 640-pixel screen between the ends
// of its shade.
constexpr int kHudWidth = 640;
constexpr int kShadeEnds = 2 * 16;
constexpr int kRespawnHints[] = {171, 172};

class HudTextFit : public TextFit {};

TEST_F(HudTextFit, TheRespawnHintsFitTheScreen)
{
    for (int entry : kRespawnHints) {
        const char* hint = main->GetZone().GetText(entry);
        ASSERT_NE(hint, nullptr);
        EXPECT_LE(GuiTextWidth(font, hint) + kShadeEnds, kHudWidth) << "\"" << hint << "\"";
    }
}

} // namespace

namespace {

// The editors' own drawn labels, each in the generated font it is drawn
// in, lie in the box the screen gives them at 640 x 480: the house view's
// help between its corner on the panel and the level buttons' art, the
// paint room's aircraft name inside the model view. One row a label.
struct DrawnLabel {
    std::string text;
    Box box;
};

struct LabelScene {
    const char* id;
    const char* font;
    Box room;
    std::function<std::vector<DrawnLabel>(NfMain*, GtFont*)> labels;
};

// The help box as the house view draws it: its rows one below the other
// in a box with the text's margins.
std::vector<DrawnLabel> HouseViewHelp(NfMain* m, GtFont* font, int text)
{
    const std::vector<std::string> rows = HouseView::HelpRows(font, m->GetZone().GetText(text));
    const float rowHeight = float(font->GetStringHeight("Mj"));
    std::vector<DrawnLabel> labels;
    float y = HouseView::kHelpBoxY + HouseView::kHelpMarginY;
    for (const std::string& row : rows) {
        const float x = HouseView::kHelpBoxX + HouseView::kHelpMarginX;
        labels.push_back({row, {x - HouseView::kHelpMarginX, y - HouseView::kHelpMarginY,
                                x + float(GuiTextWidth(font, row.c_str())) + HouseView::kHelpMarginX,
                                y + rowHeight + HouseView::kHelpMarginY}});
        y += rowHeight;
    }
    return labels;
}

// Each aircraft's name as the model view shows it: centred at its foot.
std::vector<DrawnLabel> PaintRoomAircraftNames(NfMain*, GtFont* font)
{
    PaintAircraftCatalog catalog;
    EXPECT_TRUE(catalog.Build()) << "the aircraft catalogue";
    std::vector<DrawnLabel> labels;
    for (int i = 0; i < catalog.Count(); ++i) {
        const std::string& name = catalog.Get(i)->name;
        const float w = float(font->GetStringWidth("%s", name.c_str()));
        const float h = float(font->GetStringHeight("%s", name.c_str()));
        const float x = float(int(PaintModelPanel::kViewX + (PaintModelPanel::kViewW - w) * 0.5f));
        const float bottom = PaintModelPanel::kViewY + PaintModelPanel::kViewH;
        labels.push_back({name, {x, bottom - h, x + w, bottom}});
    }
    EXPECT_FALSE(labels.empty());
    return labels;
}

constexpr float kPanelBottom = 480.0f;

const LabelScene kLabelScenes[] = {
    {"HouseViewHelpFlying", "aeroplane.fnt",
     {HouseView::kHelpBoxX, HouseView::kHelpBoxY, HouseView::kHelpBoxRight, kPanelBottom},
     [](NfMain* m, GtFont* f) { return HouseViewHelp(m, f, HouseView::kHelpFree); }},
    {"HouseViewHelpInARoom", "aeroplane.fnt",
     {HouseView::kHelpBoxX, HouseView::kHelpBoxY, HouseView::kHelpBoxRight, kPanelBottom},
     [](NfMain* m, GtFont* f) { return HouseViewHelp(m, f, HouseView::kHelpRoom); }},
    {"PaintRoomAircraftNames", "digital_small.fnt",
     {PaintModelPanel::kViewX, PaintModelPanel::kViewY, PaintModelPanel::kViewX + PaintModelPanel::kViewW,
      PaintModelPanel::kViewY + PaintModelPanel::kViewH},
     PaintRoomAircraftNames},
};

class EditorTextFit : public TextFitKit, public ::testing::WithParamInterface<LabelScene> {};

TEST_P(EditorTextFit, TheLabelsFitTheirBoxes)
{
    const LabelScene& scene = GetParam();
    GtFont drawn(main->GetTextureBank(), "Graphics\\Fonts");
    ASSERT_TRUE(drawn.Load((std::string("Graphics\\Fonts\\") + scene.font).c_str())) << scene.font;
    const std::vector<DrawnLabel> labels = scene.labels(main, &drawn);
    for (const DrawnLabel& label : labels)
        EXPECT_TRUE(label.box.Inside(scene.room))
            << "\"" << label.text << "\" (" << Describe(label.box) << ") leaves its box (" << Describe(scene.room)
            << ")";
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorTextFit, ::testing::ValuesIn(kLabelScenes),
                         [](const ::testing::TestParamInfo<LabelScene>& info) { return std::string(info.param.id); });

} // namespace

namespace {

class JoinPageTextFit : public TextFitKit {
protected:
    // The rows of the information box with their colour codes taken out.
    static std::string PlainRows(GadTextbox* box)
    {
        std::string all;
        for (GadListboxEntry* e = box->GetFirstEntry(); e; e = e->GetNextEntry()) {
            const std::string row = dynamic_cast<GadText*>(e)->GetText();
            for (size_t i = 0; i < row.size(); ++i)
                if (static_cast<unsigned char>(row[i]) == 0xA4)
                    ++i;
                else
                    all += row[i];
            all += '\n';
        }
        return all;
    }
};

// Long names take rows of their own and a scroll bar, inside the frame the
// box has without one; a server with short names gives the box back.
TEST_F(JoinPageTextFit, LongNamesScrollInsideTheBoxsFrameAndNothingOfThemIsLost)
{
    MmMultiplayer* window = nullptr;
    JoinPageLongestNames(main, &window);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(window, nullptr);
    MultiplayerJoinPage& join = window->GetJoinPage();
    GadTextbox* box = join.GetInformation();
    GadVertiDragbar* bar = box->GetVertiScrollbar();
    ASSERT_NE(bar, nullptr) << "the rows are more than the box shows";
    EXPECT_FLOAT_EQ(box->GetSize().x + bar->GetSize().x + 2.0f, MultiplayerJoinPage::kInformationWidth);
    const std::string rows = PlainRows(box);
    const std::string longest(NetServerInfo::kTextSize - 1, 'W');
    std::string joined;
    for (char c : rows)
        if (c != '\n')
            joined += c;
    EXPECT_NE(joined.find(longest), std::string::npos) << rows;
    EXPECT_NE(joined.find(std::string(NetServerInfo::kTextSize - 1, 'M')), std::string::npos) << rows;
    EXPECT_NE(rows.find("the_longest_level_a_host_\noffers\n"), std::string::npos) << "broken after a mark:\n" << rows;

    NetServerInfo shortNames;
    shortNames.guid[0] = 2;
    std::strcpy(shortNames.address, "10.0.0.2");
    std::strcpy(shortNames.gameName, "Den");
    std::strcpy(shortNames.missionName, "Dogfight");
    std::strcpy(shortNames.levelName, "hall");
    join.GetServerList()->AddServer(&shortNames);
    auto* row = dynamic_cast<GadServerEntry*>(join.GetServerList()->GetSelected());
    ASSERT_NE(row, nullptr);
    VoWindowEvent chosen(join.GetServerList()->GetHandle(), VOWINDOWEVENT_SERVER, row);
    join.WindowEvent(&chosen);
    EXPECT_EQ(box->GetVertiScrollbar(), nullptr);
    EXPECT_FLOAT_EQ(box->GetSize().x, MultiplayerJoinPage::kInformationWidth);
    EXPECT_EQ(box->GetEntryCount(), 7);
    for (const std::string& fault : Faults())
        ADD_FAILURE() << fault;
}

} // namespace

namespace {

// The server list's row in the window font: its columns one after the
// other with a gap, the last ending within the row, whatever the server
// said.
TEST_F(JoinPageTextFit, TheServerRowsColumnsStandApartWithinTheRow)
{
    const std::string longest(NetServerInfo::kTextSize - 1, 'W');
    const struct {
        const char* what;
        std::string game, level;
        int players, maxPlayers;
        uint8_t ready;
    } cases[] = {
        {"short names", "Den", "hall", 1, 4, 1},
        {"the longest names", longest, longest, 16, 16, 1},
        {"loading", longest, longest, 1, 4, 0},
        {"counts of any size", longest, longest, -2147483647 - 1, 2147483647, 1},
    };
    auto* window = new MmMultiplayer(main, 0);
    Open(main, window);
    GadServerList* list = window->GetJoinPage().GetServerList();
    uint8_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NetServerInfo info;
        info.guid[0] = ++id;
        std::strcpy(info.address, "10.0.0.1");
        std::strcpy(info.gameName, c.game.c_str());
        std::strcpy(info.levelName, c.level.c_str());
        info.players = c.players;
        info.maxPlayers = c.maxPlayers;
        info.allowConnections = c.ready;
        list->AddServer(&info);
        auto* row = dynamic_cast<GadServerEntry*>(list->GetSelected());
        ASSERT_NE(row, nullptr);
        const std::vector<GadServerEntry::Cell> cells = row->Cells(font);
        ASSERT_EQ(cells.size(), 3u);
        int end = -GadServerEntry::kColumnGap;
        for (const GadServerEntry::Cell& cell : cells) {
            EXPECT_GE(cell.x, end + GadServerEntry::kColumnGap) << "\"" << cell.text << "\" runs into its neighbour";
            end = cell.x + int(GuiTextWidth(font, cell.text.c_str()));
        }
        EXPECT_LE(end, GadServerEntry::kRowWidth);
        EXPECT_LE(float(GadServerEntry::kRowWidth), ClientBox(list).x1 - ClientBox(list).x0);
        if (c.game.size() < 10) {
            EXPECT_EQ(cells[0].text, c.game) << "a name that fits is not cut";
        }
    }
}

} // namespace

namespace {

class StickerNameFit : public TextFitKit {};

bool StickerRuleOnlyI(const char* name) { return name && std::string(name) == "i"; }
bool StickerRuleOrAt(const char* name)
{
    return VoStickerName::IsValid(name) || (name && std::string(name) == "@");
}
bool StickerRuleOrPercent(const char* name)
{
    return VoStickerName::IsValid(name) || (name && std::string(name) == "%");
}
bool StickerRuleNone(const char*) { return false; }

// The room the sticker page makes for the longest name follows the name
// rule itself: it is the longest name of the widest character the rule
// accepts, whatever the rule accepts (a list of its own beside the rule
// could drift from it). Each rule: the width is at least that of every
// accepted character's longest name, and is one of them.
TEST_F(StickerNameFit, TheLongestStickerNameIsOfTheWidestCharacterTheRuleAccepts)
{
    const struct {
        const char* what;
        bool (*accepts)(const char*);
    } rules[] = {{"the sticker names", VoStickerName::IsValid},
                 {"only i", StickerRuleOnlyI},
                 {"the names and @", StickerRuleOrAt},
                 {"the names and %", StickerRuleOrPercent}};
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.what);
        const float longest = GuiStickerSetup::LongestNameWidth(rule.accepts);
        bool reached = false;
        for (int code = 1; code < 256; ++code) {
            const std::string one(1, char(code));
            if (!rule.accepts(one.c_str()))
                continue;
            const float width =
                GadText::TextWidth(std::string(size_t(VoStickerName::kMaxLength), char(code)).c_str());
            EXPECT_GE(longest, width) << code;
            reached = reached || longest == width;
        }
        EXPECT_TRUE(reached) << longest;
    }
    EXPECT_EQ(GuiStickerSetup::LongestNameWidth(StickerRuleNone), 0.0f);
    EXPECT_EQ(GuiStickerSetup::LongestNameWidth(), GuiStickerSetup::LongestNameWidth(VoStickerName::IsValid));
}

} // namespace
