#pragma once
#include "ek/render/device/GtLayoutScreen.h"
#include "voengine/core/render/NfRenderObject.h"

namespace nfprogress {
// The frame the loading screen, the splash and the download display are
// laid out in; each is drawn scaled and centred on the screen's mode, as
// the front end's screens are.
constexpr float kFrameWidth = 640.0f;
constexpr float kFrameHeight = 480.0f;
} // namespace nfprogress

class GtFont;
class NfMain;

// Loading and progress screens for long operations, during which the main
// loop does not run: each update links a temporary object into render
// layer 2 and has one frame drawn ("invoke_update", the game program's
// pass, or "render"). One loading screen, one download display and one
// splash exist at a time.

// While on (the start state) the loading screen draws nothing; updates
// still run the frame.
void SuppressProgress(bool on);
bool IsProgressSuppressed();
// Prepares the loading screen: the first call (since the screen was last
// released) loads the picture (name, or a random numbered set) and the
// font "system12.fnt"; every call resets the range, percentage and text.
// Calls nest: the picture and font stay until the outermost ProgressExit.
void ProgressInit(NfMain* main, const char* name);
// Loads the 12 tiles of a picture: "<name>_<k>", or "load<set>_<k>"
// without a name; a missing tile of a set other than 1 falls back to set 1.
void ProgressLoadBackground(int set, const char* name);
// Later percentages 0-100 map onto [start, end]; ignored unless
// 0 <= start < end <= 100.
void ProgressRange(int start, int end);
// Draws a frame when the percentage or the text changed.
void ProgressUpdate(int percent, const char* text);
void ProgressUpdatef(int percent, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Ends one ProgressInit; the outermost releases the picture and the font.
void ProgressExit();

// A full-screen picture of 12 tiles ("<name>_<k>" in
// "graphics\frontend\featuresscreen") drawn every frame on render layer 2
// until SplashExit; a second SplashInit keeps the first splash.
void SplashInit(NfMain* main, const char* name);
void SplashExit();
bool IsSplashShown();

// The download display of file transfers: its frames show the loading
// screen's bar and tiles as they stand, and under them a panel with the
// transfer's own bar and status line.
class DownloadProgress : public NfRenderObject {
public:
    static void ProgressInit(NfMain* main);
    static void ProgressRange(int start, int end);
    static void ProgressUpdate(int percent, const char* text);
    static void ProgressUpdatef(int percent, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void ProgressExit();

    // The panel: the transfer's bar over its range and its status line.
    void Render(GtScreen* target) override;

    static NfMain* pMain;
    static GtFont* pFont;
    static int lStart;
    static int lEnd;
    static int lLastProgress;
    static char szLastStatus[256];

private:
    DownloadProgress() = default;
    ~DownloadProgress() override = default;

    GtLayoutScreen m_frame{nfprogress::kFrameWidth, nfprogress::kFrameHeight};
};

namespace nfprogress {

// The place of tile k (1-12) of a 640 x 480 picture.
int TileX(int k);
int TileY(int k);
// The bar's width in pixels for a range and a percentage.
float BarWidth(int start, int end, int percent);
// The loading screen's own state, for tests and the download display.
int GetStart();
int GetEnd();
int GetPercent();
const char* GetStatus();
int GetSet();
int GetNesting();
bool HasTile(int k);
// Draws the loading screen (nothing while suppressed).
void DrawLoadingScreen(GtScreen* screen);
// Frees everything the screens hold on that framework root (its texture
// bank goes next).
void Release(NfMain* main);
void ReleaseSplash(NfMain* main);
void ReleaseDownload(NfMain* main);
// The font of the loading screen and the download display.
GtFont* LoadFont(NfMain* main);

} // namespace nfprogress
