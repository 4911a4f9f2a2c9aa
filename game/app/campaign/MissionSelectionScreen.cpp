/*
 * Runs the mission selection and briefing pages as one screen with two page layouts. BuildPage
 * fills the list of clickable areas, the link list and the backdrop, and input and drawing then
 * work from those lists. A press stores the id of the area under the pointer, and the release acts
 * if it meets the same id. Choices leave the screen as console variables. Update fades the link
 * highlight, while Hover, called from both Input and Render, restarts and pulses it. Starting a
 * mission only marks the screen as closing; the next Render draws a last frame and closes it.
 */
#include "app/campaign/MissionSelectionScreen.h"

#include "app/ConsoleQuote.h"
#include "app/pilots/PilotRoster.h"

#include "ek/render/device/GtMaterial.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtTiltedFont.h"
#include "platform/input/KeyCodes.h"
#include "platform/sys/Clock.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/files/VoFiles.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/gui/screens/VoGuiScreens.h"

#include <cmath>
#include <cstdio>

namespace {

// Fixed areas of each page: id, then the corners in order.
struct FixedArea {
    int id;
    // Pairs of x and y in the 640 x 480 frame, from the top left corner clockwise: the book starts
    // at 59, 72.
    float corners[8];
};
const FixedArea kSelectionAreas[] = {
    {SelectionArea::kBook, {59, 72, 266, 30, 300, 170, 77, 217}},
    {SelectionArea::kBack, {24, 422, 83, 411, 86, 453, 26, 465}},
    {SelectionArea::kOk, {572, 421, 630, 434, 627, 476, 567, 462}},
};
const FixedArea kBriefingAreas[] = {
    {SelectionArea::kBack, {86, 424, 143, 430, 134, 472, 76, 463}},
    {SelectionArea::kOk, {459, 431, 516, 421, 524, 461, 468, 471}},
    {SelectionArea::kChange, {220, 428, 404, 424, 406, 464, 219, 470}},
};
const float kRowHighlightY[MissionSelectionScreen::kMissions] = {241, 254, 266, 277, 293, 305, 319, 333, 346, 359};
// PlaySound takes a position in this list, so the values of SOUND must follow its order.
const char* const kSounds[] = {"over", "selecting", "button_down", "selecting", "hidden"};

enum SOUND { kSoundChoose = 0, kSoundPage = 1 };

// The highlight's rates per tick of a 1 MHz counter.
constexpr float kStrengthFall = 2.5e-6f;
// A full pulse takes 2 pi / 8e-6, about 785000 ticks or 0.79 s; a strength of 1 fades to 0 in
// 400000 ticks or 0.4 s.
constexpr float kPhaseGrowth = 8e-6f;

// The longest aircraft type name SELA may carry into "playertype".
constexpr size_t kMaxTypeName = 63;

// The name is put into a console command, so quotes, backslashes and control characters are
// refused. Blanks and bytes from 0x80 up are accepted.
bool IsPlainTypeName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxTypeName)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '\'')
            return false;
    return true;
}

// A missing chunk reads as an empty text, so callers treat both alike. The text is copied into the
// result and can outlive the container.
std::string ReadChunkText(VoChunkContainer& file, const char* id)
{
    VoChunk* chunk = file.GetChunkByID(VoChunk::MakeID(id));
    return chunk ? std::string(chunk->ReadString()) : std::string();
}

} // namespace

MissionSelectionScreen::MissionSelectionScreen(NfMain* main) : m_main(main)
{
    // Opening comes first, so the 640 x 480 mode has been requested before the font and textures
    // are loaded.
    Open();
    if (GtTextureBank* bank = main->GetTextureBank()) {
        m_group.reset(new GtTextureGroup(bank));
        m_group->AddSearchPath("Graphics\\Frontend\\Cursors");
        m_group->AddSearchPath("Graphics\\Frontend\\MissionSelection");
        m_group->AddSearchPath("Graphics\\Frontend\\MissionBriefing");
        m_font.reset(new GtTiltedFont(bank, "Graphics\\Fonts"));
        m_font->Load("Graphics\\Fonts\\typewriter_small.fnt");
        // All line steps of the layout use this one height, measured on a string with a tall
        // letter and one that reaches below the line.
        m_lineHeight = float(m_font->GetStringHeight("Mj"));
    }
    if (NfSoundDevice* device = main->GetSoundDevice()) {
        m_samples = device->CreateSampleBank();
        if (m_samples) {
            m_samples->AddSearchPath("Sound\\Frontend");
            m_samples->AddSearchPath("Sound\\Ingame");
            // One entry is stored per name, whatever AddSample returns, so positions in m_sounds
            // match those in kSounds.
            for (const char* name : kSounds)
                m_sounds.push_back(m_samples->AddSample(name));
        }
    }
    VoChunkContainer* pilot = main->GetPilotChunks();
    // Any stored value other than kAxis counts as Allied.
    m_side = PilotRoster::ReadInt(pilot, "THRD", kAllied) == kAxis ? kAxis : kAllied;
    m_sideName = m_side == kAllied ? "Allied" : "Axis";
    m_current = 0;
    m_highest = HighestMission(pilot, m_side);
    // Needs the side name and the current mission set above, since the briefing file names are
    // built from them.
    BuildPage(kSelection);
}

MissionSelectionScreen::~MissionSelectionScreen()
{
    // The backdrop's texture references are let go before the group they were added through. The
    // sample bank is a plain pointer owned by this screen and has to be deleted by hand.
    m_backdrop.clear();
    m_font.reset();
    m_group.reset();
    delete m_samples;
}

int MissionSelectionScreen::HighestMission(VoChunkContainer* roster, int side)
{
    // The progress chunk holds the number of the last mission won, counted
    // from 1: the next one (its index) is open.
    const int won = PilotRoster::ReadInt(roster, side == kAllied ? "ALMI" : "AXMI", 0);
    // With 0 won, mission 0 is open; with 3 won, index 3, the fourth mission, is open; with all
    // ten won the result stays at 9.
    return won < 0 ? 0 : won > kMissions - 1 ? kMissions - 1 : won;
}

void MissionSelectionScreen::Open()
{
    NfConsole* console = m_main->GetConsole();
    // The mode is switched only when it differs, so opening the screen in the right mode causes no
    // mode change.
    if (console->GetValueVariable("screen_width") != 640 || console->GetValueVariable("screen_height") != 480)
        console->Execute("screen 640 480 0");
    console->Execute("cd_play 4");
    console->Execute("time_scale 1");
    // The screen is fetched after the mode command, so gamma and synch are set on the one in use
    // from then on.
    if (GtScreen* screen = m_main->GetScreen()) {
        screen->SetGamma(1.0f);
        screen->SetSynch(true);
    }
    m_open = true;
    m_main->ShowMouseCursor();
}

// Only hiding has an effect. Show(true) does not reopen a closed screen.
void MissionSelectionScreen::Show(bool shown)
{
    if (!shown && m_open)
        Close(false);
}

// Missions count from 0 here and from 1 in the file names: mission 0 of the Allied side gives
// "Allied1.brf".
std::string MissionSelectionScreen::BriefingFile(int mission) const
{
    return m_sideName + std::to_string(mission + 1) + ".brf";
}

// Lays out one text and also appends its links to m_links and their clickable areas to m_areas. A
// caller that wants the text alone has to take both back out, as LayoutTitles does.
BriefingText MissionSelectionScreen::LayText(const std::string& text, float x, float y, float scale, float tilt,
                                             float width, int filter)
{
    GtTiltedFont* font = m_font.get();
    BriefingLayout layout(
        [font](unsigned char c) -> float {
            // The link markers 30 and 31 and the bytes 1 to 7 take no room on the line. Without a
            // font all widths are 0 and nothing wraps.
            if (!font || c == 30 || c == 31 || (c >= 1 && c <= 7))
                return 0.0f;
            const GtFontChar* g = font->GetChar(c);
            // A character the font lacks still advances by the spacing plus 4 pixels.
            return float(g ? g->width + font->GetHSpace() : font->GetHSpace() + 4);
        },
        m_lineHeight);
    const size_t first = m_links.size();
    BriefingText laid = layout.Layout(text, EkCoord2d(x, y), scale, tilt, width, filter, &m_links);
    AddLinks(first);
    return laid;
}

// An area's id is kFirstLink plus the link's index in m_links, and Hover, Release and Render turn
// it back into that index. Removing a link from the middle of the list would make the later ids
// point at the wrong links.
void MissionSelectionScreen::AddLinks(size_t first)
{
    for (size_t n = first; n < m_links.size(); ++n) {
        const BriefingLink& link = m_links[n];
        SelectionArea area;
        for (int k = 0; k < 4; ++k)
            area.corner[k] = link.corner[k];
        area.id = SelectionArea::kFirstLink + int(n);
        area.filter = link.filter;
        area.kind = link.kind;
        if (m_group && !link.picture.empty())
            area.picture = m_group->AddTexture(link.picture.c_str(), true, false);
        m_areas.push_back(area);
    }
}

void MissionSelectionScreen::AddArea(int id, const float c[8], int filter)
{
    SelectionArea area;
    for (int k = 0; k < 4; ++k)
        area.corner[k] = EkCoord2d(c[2 * k], c[2 * k + 1]);
    area.id = id;
    area.filter = filter;
    m_areas.push_back(area);
}

// Reads the title of each mission of the side and adds a clickable row for it. A mission whose
// briefing file cannot be read keeps an empty title and gets no row, so it cannot be chosen with
// the mouse.
void MissionSelectionScreen::LayoutTitles()
{
    // The rows are as wide as the longest label; 60 pixels stand in when there is no font.
    const float W = m_font ? float(m_font->GetStringWidth("Mission 10")) : 60.0f;
    for (int i = 1; i <= kMissions; ++i) {
        Title& title = m_titles[i - 1];
        title = Title();
        VoChunkContainer file;
        if (!file.Read((std::string(kBriefingFolder) + "\\" + m_sideName + std::to_string(i) + ".brf").c_str()))
            continue;
        // LayText adds one area per link, so the growth of m_links also tells how many areas to
        // drop from the end of m_areas.
        const size_t linksBefore = m_links.size();
        const BriefingText laid = LayText(ReadChunkText(file, "NAME"), 373, 108, 1.5f, 0.2f, 210, -1);
        // A title's links are not the page's.
        m_areas.resize(m_areas.size() - (m_links.size() - linksBefore));
        m_links.resize(linksBefore);
        title.text = laid.display.substr(0, size_t(kTitleLength));
        // Measured from the y of 108 at which the title was laid; the texts below the title are
        // moved down by this height.
        title.height = laid.end.y - 108.0f;
        title.hasRow = true;
        // Each row lies 13.2 pixels lower and one pixel further left than the one before. Row 3 (r
        // = 2) has its top left corner at 187, 275.4. The factors 0.75 and 0.03 are the scale and
        // tilt with which Render prints the labels.
        const float r = float(i - 1);
        const float c[8] = {189 - r,
                            249 + 13.2f * r,
                            189 - r + 0.75f * W,
                            249 + 13.2f * r + 0.03f * W,
                            188 - r + 0.75f * W,
                            249 + 13.2f * (r + 1) + 0.03f * W,
                            188 - r,
                            249 + 13.2f * (r + 1)};
        AddArea(SelectionArea::kFirstRow + i - 1, c, -1);
    }
}

// Replaces the outline of the current mission and leaves the rows and fixed areas alone. The areas
// are walked from the back, so erasing one does not shift those still to be checked.
void MissionSelectionScreen::LayoutOutline()
{
    // The outline's links are the page's links: drop the old ones.
    for (size_t i = m_areas.size(); i-- > 0;)
        if (m_areas[i].id >= SelectionArea::kFirstLink && m_areas[i].id < SelectionArea::kFirstRow)
            m_areas.erase(m_areas.begin() + long(i));
    // Emptied together with the link areas, so the new links are numbered from 0 again.
    m_links.clear();
    VoChunkContainer file;
    file.Read((std::string(kBriefingFolder) + "\\" + BriefingFile(m_current)).c_str());
    const float h = m_titles[m_current].height;
    // The outline follows the slanted title down and to the left: a title height of 24 puts it at
    // 371, 132, and 48 at 368.6, 156.
    m_outline = LayText(ReadChunkText(file, "OUTL"), 371 - (0.1f * h - 2.4f), 108 + h, 0.9908f, 0.1356f, 210, 0);
    const std::string second = ReadChunkText(file, "OUT2");
    m_hasOutline2 = !second.empty();
    // The second sheet is laid out even when its text is empty; that adds no links, and
    // m_hasOutline2 keeps it from being drawn.
    m_outline2 = LayText(second, 351, 98, 1.0f, 0.03f, 210, 1);
    m_shownPicture = m_links.empty() ? -1 : 0;
}

// Rebuilds everything a page consists of. The briefing page uses the title heights left by the
// selection page, so the selection page must have been built for the same side before it; the
// constructor and SwitchSide see to that.
void MissionSelectionScreen::BuildPage(PAGE page)
{
    m_areas.clear();
    m_links.clear();
    m_backdrop.clear();
    // These hold ids and indexes into the lists just emptied, so they must not survive into the
    // new page.
    m_pressed = -1;
    m_highlighted = -1;
    m_lastHover = -1;
    m_strength = -1.0f;
    m_sheet = 0;
    m_page = page;
    if (page == kSelection) {
        // The titles come first because the outline's position depends on the current title's
        // height.
        LayoutTitles();
        LayoutOutline();
        for (const FixedArea& a : kSelectionAreas)
            AddArea(a.id, a.corners, -1);
    } else {
        VoChunkContainer file;
        file.Read((std::string(kBriefingFolder) + "\\" + BriefingFile(m_current)).c_str());
        m_name = LayText(ReadChunkText(file, "NAME"), 89, 112, 1.5f, 0.0075f, 220, 0);
        const float h = m_titles[m_current].height;
        m_text = LayText(ReadChunkText(file, "TEXT"), 89, 121 + h, 1.0f, 0.01f, 220, 0);
        const std::string second = ReadChunkText(file, "TXT2");
        m_hasText2 = !second.empty();
        m_text2 = LayText(second, 96, 102, 1.0f, 0.04f, 220, 1);
        // Objectives carry filter -1: they and their links belong to both sheets.
        m_primary = LayText(ReadChunkText(file, "PRIM"), 343, 232, 1.0f, 0.02f, 220, -1);
        m_secondary = LayText(ReadChunkText(file, "SCND"), 343, 302, 1.0f, 0.02f, 220, -1);
        // Moved after the layout: the text is printed one pixel higher, while its link areas stay
        // where they were laid out.
        m_secondary.origin = EkCoord2d(343, 301);
        // The briefing's own aircraft type is set again on every visit to this page and replaces a
        // type chosen earlier.
        const std::string type = ReadChunkText(file, "SELA");
        if (IsPlainTypeName(type))
            m_main->GetConsole()->Execute("set playertype %s", ConsoleQuote(type.c_str()).c_str());
        else if (!type.empty())
            m_main->Write("Briefing %s: the aircraft \"%.63s\" is no type name\n", BriefingFile(m_current).c_str(),
                          type.c_str());
        for (const FixedArea& a : kBriefingAreas)
            AddArea(a.id, a.corners, -1);
        // The first link is the one shown at the start; -1 means the page has no links.
        m_shownPicture = m_links.empty() ? -1 : 0;
    }
    const char* prefix = page == kSelection ? "mission_sel_" : "mission_brief_";
    // The count also tells DrawBackdrop which page it draws: up to 6 tiles means the briefing
    // grid.
    const int count = page == kSelection ? 18 : 6;
    if (m_group) {
        char name[64];
        for (int n = 1; n <= count; ++n) {
            std::snprintf(name, sizeof name, "%s%02d", prefix, n);
            m_backdrop.push_back(m_group->AddTexture(name, true, false));
        }
    }
}

// Both sides keep their own progress, so the highest open mission is read again and the selection
// returns to the first mission. The pilot's stored side is not changed here.
void MissionSelectionScreen::SwitchSide()
{
    m_side = m_side == kAllied ? kAxis : kAllied;
    m_sideName = m_side == kAllied ? "Allied" : "Axis";
    m_current = 0;
    m_highest = HighestMission(m_main->GetPilotChunks(), m_side);
    BuildPage(kSelection);
}

// Hands the choice over in console variables. The number counts from 0 but the names from 1: for
// the third Allied mission mission_number is 2, the mission "AlliedMission3" and the briefing file
// "Allied3.brf".
void MissionSelectionScreen::StartMission()
{
    NfConsole* console = m_main->GetConsole();
    const std::string briefing = std::string(kBriefingFolder) + "\\" + BriefingFile(m_current);
    console->Execute("set briefing %s", ConsoleQuote(briefing.c_str()).c_str());
    console->Execute("set mission_thread %s", m_sideName.c_str());
    console->Execute("set mission_number %d", m_current);
    console->Execute("set mission %sMission%d", m_sideName.c_str(), m_current + 1);
    console->Execute("set force_mission true");
    // The screen stays open until Render has drawn once more; until then Input ignores events, so
    // a second click cannot start the mission again.
    m_closing = true;
}

void MissionSelectionScreen::ChangeAircraft()
{
    NfDatabase* database = m_main->GetDatabase();
    if (!database)
        return;
    auto* choose = new GuiChooseModel();
    // Passing null asks for the first type, and a null result ends the walk.
    for (NfType* type = database->GetNextType(nullptr); type; type = database->GetNextType(type))
        choose->AddAircraft(type->GetName());
    choose->SelectAircraft();
    // The window is handed to the framework and no pointer to it is kept here.
    m_main->ForceActiveWindow(choose, true);
}

void MissionSelectionScreen::Close(bool start)
{
    // Leaving without a mission takes back the side that was set on the way to the briefing.
    if (!start)
        m_main->GetConsole()->Execute("set playerairforce none");
    m_open = false;
}

// Does nothing for a position without a sample, which includes all positions when there is no
// sound device.
void MissionSelectionScreen::PlaySound(int position)
{
    if (position < 0 || size_t(position) >= m_sounds.size() || !m_sounds[size_t(position)])
        return;
    NfSample* sample = m_sounds[size_t(position)];
    NfSound::Play(sample->GetSoundByHandle(sample->CreateSound(false)), false);
}

// The first matching area in list order wins where areas overlap. The result points into m_areas
// and is invalid as soon as that list changes.
const SelectionArea* MissionSelectionScreen::AreaAt(EkCoord2d p) const
{
    for (const SelectionArea& area : m_areas)
        if (area.OnSheet(m_sheet) && area.Contains(p))
            return &area;
    return nullptr;
}

void MissionSelectionScreen::Update(float elapsed)
{
    // The rates are per tick of a 1 MHz counter; the program counts in its
    // own.
    const double frequency = double(pl::PerfFrequency());
    // At a 10 MHz counter, an elapsed count of 160000 becomes 16000 ticks. A frequency of 0 leaves
    // the count unconverted.
    const float ticks = frequency > 0 ? float(double(elapsed) * 1e6 / frequency) : elapsed;
    if (m_strength > 0.0f) {
        m_strength -= kStrengthFall * ticks;
        if (m_strength < 0.0f)
            m_strength = 0.0f;
    }
    m_phase += kPhaseGrowth * ticks;
}

void MissionSelectionScreen::Hover(EkCoord2d pointer)
{
    const SelectionArea* area = AreaAt(pointer);
    const int id = area ? area->id : -1;
    const bool link = area && id >= SelectionArea::kFirstLink && id < SelectionArea::kFirstRow;
    // On the briefing page a clicked link starts at strength 1 and keeps its highlight until it
    // has faded below 0.3, about 0.28 s later. Only then may another link under the pointer take
    // over.
    if (link && (m_page == kSelection || m_strength < 0.3f)) {
        m_highlighted = id - SelectionArea::kFirstLink;
        // The pulse restarts when the pointer enters another area; while it stays, the phase runs
        // on.
        if (id != m_lastHover)
            m_phase = 0.0f;
        // Swings between 0 and 0.4. After the pointer leaves, Update lets the last value fade to
        // 0.
        m_strength = 0.2f * (1.0f - std::cos(m_phase));
    }
    m_lastHover = id;
}

void MissionSelectionScreen::Press(EkCoord2d pointer)
{
    const SelectionArea* area = AreaAt(pointer);
    // An id is stored rather than a pointer, because choosing a row below rebuilds part of m_areas
    // before the release comes.
    m_pressed = area ? area->id : -1;
    // Rows act on the press, everything else on the release. The test relies on the row ids being
    // the highest range.
    if (m_page != kSelection || !area || area->id < SelectionArea::kFirstRow)
        return;
    const int row = area->id - SelectionArea::kFirstRow;
    // Missions beyond the highest open one are ignored, and so is the row already chosen.
    if (row == m_current || row > m_highest)
        return;
    PlaySound(kSoundChoose);
    m_current = row;
    m_sheet = 0;
    LayoutOutline();
}

void MissionSelectionScreen::Release(EkCoord2d pointer)
{
    const SelectionArea* area = AreaAt(pointer);
    // Sliding off a button before letting go cancels the click.
    if (!area || area->id != m_pressed)
        return;
    // Copied out of the area, since the page changes below rebuild m_areas and leave the pointer
    // invalid.
    const int id = area->id;
    m_pressed = -1;
    if (id >= SelectionArea::kFirstLink && id < SelectionArea::kFirstRow) {
        const int link = id - SelectionArea::kFirstLink;
        const BriefingLink::KIND kind = area->kind;
        // Page links turn the sheet on either page; picture links change the shown picture on the
        // briefing page alone.
        if (kind == BriefingLink::kPrevPage)
            m_sheet = 0;
        else if (kind == BriefingLink::kNextPage)
            m_sheet = 1;
        else if (m_page == kBriefing) {
            m_shownPicture = link;
            // At strength 1 the stroke is still invisible: it flashes up as the strength falls and
            // then fades out.
            m_strength = 1.0f;
        }
        PlaySound(kSoundChoose);
        m_highlighted = link;
        return;
    }
    if (m_page == kSelection) {
        switch (id) {
        case SelectionArea::kBack: Close(false); break;
        case SelectionArea::kOk:
            m_main->GetConsole()->Execute("set playerairforce %s", m_sideName.c_str());
            PlaySound(kSoundPage);
            BuildPage(kBriefing);
            break;
        case SelectionArea::kBook:
            m_sheet = 0;
            SwitchSide();
            break;
        default: break;
        }
    } else {
        switch (id) {
        case SelectionArea::kBack:
            PlaySound(kSoundPage);
            BuildPage(kSelection);
            break;
        case SelectionArea::kOk: StartMission(); break;
        case SelectionArea::kChange:
            PlaySound(kSoundPage);
            ChangeAircraft();
            break;
        default: break;
        }
    }
}

void MissionSelectionScreen::Input(InputEvent* event)
{
    if (!m_open || m_closing)
        return;
    const EkCoord2d pointer = FrontFrame::Pointer(m_main);
    switch (event->kind) {
    case INPUT_KEY_DOWN:
        // The keys follow the buttons: Escape is Back and Enter is OK. Left and right both do what
        // the book does, as there are just two sides to swap.
        if (event->code == pl::key::Escape) {
            if (m_page == kSelection) {
                Close(false);
            } else {
                PlaySound(kSoundPage);
                BuildPage(kSelection);
            }
        } else if (event->code == pl::key::Enter) {
            if (m_page == kSelection) {
                m_main->GetConsole()->Execute("set playerairforce %s", m_sideName.c_str());
                PlaySound(kSoundPage);
                BuildPage(kBriefing);
            } else {
                StartMission();
            }
        } else if ((event->code == pl::key::Left || event->code == pl::key::Right) && m_page == kSelection) {
            SwitchSide();
        }
        break;
    case INPUT_MOUSE_DOWN:
        // Code 0 is the one mouse button that works the areas.
        if (event->code == 0)
            Press(pointer);
        break;
    case INPUT_MOUSE_UP:
        if (event->code == 0)
            Release(pointer);
        break;
    default: break;
    }
    // Done last, because the event may have built another page, and the highlight has to follow
    // the new areas.
    Hover(pointer);
}

void MissionSelectionScreen::Blit(GtScreen* screen, const char* name, float x, float y)
{
    if (!m_group)
        return;
    // Shared with the group's earlier lookups: the texture loads once.
    if (GtTexture* t = GtTextureReference::GetTexture(m_group->AddTexture(name, true, false)))
        screen->Blit(t, x, y);
}

void MissionSelectionScreen::DrawBackdrop(GtScreen* screen)
{
    // The screen is the 640 x 480 frame, scaled as a whole where the mode is larger.
    auto draw = [&](size_t index, float x, float y, float w, float h) {
        // A tile that is not listed or has no texture is skipped, and the rest of the backdrop is
        // still drawn.
        if (index < m_backdrop.size())
            if (GtTexture* t = GtTextureReference::GetTexture(m_backdrop[index]))
                screen->BlitStretch(t, x, y, w, h);
    };
    // Three columns of 256, 256 and 128 and two rows of 256 and 224 fill 640 x 480. An empty list
    // also ends up here and draws nothing.
    if (m_backdrop.size() <= 6) {
        static const float kCols[3] = {256, 256, 128}, kRows[2] = {256, 224};
        size_t k = 0;
        for (float y = 0, r = 0; r < 2; y += kRows[int(r)], ++r)
            for (float x = 0, c = 0; c < 3; x += kCols[int(c)], ++c)
                draw(k++, x, y, kCols[int(c)], kRows[int(r)]);
        return;
    }
    // The selection page uses a 4 x 4 grid; the widths add up to 640 and the heights to 480.
    static const float kCols[4] = {64, 256, 256, 64}, kRows[4] = {256, 128, 64, 32};
    size_t k = 0;
    float y = 0;
    for (int r = 0; r < 4; y += kRows[r], ++r) {
        float x = 0;
        for (int c = 0; c < 4; x += kCols[c], ++c, ++k) {
            // The second tile of the top row depends on the side: for the Allied side the
            // seventeenth texture takes its place.
            const size_t index = (k == 1 && m_page == kSelection && m_side == kAllied) ? 16 : k;
            draw(index, x, y, kCols[c], kRows[r]);
        }
    }
}

void MissionSelectionScreen::DrawText(const BriefingText& text)
{
    if (!m_font || text.display.empty())
        return;
    m_font->SetColor(EkColorInt(0xff000000u));
    m_font->Print(text.origin, text.scale, text.tilt, text.display.c_str());
}

// Draws a soft stroke under the highlighted link, made of two thin triangles that fade to nothing
// away from the link's lower edge.
void MissionSelectionScreen::DrawStroke(GtScreen* screen)
{
    if (m_highlighted < 0 || size_t(m_highlighted) >= m_links.size() || m_strength <= 0.0f)
        return;
    const BriefingLink& link = m_links[size_t(m_highlighted)];
    if (link.filter != -1 && link.filter != m_sheet)
        return;
    // Corners 0 and 3 are the lower ends of the link; the stroke reaches one pixel beyond them on
    // both sides.
    const EkCoord2d a(link.corner[0].x - 1.0f, link.corner[0].y), b(link.corner[3].x + 1.0f, link.corner[3].y);
    const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
    // A link without length has no direction, and the division below would fail.
    if (length <= 0.0f)
        return;
    // At right angles to the edge, 2.75 pixels long. One triangle takes it upwards at the start,
    // the other downwards at the end.
    const EkCoord2d n(-dy / length * 2.75f, dx / length * 2.75f);
    const float s = m_strength;
    // Zero at strengths 0 and 1, with a peak of about 0.77 near 0.67. A hovered link, which
    // reaches at most 0.4, gets no further than about 0.56.
    const float alpha = std::fmin(1.0f, std::fmax(0.0f, 1.43f * (s - std::pow(s, 5.0f))));
    auto vertex = [](float x, float y, float r, float g, float bl, float al) {
        GtVertex v;
        v.x = x, v.y = y, v.z = 1.0f, v.w = 1.0f;
        v.r = v.rw = r, v.g = v.gw = g, v.b = v.bw = bl, v.a = v.aw = al;
        v.tex1 = v.tex2 = v.tex3 = GtTexCoord{0.0f, 0.0f, 0.0f, 0.0f};
        return v;
    };
    const GtVertex va = vertex(a.x, a.y, 1.0f, 1.0f, 0.8118f, alpha);
    const GtVertex vb = vertex(b.x, b.y, 1.0f, 1.0f, 0.8118f, alpha);
    const GtVertex van = vertex(a.x - n.x, a.y - n.y, 0, 0, 0, 0);
    const GtVertex vbn = vertex(b.x + n.x, b.y + n.y, 0, 0, 0, 0);
    // The triangles go to the driver unclipped: a link laid out beyond the
    // screen's edge draws no stroke.
    for (const GtVertex* v : {&va, &vb, &van, &vbn})
        if (!(v->x >= 0.0f && v->y >= 0.0f && v->x < screen->fwidth && v->y < screen->fheight))
            return;
    GtMaterial material;
    material.gouraud = 1;
    material.fog = 1;
    material.alpha = GT_ALPHA_BLEND;
    screen->SetRenderState(GT_RS_ZWRITE);
    screen->SetMaterial(&material);
    screen->RenderTriangle(va, vb, van);
    screen->RenderTriangle(va, vbn, vb);
}

const std::string& MissionSelectionScreen::AircraftName()
{
    const char* type = m_main->GetConsole()->GetStringVariable("playertype");
    const std::string now = type ? type : "";
    // The object file is read only when the type changes. An empty name from a missing file is
    // remembered too, so the read is not repeated every frame.
    if (now == m_aircraftType)
        return m_aircraftName;
    m_aircraftType = now;
    m_aircraftName.clear();
    if (now.empty())
        return m_aircraftName;
    VoChunkContainer object;
    if (object.Read(("game\\objects\\aircrafts\\" + now + ".object").c_str()))
        m_aircraftName = ReadChunkText(object, "NAME").substr(0, 256);
    return m_aircraftName;
}

void MissionSelectionScreen::Render(GtScreen* target)
{
    GtScreen* screen = m_frame.Aim(target);
    if (!m_open || !screen)
        return;
    // The flags change now but the rest of the method still runs, so the page is drawn once more
    // and the next call returns early.
    if (m_closing) {
        m_closing = false;
        m_open = false;
    }
    // Set before any text is printed, as the target may differ from one frame to the next.
    if (m_font)
        m_font->SetScreen(screen);
    const EkCoord2d pointer = FrontFrame::Pointer(m_main);
    // Repeated each frame, because the pulse follows m_phase even while no input arrives.
    Hover(pointer);
    const SelectionArea* hover = AreaAt(pointer);
    const int hid = hover ? hover->id : -1;
    DrawBackdrop(screen);
    if (m_page == kSelection) {
        if (m_sheet == 1) {
            static const float kPaper[6][2] = {{293, 0}, {549, 0}, {293, 256}, {549, 256}, {293, 384}, {549, 384}};
            for (int k = 0; k < 6; ++k)
                Blit(screen, ("paper2_" + std::to_string(k + 1) + "_s").c_str(), kPaper[k][0], kPaper[k][1]);
        }
        if (hid == SelectionArea::kBack)
            Blit(screen, "back_hilight_s", 23, 409);
        else if (hid == SelectionArea::kOk)
            Blit(screen, m_sheet == 0 ? "OK_hilight_s" : "OK_2_hilight_s", 567, 416);
        else if (hid == SelectionArea::kBook)
            Blit(screen, m_side == kAxis ? "book_hilight_axis" : "book_hilight_allies", 64, 0);
        else if (hid >= SelectionArea::kFirstRow && hid < SelectionArea::kFirstRow + kMissions) {
            const int i = hid - SelectionArea::kFirstRow;
            char name[24];
            std::snprintf(name, sizeof name, "row%02d", i + 1);
            Blit(screen, name, float(160 - 2 * i), kRowHighlightY[i]);
        }
        if (m_font) {
            for (int i = 0; i < kMissions; ++i) {
                m_font->SetColor(EkColorInt(0xff000000u));
                char row[24];
                std::snprintf(row, sizeof row, "Mission %d", i + 1);
                // Print returns where the label ended, and the marker is set there, whatever the
                // width of the number.
                const EkCoord2d pen = m_font->Print(EkCoord2d(float(189 - i), 253 + 13.2f * float(i)), 0.75f, 0.03f, row);
                const char marker[] = "  \xA4";
                if (i == m_current) {
                    m_font->SetColor(EkColorInt(0xffff3f3fu));
                    m_font->Print(pen, 0.75f, 0.03f, marker);
                    // The second print, one pixel lower, makes the marker of the current mission
                    // heavier.
                    m_font->Print(EkCoord2d(pen.x, pen.y + 1.0f), 0.75f, 0.03f, marker);
                } else if (i <= m_highest) {
                    // Open missions get a fainter marker; rows past m_highest get none.
                    m_font->SetColor(EkColorInt(0xbf000000u));
                    m_font->Print(pen, 0.75f, 0.03f, marker);
                }
            }
            m_font->SetColor(EkColorInt(0xff000000u));
            if (m_sheet == 0) {
                m_font->Print(EkCoord2d(373, 108), 1.5f, 0.2f, m_titles[m_current].text.c_str());
                DrawText(m_outline);
            } else if (m_hasOutline2) {
                DrawText(m_outline2);
            }
        }
        DrawStroke(screen);
        return;
    }
    if (m_sheet == 1) {
        static const float kPaper[6][2] = {{34, 0}, {290, 0}, {34, 256}, {290, 256}, {34, 384}, {290, 384}};
        for (int k = 0; k < 6; ++k)
            Blit(screen, ("paper2_" + std::to_string(k + 1) + "_b").c_str(), kPaper[k][0], kPaper[k][1]);
    }
    // While a window such as the aircraft choice is active, button highlights and the link stroke
    // are left out, since the page behind it is not being used.
    const bool guiActive = m_main->GetActiveWindow() != nullptr;
    if (!guiActive) {
        if (hid == SelectionArea::kBack)
            Blit(screen, m_sheet == 0 ? "back_hilight_b" : "back_2_hilight_b", 78, 416);
        else if (hid == SelectionArea::kOk)
            Blit(screen, "ok_hilight_b", 460, 416);
        else if (hid == SelectionArea::kChange) {
            // The highlight consists of two pictures side by side, the second starting 128 pixels
            // to the right of the first.
            Blit(screen, m_sheet == 0 ? "change_hilight_1" : "change_hilight_1_2", 217, 416);
            Blit(screen, "change_hilight_2", 345, 416);
        }
    }
    if (m_sheet == 0) {
        DrawText(m_name);
        DrawText(m_text);
    } else if (m_hasText2) {
        DrawText(m_text2);
    }
    DrawText(m_primary);
    DrawText(m_secondary);
    if (m_font) {
        m_font->SetColor(EkColorInt(0xff000000u));
        // Looked up each frame, so a newly chosen type shows in the next frame without building
        // the page again.
        m_font->Print(EkCoord2d(342, 372), 1.0f, 0.02f, AircraftName().c_str());
    }
    if (m_shownPicture >= 0 && size_t(m_shownPicture) < m_links.size()) {
        // The picture is found by id because m_areas also holds the fixed areas. The sheet is not
        // checked, so a picture stays in view when the sheet is turned.
        const int id = SelectionArea::kFirstLink + m_shownPicture;
        for (const SelectionArea& area : m_areas)
            if (area.id == id)
                if (GtTexture* t = GtTextureReference::GetTexture(area.picture))
                    screen->Blit(t, 350, 65);
    }
    if (!guiActive)
        DrawStroke(screen);
}
