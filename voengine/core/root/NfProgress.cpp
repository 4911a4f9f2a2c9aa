/*
 * Draws the loading picture and its bar while a long operation keeps the main loop from running.
 * All state sits in the one global g_screen: ProgressInit fills it, ProgressRange and
 * ProgressUpdate change the numbers, and DrawLoadingScreen reads them back. An update links a
 * temporary object into the root's render heap and has the console run one frame, in which that
 * object calls DrawLoadingScreen. ProgressInit has to come first, since updates and picture
 * loading do nothing without the root it stores.
 */
#include "voengine/core/root/NfProgress.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtLayoutScreen.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "platform/sys/Random.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/render/NfRenderHeap.h"
#include "voengine/core/root/NfUnsyncedFrame.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kTiles = 12;
constexpr int kSets = 25;
const char* const kFontFile = "system12.fnt";
const char* const kFontFolder = "Graphics\\Fonts";

struct LoadingScreen {
    NfMain* main = nullptr;
    bool suppressed = true;
    int set = 0;
    GtTextureGroup* group = nullptr;
    GtTextureReference* tiles[kTiles] = {};
    GtFont* font = nullptr;
    int start = 0;
    int end = 100;
    int percent = 0;
    // Also what ProgressUpdate compares new text with, to skip frames that would look the same.
    char status[256] = {};
    // ProgressInit calls not yet ended by ProgressExit.
    int nesting = 0;
    // The picture and the bar are laid out on the 640 x 480 frame, drawn
    // scaled and centred on a screen of any mode.
    GtLayoutScreen frame{nfprogress::kFrameWidth, nfprogress::kFrameHeight};
};

LoadingScreen g_screen;

// The temporary object of one update.
class LoadingScreenObject : public NfRenderObject {
public:
    void Render(GtScreen* screen) override { nfprogress::DrawLoadingScreen(screen); }
};

// Leaves null pointers behind, so it can run on an empty or half-filled array and the slots can be
// loaded again.
void ForgetTiles(GtTextureReference** tiles)
{
    for (int k = 0; k < kTiles; ++k) {
        delete tiles[k];
        tiles[k] = nullptr;
    }
}

// Drops everything whatever the nesting count is. The tile references go before the group that
// made them. Range, percentage, text and the suppressed flag stay as they were; ProgressInit
// resets the first three.
void ReleaseLoadingScreen()
{
    delete g_screen.font;
    g_screen.font = nullptr;
    g_screen.main = nullptr;
    ForgetTiles(g_screen.tiles);
    delete g_screen.group;
    g_screen.group = nullptr;
    g_screen.nesting = 0;
}

} // namespace

// The caller owns the font and deletes it.
GtFont* nfprogress::LoadFont(NfMain* main)
{
    auto* font = new GtFont(main->GetTextureBank(), kFontFolder);
    char path[256];
    std::snprintf(path, sizeof path, "%s\\%s", kFontFolder, kFontFile);
    font->Load(path);
    return font;
}

void SuppressProgress(bool on) { g_screen.suppressed = on; }

bool IsProgressSuppressed() { return g_screen.suppressed; }

void ProgressInit(NfMain* main, const char* name)
{
    if (!main)
        return;
    // Stored before the picture is loaded, because ProgressLoadBackground takes the root from
    // here.
    g_screen.main = main;
    // The font doubles as the sign that the screen is loaded, so a nested call keeps the outer
    // picture and its name argument has no effect.
    if (!g_screen.font) {
        ProgressLoadBackground(pl::Rand() % kSets + 1, name);
        g_screen.font = nfprogress::LoadFont(main);
    }
    ++g_screen.nesting;
    g_screen.start = 0;
    g_screen.end = 100;
    g_screen.percent = 0;
    g_screen.status[0] = '\0';
}

void ProgressLoadBackground(int set, const char* name)
{
    NfMain* main = g_screen.main;
    if (!main)
        return;
    if (!g_screen.group) {
        g_screen.group = new GtTextureGroup(main->GetTextureBank());
        g_screen.group->AddSearchPath("graphics\\frontend\\loadingscreen");
    }
    g_screen.set = set;
    // The old picture is released before the new one loads; the fallback call below also clears
    // the tiles a failed set had already loaded.
    ForgetTiles(g_screen.tiles);
    for (int k = 1; k <= kTiles; ++k) {
        char tile[256];
        if (name)
            std::snprintf(tile, sizeof tile, "%s_%d", name, k);
        else
            std::snprintf(tile, sizeof tile, "load%d_%d", set, k);
        g_screen.tiles[k - 1] = g_screen.group->AddTexture(tile, false, false);
        // The test for set 1 ends the recursion: the fallback runs at most once, and a tile
        // missing from set 1 just stays null.
        if (!g_screen.tiles[k - 1] && set != 1) {
            main->Write("Progress error: Couldn't load '%s' -- falling back to screen 1.\n", tile);
            ProgressLoadBackground(1, nullptr);
            return;
        }
    }
}

void ProgressRange(int start, int end)
{
    if (0 <= start && start < end && end <= 100) {
        g_screen.start = start;
        g_screen.end = end;
    }
}

void ProgressUpdate(int percent, const char* text)
{
    if (!text)
        text = "";
    NfMain* main = g_screen.main;
    // ProgressInit leaves 0 and an empty text, so ProgressUpdate(0, "") straight after it draws no
    // frame.
    if (!main || (percent == g_screen.percent && std::strcmp(text, g_screen.status) == 0))
        return;
    // The object lives on the stack, so it must be off the heap's list before this function
    // returns.
    LoadingScreenObject object;
    main->GetRenderHeap()->Link(&object, RENDER_LAYER_2);
    // Text and percentage are stored before the frame runs, as the drawing reads them from
    // g_screen.
    std::snprintf(g_screen.status, sizeof g_screen.status, "%s", text);
    g_screen.percent = percent;
    NfUnsyncedFrame unsynced(main);
    main->GetConsole()->Execute("invoke_update");
    main->GetRenderHeap()->Unlink(&object);
}

void ProgressUpdatef(int percent, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // A longer text is cut to 255 characters.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ProgressUpdate(percent, text);
}

void ProgressExit()
{
    if (g_screen.nesting > 1) {
        // An inner user is done; the outer one still draws with the picture
        // and the font.
        --g_screen.nesting;
        return;
    }
    ReleaseLoadingScreen();
}

namespace nfprogress {

// Three columns, with k counted from 1: tile 5 gives (4 % 3) * 256 = 256, the middle column.
int TileX(int k) { return ((k - 1) % 3) * 256; }

int TileY(int k)
{
    // The rows get lower towards the bottom: 256, 128 and 64 pixels, and the last has 32 left up
    // to 480. Tile 5 is in row 4 / 3 = 1, at 256.
    static const int kRows[4] = {0, 256, 384, 448};
    return kRows[((k - 1) / 3) & 3];
}

// Maps the percentage into the range, then to pixels at 3.94 each, so 100 fills the 394 pixels of
// the black trough. Range 50 to 100 at 50 percent gives (50 + 25) * 3.94 = 295.5. The percentage
// isn't clamped here.
float BarWidth(int start, int end, int percent)
{
    return (float(start) + float(end - start) * 0.01f * float(percent)) * 3.94f;
}

int GetStart() { return g_screen.start; }
int GetEnd() { return g_screen.end; }
int GetPercent() { return g_screen.percent; }
const char* GetStatus() { return g_screen.status; }
int GetSet() { return g_screen.set; }
int GetNesting() { return g_screen.nesting; }
bool HasTile(int k) { return k >= 1 && k <= kTiles && g_screen.tiles[k - 1]; }

void DrawLoadingScreen(GtScreen* target)
{
    if (g_screen.suppressed || !target)
        return;
    GtScreen* screen = g_screen.frame.Aim(target);
    if (g_screen.font)
        g_screen.font->SetScreen(screen);
    // The trough comes first, the filled part over it, and the picture's tiles last, over both.
    screen->Fill(EkColorInt(0u), 52.0f, 427.0f, 394.0f, 9.0f, GT_ALPHA_NONE);
    screen->Fill(EkColorInt(0x0041B428u), 52.0f, 427.0f, BarWidth(g_screen.start, g_screen.end, g_screen.percent),
                 9.0f, GT_ALPHA_NONE);
    for (int k = 1; k <= kTiles; ++k)
        if (GtTexture* t = GtTextureReference::GetTexture(g_screen.tiles[k - 1]))
            screen->Blit(t, float(TileX(k)), float(TileY(k)));
}

void Release(NfMain* main)
{
    ReleaseLoadingScreen();
    ReleaseSplash(main);
    ReleaseDownload(main);
}

} // namespace nfprogress
