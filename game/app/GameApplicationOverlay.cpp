// The debug overlay on render layer 2: the frame-time graph, the driver's
// statistics, the profiling timers, the transports' rates and the particles.
#include "app/GameApplication.h"

#include "app/GameMain.h"
#include "app/PerformanceCounter.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtStatistics.h"
#include "ek/scene/math/EkColorInt.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/time/VoTime.h"
#include "voengine/net/VoNet.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

#include <algorithm>
#include <cstdio>
#include <string>

// The byte figure is worked out from fixed sizes per cluster and per particle, not measured.
std::string GameApplication::ParticleLine()
{
    const unsigned particles = NfParticleCluster::GetTotalParticleCount();
    const unsigned clusters = NfParticleCluster::GetClusterCount();
    char line[96];
    // With three numbers of ten digits the text is 63 characters, well inside the buffer.
    std::snprintf(line, sizeof line, "Particles: %u Clusters: %u ( %u bytes )", particles, clusters,
                  clusters * kClusterBytes + particles * kParticleBytes);
    return line;
}

void GameApplication::Render(GtScreen* screen)
{
    if (!screen)
        return;
    GtDevice* device = m_main->GetDevice();
    GtStatistics* kept = device ? device->statistics : nullptr;
    GtStatistics stats;
    // Copied before anything is drawn, so the overlay's own text and bars do not count in the
    // figures it shows.
    if (m_showDebug && kept)
        stats = *kept;
    GtFont* font = m_main->GetDebugFont();
    if (font)
        font->SetScreen(screen);
    const int64_t now = Now();
    // The clock's frequency is 1 until its first Reset, which keeps the divisions below from
    // dividing by zero.
    const int64_t frequency = m_clock.GetFrequency();

    if (m_showRate) {
        m_ringPosition = (m_ringPosition + 1) % kRingFrames;
        const int64_t ms = (now - m_overlayFrame) * 1000 / frequency;
        // m_overlayFrame moves only while the rate is shown, so the first value after switching it
        // on can span a long time. The upper limit also keeps the doubled length below within an
        // int.
        m_frameTimes[m_ringPosition] = int(std::min<int64_t>(std::max<int64_t>(ms, 0), 100000));
        for (int r = 0; r < kRingFrames; ++r) {
            // Row 0 is the frame just stored and row 1 the oldest one; from there the rows run
            // forward in time to the previous frame at the bottom.
            const int value = m_frameTimes[(m_ringPosition + r) % kRingFrames];
            // Two pixels for each millisecond, drawn in from the right edge: 20 ms gives a bar of
            // 40 pixels with red at 40. Red reaches its limit at 128 ms.
            const int length = 2 * value;
            EkColorInt colour;
            colour.a = uint8_t(std::min(255, 80 + (kRingFrames - r) / 3));
            colour.r = uint8_t(std::min(length, 255));
            colour.g = 127;
            colour.b = 0;
            screen->Fill(colour, float(screen->width - length), float(r), float(length), 1.0f, GT_ALPHA_BLEND);
        }
        if (font) {
            // Taken from the ticks and not from the whole milliseconds, so frames shorter than 1
            // ms still give a rate.
            const double seconds = double(now - m_overlayFrame) / double(frequency);
            font->Printf(screen->width - 300, 0, "Millisec./refresh  :%3d (%3.f fps)", int(ms),
                         seconds > 0.0 ? 1.0 / seconds : 0.0);
        }
        m_overlayFrame = now;
    }
    // Leaving here also skips the sampling and the Clear at the end, so the device's statistics
    // run on until the debug display is switched on.
    if (!m_showDebug) {
        if (m_showTimer)
            m_main->GetTimer()->Render(screen);
        return;
    }
    if (kept && font) {
        font->Printf(0, 0, "Rendered Triangles: %d (%d Kb)", int(stats.renderedTriangles),
                     int(stats.renderedTriangleBytes / 1024));
        font->Printf(0, 14, "Rendered Textures : %d (%d Kb)", int(stats.renderedTextures),
                     int(stats.renderedTextureBytes / 1024));
        font->Printf(0, 28, "Cache Hits,Misses : %d,%d", int(stats.textureCacheHits), int(stats.textureCacheMisses));
        font->Printf(0, 42, "Allocated Textures  %d (%dKb / %dKb)", int(stats.allocatedTextures),
                     int(stats.allocatedTextureBytes / 1024), int(stats.textureMemory / 1024));
    }
    // The rates per second of the four transports, sampled once a second.
    static const NfServer::Transport kOrder[4] = {NfServer::kIpxClient, NfServer::kUdpClient, NfServer::kIpxServer,
                                                  NfServer::kUdpServer};
    // Must keep the order of kOrder, as one index picks the transport, its name and its four
    // figures.
    static const char* const kNames[4] = {"IpxClient", "UdpClient", "IpxServer", "UdpServer"};
    if (NfServer* server = m_main->GetServer()) {
        const float seconds = float(now - m_overlaySample) / float(frequency);
        if (seconds >= 1.0f) {
            for (int t = 0; t < 4; ++t) {
                Net* net = server->GetNet(kOrder[t]);
                // A transport that does not exist keeps its last counters and rates.
                if (!net)
                    continue;
                // The counters run on; the figures are what came since the
                // last sample.
                const uint32_t counters[4] = {net->BytesReceived(), net->MessagesReceived(), net->BytesSent(),
                                              net->DatagramsSent()};
                for (int k = 0; k < 4; ++k) {
                    // Unsigned subtraction stays right when a counter wraps: from 4294967290 to 10
                    // gives 16.
                    const uint32_t since = counters[k] - m_rateCounters[t * 4 + k];
                    m_rateCounters[t * 4 + k] = counters[k];
                    // Divided by the time that really passed, as a sample is seldom exactly one
                    // second long: 3000 bytes in 1.5 s show as 2000.
                    m_rates[t * 4 + k] = int(float(since) / seconds);
                }
            }
            m_overlaySample = now;
        }
    }
    for (int t = 0; t < 4; ++t) {
        const int* rate = &m_rates[t * 4];
        m_main->WriteGDI("%s: In - %5d(%3d) Out - %5d(%3d)", kNames[t], rate[0], rate[1], rate[2], rate[3]);
    }
    m_main->WriteGDI("%s", ParticleLine().c_str());
    // Cleared last, so the next frame's figures start from here.
    if (kept)
        kept->Clear();
}
