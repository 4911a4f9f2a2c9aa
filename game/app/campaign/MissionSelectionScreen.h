#pragma once
#include "app/GameScreen.h"
#include "app/campaign/BriefingLayout.h"
#include "app/campaign/SelectionArea.h"
#include "app/menus/FrontFrame.h"

#include <memory>
#include <string>
#include <vector>

class GtScreen;
class GtTextureGroup;
class GtTextureReference;
class GtTiltedFont;
class NfMain;
class NfSample;
class NfSampleBank;
class VoChunkContainer;

// The campaign's front end: a selection page with the side's book, ten
// mission rows and the chosen mission's outline, and a briefing page with
// its text, objectives, aircraft and pictures, drawn by hand on picture
// backdrops. Starting a mission leaves its settings in console variables;
// the game program then starts the server and the single-player mode.
class MissionSelectionScreen : public GameScreen {
public:
    static constexpr int kMissions = 10;
    static constexpr int kTitleLength = 63;
    static constexpr const char* kBriefingFolder = "Game\\Missions\\Briefing";

    enum PAGE { kSelection, kBriefing };
    enum SIDE { kAxis = 0, kAllied = 1 };

    explicit MissionSelectionScreen(NfMain* main);
    ~MissionSelectionScreen() override;

    void Open();
    bool IsOpen() const { return m_open; }
    // Elapsed performance-counter ticks.
    void Update(float elapsed);

    bool IsShown() override { return m_open; }
    void Show(bool shown) override;
    void Input(InputEvent* event) override;
    void Step(float elapsed) override { Update(elapsed); }
    void Render(GtScreen* screen) override;

    PAGE GetPage() const { return m_page; }
    int GetSheet() const { return m_sheet; }
    int GetSide() const { return m_side; }
    int GetCurrentMission() const { return m_current; }
    int GetHighestMission() const { return m_highest; }
    const std::vector<SelectionArea>& GetAreas() const { return m_areas; }
    const std::string& GetTitle(int mission) const { return m_titles[mission].text; }
    // The area under the point on the current sheet, or null.
    const SelectionArea* AreaAt(EkCoord2d p) const;

    // The highest mission index (0 to 9) a pilot may choose on a side, from
    // the progress chunk (ALMI or AXMI) of the roster.
    static int HighestMission(VoChunkContainer* roster, int side);

private:
    struct Title {
        std::string text;
        float height = 0.0f;
        bool hasRow = false;
    };

    void BuildPage(PAGE page);
    void LayoutTitles();
    void LayoutOutline();
    void SwitchSide();
    void StartMission();
    void ChangeAircraft();
    void Close(bool start);
    void PlaySound(int position);
    void Press(EkCoord2d pointer);
    void Release(EkCoord2d pointer);
    void Hover(EkCoord2d pointer);
    void AddArea(int id, const float corners[8], int filter);
    void AddLinks(size_t first);
    std::string BriefingFile(int mission) const;
    BriefingText LayText(const std::string& text, float x, float y, float scale, float tilt, float width, int filter);
    void DrawText(const BriefingText& text);
    void DrawBackdrop(GtScreen* screen);
    void Blit(GtScreen* screen, const char* name, float x, float y);
    void DrawStroke(GtScreen* screen);
    const std::string& AircraftName();

    NfMain* m_main;
    FrontFrame m_frame;
    bool m_open = false;
    PAGE m_page = kSelection;
    int m_sheet = 0;
    bool m_closing = false;
    int m_side = kAllied;
    std::string m_sideName = "Allied";
    int m_current = 0;
    int m_highest = 0;
    Title m_titles[kMissions];
    std::vector<SelectionArea> m_areas;
    std::vector<BriefingLink> m_links;
    int m_shownPicture = -1;
    int m_highlighted = -1;
    int m_lastHover = -1;
    float m_strength = -1.0f;
    float m_phase = 0.0f;
    int m_pressed = -1;
    BriefingText m_name, m_text, m_text2, m_primary, m_secondary, m_outline, m_outline2;
    bool m_hasText2 = false, m_hasOutline2 = false;
    std::unique_ptr<GtTextureGroup> m_group;
    std::unique_ptr<GtTiltedFont> m_font;
    float m_lineHeight = 12.0f;
    NfSampleBank* m_samples = nullptr;
    std::vector<NfSample*> m_sounds;
    std::vector<GtTextureReference*> m_backdrop;
    std::string m_aircraftType, m_aircraftName;
};
