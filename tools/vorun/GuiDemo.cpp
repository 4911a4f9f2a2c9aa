#include "GuiDemo.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"
#include "voengine/gui/screens/VoGuiScreens.h"
#include "voengine/net/VoNet.h"

#include <cstdarg>
#include <cstdio>

namespace vorun {
namespace {

// Radians the demo aircraft is turned from head-on: three quarters of it
// show, wings and tail.
constexpr float kAircraftTurn = 2.4f;

const char* const kAircraft[] = {"Biplane", "Glider", "Jet", "Seaplane", "Spitfire", "Stuka", "Triplane", "Zero"};

const char kAbout[] = "Every gadget of the toolkit. Tab moves the focus, Enter presses, the cursor keys "
                      "and the wheel scroll.\n\nOk or Escape in the name field closes the dialog.";

} // namespace

GuiDemoDialog::GuiDemoDialog(float x, float y)
    : VoWindow(x, y, 456, 330, VOWINDOWSTYLE_CAPTION, nullptr, 0), m_level(300, 2, 0, 22)
{
    SetCaption("Gadgets");
    m_layoutName = "GuiDemoDialog";
    const unsigned me = GetHandle();

    new GadText("Name", 4, 4, nullptr, me);
    m_name = new GadTextEdit(14, 60, 2, 120, true, this, me);
    // As high as a line of the font.
    m_name->SetSize(EkCoord2d(120, 16));
    m_name->SetText("Pilot");
    new GadCheckbox(200, 4, "Sound", nullptr, me, this);
    auto* easy = new GadCheckbox(0, 0, "Easy", &m_level, me, this);
    new GadCheckbox(0, 1, "Hard", &m_level, me, this);
    // The group keeps its newest button first: the easy level is chosen by
    // name, not by place.
    m_level.SetState(easy, true);
    m_score = new GadCounter(0, 5, 390, 8, nullptr, me);
    m_score->Count(1940);

    m_list = new GadListbox(4, 52, 120, 96, this, me, VOWINDOWSTYLE_PANEL);
    m_list->SetDynamicScale(false);
    m_list->SetPostalAttach();
    auto* bar = new GadVertiDragbar(0, 0, 96, m_list->GetHandle(), m_list);
    m_list->SetVertiScrollbar(bar);
    for (const char* name : kAircraft)
        new GadText(name, m_list);
    m_list->Select(nullptr, true);

    // Framed like the list, so that its scroll bar has a place: the text
    // has more lines than the box shows.
    auto* about = new GadTextbox(kAbout, 150, 52, 130, 96, me, this);
    about->SetFillColor(EkColorInt(0x3F000000u));
    about->SetVertiScrollbar(new GadVertiDragbar(0, 0, 96, about->GetHandle(), about));

    auto* arrows = new GadImageListbox(322, 52, 40, 96, this, me);
    arrows->SetDynamicScale(false);
    arrows->ListImages("Graphics\\Frontend\\Window", "scroll_*.gti");
    arrows->Select(nullptr, true);
    new GadImage("Graphics\\Frontend\\Window", "checkbox_check", 400, 60, nullptr, me, false, true);

    new GadText("Speed", 4, 164, nullptr, me);
    auto* speed = new GadHorizDragbar(70, 165, 150, me, this);
    speed->SetSteps(11);
    speed->SetValue(0.5f);
    new GadGfxButton(236, 160, nullptr, me, this);
    // An aircraft of the demo data turns up in the scene view when the
    // data has it, lit and turned as the game's screens show one.
    m_view = new GadScene(300, 160, 146, 50, me, this);
    GuiModelPreview::Light(m_view);
    GuiModelPreview preview;
    preview.Show(m_view->AddObject("Graphics\\Models\\AcBf109\\AcBf109.ekf", "Graphics\\Models\\AcBf109\\Textures",
                                   nullptr),
                 m_view);
    preview.Turn(1.0f, kAircraftTurn);
    preview.Rock();
    // As near as the aircraft, standing still at that angle, stays whole
    // in the view.
    preview.FitCameraAsItStands(m_view);
    m_model = preview.GetModel();

    // Tabbed pages below: the files of the font folder and found servers.
    auto* tabsArea = new VoWindow(4, 222, 448, 72, VOWINDOWSTYLE_PLAIN, nullptr, me);
    tabsArea->SetFillColor(EkColorInt(0u));
    auto* tabs = new GadFolderGroup(0, 0, tabsArea->GetHandle(), this);
    auto* serversTab = new GadFolderButton("Servers", tabs);
    auto* servers = new GadFolder(tabs, serversTab);
    auto* filesTab = new GadFolderButton("Files", tabs);
    auto* files = new GadFolder(tabs, filesTab);
    auto* fileList = new GadFileListbox(0, 2, 438, 38, this, files->GetHandle());
    fileList->SetSortedAttach();
    fileList->ListFiles("Graphics\\Fonts", "typewriter*.fnt", 0, false, true, true);
    fileList->SelectFile(nullptr);
    auto* serverList = new GadServerList(0, 2, 438, 38, this, servers->GetHandle());
    serverList->SetDynamicScale(false);
    // No network here: a sample row shows what a found server looks like.
    NetServerInfo sample;
    std::snprintf(sample.address, sizeof sample.address, "127.0.0.1");
    std::snprintf(sample.gameName, sizeof sample.gameName, "Sample game");
    std::snprintf(sample.levelName, sizeof sample.levelName, "Kitchen");
    sample.players = 1;
    sample.maxPlayers = 8;
    sample.allowConnections = 1;
    serverList->AddServer(&sample);
    filesTab->SetState(true);

    auto* ok = new GadTextButton(80, 298, "Ok", nullptr, me, this);
    ok->RestrictWidth(100);
    m_okHandle = ok->GetHandle();
    auto* cancel = new GadTextButton(200, 298, "Cancel", nullptr, me, this);
    cancel->RestrictWidth(100);
    m_cancelHandle = cancel->GetHandle();

    m_status = new GadText("Ready.", 316, 306, nullptr, me);
    m_status->SetColor(EkColorInt(0xFFFFE08Au));
    // Up to the frame's inner edge: longer reports show their front.
    m_status->RestrictWidth(float(456 - 316 - 4));
}

GuiDemoDialog::~GuiDemoDialog() = default;

const char* GuiDemoDialog::GetStatus() const { return m_status->GetText(); }

void GuiDemoDialog::Status(const char* format, ...)
{
    // The gadgets report while the dialog is still being built.
    if (!m_status)
        return;
    char line[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    m_status->SetText(line);
}

bool GuiDemoDialog::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    switch (event->event) {
    case VOWINDOWEVENT_ON:
    case VOWINDOWEVENT_OFF:
        if (event->event == VOWINDOWEVENT_OFF && (event->handle == m_okHandle || event->handle == m_cancelHandle)) {
            Destroy();
            break;
        }
        if (event->data)
            Status("%s %s", static_cast<const char*>(event->data), event->event == VOWINDOWEVENT_ON ? "on" : "off");
        else
            Status("Button %s", event->event == VOWINDOWEVENT_ON ? "down" : "up");
        break;
    case VOWINDOWEVENT_DRAG:
        Status("Speed %.2f", double(*event->GetDragValue()));
        break;
    case VOWINDOWEVENT_ENTRY:
        if (m_list && event->handle == m_list->GetHandle() && event->data)
            if (auto* entry = dynamic_cast<GadText*>(static_cast<GadListboxEntry*>(event->data)))
                if (const char* text = entry->GetText())
                Status("Aircraft %s", text);
        break;
    case VOWINDOWEVENT_SERVER:
        Status("Server chosen");
        break;
    case VOWINDOWEVENT_FILE:
        if (auto* file = dynamic_cast<GadFileEntry*>(static_cast<GadListboxEntry*>(event->data)))
            if (file->GetFilename())
                Status("File %s", file->GetFilename());
        break;
    case VOWINDOWEVENT_IMAGE:
        if (auto* image = dynamic_cast<GadImage*>(static_cast<GadListboxEntry*>(event->data)))
            if (image->GetImage())
                Status("Image %s", image->GetImage());
        break;
    case VOWINDOWEVENT_ESCAPE:
        Destroy();
        break;
    case VOWINDOWEVENT_ENTER:
        if (m_name)
            Status("Name %s", m_name->GetText());
        break;
    default:
        break;
    }
    return true;
}

GuiDemoCommand::GuiDemoCommand(NfMain* main) : m_main(main)
{
    main->GetConsole()->AddCommand("gui_demo", this, 1, NFCMD_PLAIN);
}

GuiDemoCommand::~GuiDemoCommand()
{
    if (NfConsole* c = m_main->GetConsole())
        c->DelCommand("gui_demo");
}

bool GuiDemoCommand::ConsoleCommand(unsigned, int, char**, bool)
{
    m_main->ForceActiveWindow(new GuiDemoDialog(0, 0), true);
    return true;
}

} // namespace vorun
