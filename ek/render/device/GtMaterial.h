#pragma once
#include <cstdint>
#include "ek/render/device/GtTypes.h"

class GtTexture;

// How the following primitives are drawn. Texture slot n uses coordinate set
// n of the vertices.
class GtMaterial {
public:
    uint8_t gouraud = 0;  // 0: the triangle takes its first vertex's colour
    uint8_t fog = 0;      // fog also applies under GT_RS_ZTEST
    GT_ALPHA alpha = GT_ALPHA_NONE;
    GtTexture* texture = nullptr;
    GtTexture* texture2 = nullptr;
    GtTexture* envMap = nullptr;

    GtMaterial() = default;
    void SetTexture(GtTexture* t) { texture = t; }
    void SetTexture2(GtTexture* t) { texture2 = t; }
    void SetEnvMap(GtTexture* t) { envMap = t; }
};
