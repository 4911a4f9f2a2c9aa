/*
 * Loads the house's floor plans, draws them and tells which mask byte lies under a point. Load
 * fills the pictures and masks, after which m_current selects the floor for both Draw and
 * MaskValueAt. FadeTo sets m_fade to 0 and Update brings it back to 1, while Draw mixes the
 * current and previous floors by it. Pictures alone are enough to draw a floor, but a mask lookup
 * needs the mask as well.
 */
#include "editors/house/view/HouseFloorMap.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "kivpack/KpFile.h"

#include <cstdio>

void HouseFloorMap::Clear()
{
    for (Floor& f : m_floors)
        f = Floor();
    for (GtTextureReference*& n : m_noise)
        n = nullptr;
    m_current = m_previous = 0;
    // A fade of 1 means none is running, so Draw leaves the previous floor out.
    m_fade = 1.0f;
}

void HouseFloorMap::Load(const HouseWorldFile& file, KpPackage* packages, GtTextureGroup* textures)
{
    Clear();
    // Plans beyond kFloors are ignored, and floors without a plan stay empty from Clear.
    for (size_t i = 0; i < file.floors.size() && i < size_t(HouseWorldFile::kFloors); ++i) {
        const HouseWorldFile::Floor& plan = file.floors[i];
        Floor& floor = m_floors[i];
        KpFile mask(plan.mask.c_str(), packages);
        // A short file would leave part of the buffer unread: the floor is
        // then incomplete rather than clicked through stale bytes.
        if (mask.IsValid() && mask.GetSize() >= kMaskBytes) {
            floor.mask.resize(kMaskBytes);
            if (mask.Read(floor.mask.data(), 1, kMaskBytes) != kMaskBytes)
                floor.mask.clear();
        }
        if (textures) {
            if (!plan.left.empty())
                floor.left = textures->AddTexture(plan.left.c_str(), false, false);
            if (!plan.right.empty())
                floor.right = textures->AddTexture(plan.right.c_str(), false, false);
        }
    }
    if (textures)
        for (int i = 0; i < kNoiseTextures; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "noise%d", i + 1);
            m_noise[i] = textures->AddTexture(name, false, false);
        }
    m_seed = 1;
}

bool HouseFloorMap::HasPictures(int floor) const
{
    return floor >= 0 && floor < HouseWorldFile::kFloors && GtTextureReference::GetTexture(m_floors[floor].left) &&
           GtTextureReference::GetTexture(m_floors[floor].right);
}

bool HouseFloorMap::IsComplete(int floor) const
{
    return HasPictures(floor) && !m_floors[floor].mask.empty();
}

void HouseFloorMap::FollowRoom(int floor)
{
    if (IsComplete(m_current) && floor >= 0 && floor < HouseWorldFile::kFloors)
        m_current = floor;
}

void HouseFloorMap::FadeTo(int floor, int from)
{
    // Neither number is checked here; Draw and MaskValueAt test the range through HasPictures and
    // IsComplete before they index a floor.
    m_previous = from;
    m_current = floor;
    m_fade = 0.0f;
}

void HouseFloorMap::Update(float seconds)
{
    if (m_fade < 1.0f) {
        // A full fade takes a third of a second. With frames of 0.1 seconds it goes 0.3, 0.6, 0.9,
        // and the 1.2 of the fourth is cut to 1.
        m_fade += kFadeRate * seconds;
        if (m_fade > 1.0f)
            m_fade = 1.0f;
    }
}

bool HouseFloorMap::MaskValueAt(float mx, float my, unsigned char* value) const
{
    // The bounds are tested before the casts, in a form that NaN fails too. The mask is stored row
    // by row, so the point (10.7, 2.3) reads byte 2 * 320 + 10 = 650.
    if (!IsComplete(m_current) || !(mx >= 0.0f && mx < float(kMaskWidth) && my >= 0.0f && my < float(kMaskHeight)))
        return false;
    *value = m_floors[m_current].mask[size_t(int(my)) * kMaskWidth + size_t(int(mx))];
    return true;
}

void HouseFloorMap::Origin(float left, float top, float width, float height, float* x, float* y)
{
    *x = left + (width - float(kMaskWidth)) * 0.5f;
    *y = top + (height - float(kMaskHeight)) * 0.5f;
}

int HouseFloorMap::Random()
{
    // The unsigned product wraps at 32 bits, which the sequence relies on. From seed 1 the first
    // number is 41.
    m_seed = m_seed * 214013u + 2531011u;
    return int((m_seed >> 16) & 0x7FFF);
}

void HouseFloorMap::DrawFloor(GtScreen* screen, int floor, float x, float y, unsigned alpha) const
{
    const EkColorInt colour(alpha << 24 | 0xFFFFFFu);
    screen->Blit(GtTextureReference::GetTexture(m_floors[floor].left), x, y, colour);
    screen->Blit(GtTextureReference::GetTexture(m_floors[floor].right), x + kPictureWidth, y, colour);
}

void HouseFloorMap::Draw(GtScreen* screen, float x, float y, float viewWidth, float viewHeight)
{
    if (!screen || !HasPictures(m_current))
        return;
    // The two alphas add up to 255: a fade of 0.5 gives 127 to the current floor and 128 to the
    // previous one.
    const unsigned a = unsigned(255.0f * m_fade);
    DrawFloor(screen, m_current, x, y, a);
    if (m_fade < 1.0f && HasPictures(m_previous))
        DrawFloor(screen, m_previous, x, y, 255u - a);
    // The shift leaves 0 to 31, so the grey lies between 127 and 158; one value serves all tiles
    // of a frame.
    const unsigned grey = unsigned((Random() >> 10) + 127) % 256u;
    const EkColorInt colour(0xFF000000u | grey << 16 | grey << 8 | grey);
    for (int ty = 0; ty < int(viewHeight); ty += kNoiseTile)
        for (int tx = 0; tx < int(viewWidth); tx += kNoiseTile) {
            // Dividing by 32768, one more than the largest random number, keeps n between 0 and 7
            // and so inside m_noise.
            const int n = int(float(Random()) / 32768.0f * float(kNoiseTextures));
            if (GtTexture* t = GtTextureReference::GetTexture(m_noise[n]))
                screen->Blit(t, float(tx), float(ty), colour);
        }
}
