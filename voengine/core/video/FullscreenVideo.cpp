/*
 * Plays a movie through a grid of textures. The constructor opens it and makes just the tiles its
 * size needs; Refresh adds to the movie time and hands it to Set, which decodes the frame and
 * copies it into the tiles, and Render draws them scaled to the screen. When opening fails
 * m_opened stays false, and Refresh, Set and Render then do nothing.
 */
#include "voengine/core/video/FullscreenVideo.h"

#include "ek/render/device/GtScreen.h"
#include "platform/sys/Log.h"
#include "voengine/core/video/VideoTexture.h"

#include <algorithm>

FullscreenVideo::FullscreenVideo(const char* path, GtTextureBank* bank)
{
    if (!Open(path))
        return;
    const int limit = kTile * kTiles;
    if (m_width > limit || m_height > limit) {
        pl::Log("FullscreenVideo: %s is %d x %d; at most %d x %d plays", path, m_width, m_height, limit, limit);
        Free();
        return;
    }
    // A 600 x 300 movie gets three columns, 256, 256 and 88 wide, and two rows, 256 and 44 high,
    // at indices 0, 1, 4, 5, 8 and 9. The other entries stay null and are skipped everywhere.
    for (int col = 0; col * kTile < m_width; ++col)
        for (int row = 0; row * kTile < m_height; ++row)
            m_tiles[col * kTiles + row] = new VideoTexture(bank, std::min(kTile, m_width - col * kTile),
                                                           std::min(kTile, m_height - row * kTile));
    m_opened = true;
}

FullscreenVideo::~FullscreenVideo()
{
    // The tiles are this movie's alone: they go with it.
    for (VideoTexture*& t : m_tiles) {
        delete t;
        t = nullptr;
    }
}

VideoTexture* FullscreenVideo::GetTile(int index) const
{
    return index >= 0 && index < kTiles * kTiles ? m_tiles[index] : nullptr;
}

bool FullscreenVideo::Refresh(float seconds)
{
    if (!m_opened)
        return false;
    m_time += seconds;
    return Set(m_time);
}

bool FullscreenVideo::Set(float seconds)
{
    if (!m_opened || m_stream < 0)
        return false;
    bool same = false;
    const uint8_t* dib = Frame(seconds, &same);
    // The tiles already hold this picture. This must be asked before dib is tested, as an
    // unchanged frame counts as success whatever the pointer is.
    if (same)
        return true;
    if (!dib)
        return false;
    for (int i = 0; i < kTiles * kTiles; ++i) {
        if (!m_tiles[i])
            continue;
        // Indices run down the columns: tile 6 is column 1, row 2, so its part of the frame starts
        // at 256, 512.
        if (!CopyInto(dib, (i / kTiles) * kTile, (i % kTiles) * kTile, m_tiles[i]))
            return false;
        m_tiles[i]->NotifyUpdate();
    }
    return true;
}

void FullscreenVideo::Render(GtScreen* screen)
{
    if (!m_opened || !screen || m_width <= 0 || m_height <= 0)
        return;
    const float sx = static_cast<float>(screen->width) / static_cast<float>(m_width);
    const float sy = static_cast<float>(screen->height) / static_cast<float>(m_height);
    // The smaller ratio keeps the movie's proportions. A 640 x 480 movie on a 1280 x 1024 screen
    // has ratios 2 and 2.13, so it is drawn at 1280 x 960 with 32 pixels free above and below.
    const float scale = std::min(sx, sy);
    const float marginX = (static_cast<float>(screen->width) - scale * static_cast<float>(m_width)) * 0.5f;
    const float marginY = (static_cast<float>(screen->height) - scale * static_cast<float>(m_height)) * 0.5f;
    for (int i = 0; i < kTiles * kTiles; ++i) {
        VideoTexture* t = m_tiles[i];
        if (!t)
            continue;
        const float w = static_cast<float>(t->GetPartWidth());
        const float h = static_cast<float>(t->GetPartHeight());
        const float x = scale * static_cast<float>((i / kTiles) * kTile) + marginX;
        const float y = marginY + scale * static_cast<float>((i % kTiles) * kTile);
        // The source rectangle stays 0.1 inside the tile's used part on each side.
        screen->BlitStretch(t, x, y, scale * w, scale * h, 0.1f, 0.1f, w - 0.1f, h - 0.1f);
    }
}

bool FullscreenVideo::IsFinished() const
{
    // A movie that never opened also counts as finished, so a loop waiting for the end does not
    // hang.
    return !(m_opened && m_stream >= 0 && !m_finished);
}
