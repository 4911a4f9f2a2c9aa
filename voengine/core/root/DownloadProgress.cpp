// The download display of file transfers.
#include "voengine/core/root/NfProgress.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/render/NfRenderHeap.h"
#include "voengine/core/root/NfUnsyncedFrame.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

NfMain* DownloadProgress::pMain = nullptr;
GtFont* DownloadProgress::pFont = nullptr;
int DownloadProgress::lStart = 0;
int DownloadProgress::lEnd = 100;
int DownloadProgress::lLastProgress = 0;
char DownloadProgress::szLastStatus[256] = {};

namespace {
// The download's own panel, below the loading screen's bar and as wide.
constexpr float kLeft = 52.0f;
constexpr float kTop = 440.0f;
constexpr float kWidth = 394.0f;
constexpr float kHeight = 24.0f;
constexpr float kBarHeight = 5.0f;

// The loading screen's bar and tiles as they stand.
class LoadingScreenFrame : public NfRenderObject {
public:
    void Render(GtScreen* screen) override { nfprogress::DrawLoadingScreen(screen); }
};
} // namespace

void DownloadProgress::Render(GtScreen* target)
{
    GtScreen* screen = m_frame.Aim(target);
    if (!screen)
        return;
    // Under the loading screen's bar: the transfer's own bar over its range
    // and the line that says what moves, so a long download is seen to go on.
    screen->Fill(EkColorInt(0xC0000000u), kLeft, kTop, kWidth, kHeight, GT_ALPHA_BLEND);
    screen->Fill(EkColorInt(0x0041B428u), kLeft, kTop + kHeight - kBarHeight,
                 nfprogress::BarWidth(lStart, lEnd, std::min(std::max(lLastProgress, 0), 100)), kBarHeight, GT_ALPHA_NONE);
    if (pFont && szLastStatus[0]) {
        pFont->SetScreen(screen);
        pFont->SetColor(EkColorInt(0xFFFFFFFFu));
        pFont->Print(int(kLeft) + 2, int(kTop) + 2, szLastStatus);
    }
}

void DownloadProgress::ProgressInit(NfMain* main)
{
    if (!main)
        return;
    pMain = main;
    if (!pFont)
        pFont = nfprogress::LoadFont(main);
    lStart = 0;
    lEnd = 100;
    lLastProgress = 0;
    szLastStatus[0] = '\0';
}

void DownloadProgress::ProgressRange(int start, int end)
{
    if (0 <= start && start < end && end <= 100) {
        lStart = start;
        lEnd = end;
    }
}

void DownloadProgress::ProgressUpdate(int percent, const char* text)
{
    if (!text)
        text = "";
    if (!pMain || (percent == lLastProgress && std::strcmp(text, szLastStatus) == 0))
        return;
    NfMain* main = pMain;
    DownloadProgress own;
    LoadingScreenFrame screen;
    // The panel goes over the loading picture, so it is linked after it.
    main->GetRenderHeap()->Link(&screen, RENDER_LAYER_2);
    main->GetRenderHeap()->Link(&own, RENDER_LAYER_2);
    std::snprintf(szLastStatus, sizeof szLastStatus, "%s", text);
    lLastProgress = percent;
    NfUnsyncedFrame unsynced(main);
    main->GetConsole()->Execute("render");
    main->GetRenderHeap()->Unlink(&screen);
    main->GetRenderHeap()->Unlink(&own);
}

void DownloadProgress::ProgressUpdatef(int percent, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ProgressUpdate(percent, text);
}

void DownloadProgress::ProgressExit()
{
    delete pFont;
    pFont = nullptr;
    pMain = nullptr;
}

void nfprogress::ReleaseDownload(NfMain*) { DownloadProgress::ProgressExit(); }
