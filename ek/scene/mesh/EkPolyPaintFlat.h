#pragma once
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/math/EkColorInt.h"
#include "ek/scene/mesh/EkPolyPaint.h"

// One colour for the whole triangle (paint type 1).
class EkPolyPaintFlat : public EkPolyPaint {
public:
    EkColorInt color;

    EkPolyPaintFlat() = default;
    // r, g, b to bytes toward zero, alpha 0.
    explicit EkPolyPaintFlat(const EkColorFlt& c);
    explicit EkPolyPaintFlat(const EkColorInt& c) : color(c) {}

    void PaintPoly(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third) override;
    void PaintPolyA(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third) override;
    void GetColors(EkColorFltA& first, EkColorFltA& second, EkColorFltA& third) const override;
    int GetPaintType() override { return 1; }
};
