/*
 * Decodes the picture stream of a movie and copies the frame for a given time into a texture. Open
 * finds the stream, and the decoder is opened on first use. Decompress asks Frame for the picture,
 * then CopyInto turns it top row first. Open must succeed before frames can be had, and Free
 * returns the object to its closed state.
 */
#include "voengine/core/video/Video.h"

#include "ek/render/device/GtTexture.h"

Video::Video() = default;

Video::~Video()
{
    Free();
}

bool Video::Open(const char* path)
{
    Free();
    m_file = std::make_unique<pl::AviFile>();
    if (!path || !m_file->Open(path)) {
        Free();
        return false;
    }
    m_width = m_file->GetWidth();
    m_height = m_file->GetHeight();
    m_stream = m_file->FindStream(pl::kAviVideo);
    if (m_stream < 0) {
        Free();
        return false;
    }
    m_frames = m_file->GetStream(m_stream)->length;
    m_finished = false;
    return true;
}

void Video::Free()
{
    m_frame.Close();
    m_file.reset();
    m_stream = -1;
    m_width = m_height = 0;
    m_frames = 0;
    m_lastFrame = -1;
}

bool Video::OpenFrame()
{
    if (m_frame.IsOpen())
        return true;
    for (int bits : {32, 24, 16})
        if (m_frame.Open(m_file.get(), m_stream, bits))
            return true;
    return false;
}

const uint8_t* Video::Frame(float seconds, bool* same)
{
    *same = false;
    if (!m_file || m_stream < 0 || !OpenFrame())
        return nullptr;
    const float ms = seconds * 1000.0f;
    // The range test keeps the cast within a 32-bit long; negative, NaN or huge times become -1
    // and end the movie.
    const long frame = ms >= 0.0f && ms < 2.0e9f ? m_file->TimeToSample(m_stream, static_cast<long>(ms)) : -1;
    if (frame < 0) {
        m_finished = true;
        return nullptr;
    }
    if (frame >= m_frames) {
        m_finished = true;
        return nullptr;
    }
    if (frame == m_lastFrame) {
        *same = true;
        return nullptr;
    }
    // The number is kept only after a successful decode, so a frame that failed is tried again on
    // the next call.
    const uint8_t* dib = m_frame.Decode(frame);
    if (dib)
        m_lastFrame = frame;
    return dib;
}

bool Video::CopyInto(const uint8_t* dib, int x, int y, GtTexture* texture) const
{
    GT_FMT format;
    switch (m_frame.GetBitCount()) {
    case 32: format = GT_FMT_ARGB8888; break;
    case 24: format = GT_FMT_BGR888; break;
    case 16: format = GT_FMT_RGB555; break;  // bitmap 5-5-5: red in the high bits
    default: return false;
    }
    // Bitmap rows run bottom-up and are padded to four bytes: start at the
    // top row (the last one stored) and step back a whole stored row.
    const int stride = m_frame.GetStride();
    // With 4 rows of 16 bytes the top row starts at byte 48, and the negative stride then leads to
    // 32, 16 and 0.
    const uint8_t* top = dib + static_cast<size_t>(m_frame.GetHeight() - 1) * stride;
    texture->CopyFrom(format, top, m_frame.GetWidth(), m_frame.GetHeight(), -stride, x, y);
    return true;
}

bool Video::Decompress(float seconds, GtTexture* texture)
{
    bool same = false;
    const uint8_t* dib = Frame(seconds, &same);
    // Must come before the null test: Frame also returns null for a repeated frame, which counts
    // as success here.
    if (same)
        return true;
    if (!dib || !texture || !CopyInto(dib, 0, 0, texture))
        return false;
    texture->NotifyUpdate();
    return true;
}
