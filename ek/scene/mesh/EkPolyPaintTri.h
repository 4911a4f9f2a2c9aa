#pragma once
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/math/EkColorInt.h"
#include "ek/scene/mesh/EkPolyPaint.h"

// One 8-bit-per-channel colour per corner, in vertex order (paint type 3).
class EkPolyPaintTri : public EkPolyPaint {
public:
    EkColorInt color[3];

    EkPolyPaintTri() = default;
    EkPolyPaintTri(const EkColorInt& c0, const EkColorInt& c1, const EkColorInt& c2);
    // r, g, b to bytes toward zero, alpha 0.
    EkPolyPaintTri(const EkColorFlt& c0, const EkColorFlt& c1, const EkColorFlt& c2);
    // r, g, b and a to bytes toward zero.
    EkPolyPaintTri(const EkColorFltA& c0, const EkColorFltA& c1, const EkColorFltA& c2);

    void PaintPoly(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third) override;
    void PaintPolyA(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third) override;
    void GetColors(EkColorFltA& first, EkColorFltA& second, EkColorFltA& third) const override;
    int GetPaintType() override { return 3; }
};
