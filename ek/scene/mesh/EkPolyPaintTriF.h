/*
 * Declares the paint that holds its three corner colours as floats, whichever of the three input
 * forms it is built from.
 */
#pragma once
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/math/EkColorInt.h"
#include "ek/scene/mesh/EkPolyPaint.h"

// One float colour per corner, in vertex order (paint type 4).
class EkPolyPaintTriF : public EkPolyPaint {
public:
    // Not clamped on construction, so channels outside 0 to 1 reach GetColors as given.
    EkColorFltA color[3];

    EkPolyPaintTriF() = default;
    // Each channel, alpha too, = byte x 0.003921569.
    EkPolyPaintTriF(const EkColorInt& c0, const EkColorInt& c1, const EkColorInt& c2);
    // Alpha 0.
    EkPolyPaintTriF(const EkColorFlt& c0, const EkColorFlt& c1, const EkColorFlt& c2);
    EkPolyPaintTriF(const EkColorFltA& c0, const EkColorFltA& c1, const EkColorFltA& c2);

    void PaintPoly(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third) override;
    void PaintPolyA(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third) override;
    void GetColors(EkColorFltA& first, EkColorFltA& second, EkColorFltA& third) const override;
    // CopyPaint in EkMesh.cpp casts to this class on the number 4, so no other paint may return
    // it.
    int GetPaintType() override { return 4; }
};
