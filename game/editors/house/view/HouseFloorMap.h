#pragma once
#include "editors/house/view/HouseWorldFile.h"

#include <cstdint>
#include <vector>

class GtScreen;
class GtTextureGroup;
class GtTextureReference;
class KpPackage;

// The plan of the house's floors that the house view shows instead of its
// 3D view: per floor two pictures side by side and a byte mask of the rooms
// under them, the floor shown with a fade from the one before, under a layer
// of static noise.
class HouseFloorMap {
public:
    static constexpr int kMaskWidth = 320;
    static constexpr int kMaskHeight = 256;
    static constexpr unsigned kMaskBytes = unsigned(kMaskWidth) * unsigned(kMaskHeight);
    // Width of one picture on the screen.
    static constexpr float kPictureWidth = 256.0f;
    // The fade grows this much a second.
    static constexpr float kFadeRate = 3.0f;
    static constexpr int kNoiseTextures = 8;
    static constexpr int kNoiseTile = 32;

    struct Floor {
        GtTextureReference* left = nullptr;
        GtTextureReference* right = nullptr;
        // kMaskBytes, or empty when the file is missing or shorter.
        std::vector<unsigned char> mask;
    };

    // Replaces the floors with the file's plans: each mask file is read
    // through the package chain, and one shorter than kMaskBytes leaves
    // its floor without a mask; the pictures and the noise textures come
    // from the texture group. The current floor becomes 0.
    void Load(const HouseWorldFile& file, KpPackage* packages, GtTextureGroup* textures);
    void Clear();

    // Both pictures and a mask.
    bool IsComplete(int floor) const;
    bool HasPictures(int floor) const;
    const Floor& GetFloor(int floor) const { return m_floors[floor]; }

    int GetCurrent() const { return m_current; }
    int GetPrevious() const { return m_previous; }
    // The room's floor becomes the current one while the current floor is
    // complete; floors past the last are ignored.
    void FollowRoom(int floor);
    // The floor is shown with a fade from the one shown before.
    void FadeTo(int floor, int from);
    float GetFade() const { return m_fade; }
    void Update(float seconds);

    // The mask value under a point of the map (relative to its corner);
    // false outside the mask or without a complete current floor.
    bool MaskValueAt(float mx, float my, unsigned char* value) const;

    // The top-left corner of the map centred in a window.
    static void Origin(float left, float top, float width, float height, float* x, float* y);
    // The current floor (and, while fading, the one before) at the origin,
    // then static noise over the whole view of the given size. Nothing
    // without the current floor's pictures.
    void Draw(GtScreen* screen, float x, float y, float viewWidth, float viewHeight);

    bool IsShown() const { return m_shown; }
    void SetShown(bool on) { m_shown = on; }

    // The noise's own random numbers (0 to 32767), repeatable from Load.
    int Random();

private:
    void DrawFloor(GtScreen* screen, int floor, float x, float y, unsigned alpha) const;

    Floor m_floors[HouseWorldFile::kFloors];
    GtTextureReference* m_noise[kNoiseTextures] = {};
    int m_current = 0;
    int m_previous = 0;
    float m_fade = 1.0f;
    bool m_shown = false;
    uint32_t m_seed = 1;
};
