#pragma once

class EkPolyVertex;
struct EkColorFltA;

// The colour source of a mesh triangle: the colours its three corners are
// drawn with. The paint type is also the number scene files store. The
// colours are scene data; the painting of pipeline vertices belongs to the
// renderer (ek/render/draw/EkPolyPaintDraw.cpp).
class EkPolyPaint {
public:
    EkPolyPaint() = default;
    EkPolyPaint(const EkPolyPaint&) = default;
    EkPolyPaint& operator=(const EkPolyPaint&) = default;
    virtual ~EkPolyPaint() = default;

    // Colour (RGB) of the three vertices; alpha is left as the caller set it.
    virtual void PaintPoly(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third) = 0;
    // As PaintPoly, with alpha.
    virtual void PaintPolyA(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third) = 0;
    virtual int GetPaintType() = 0;
    // The three corner colours, alpha included, as PaintPolyA gives them.
    virtual void GetColors(EkColorFltA& first, EkColorFltA& second, EkColorFltA& third) const = 0;

    // A byte channel as a float; multiplied, not divided, so that 254 gives
    // exactly what the drawn colours have always been.
    static float ByteToFloat(unsigned char c) { return float(c) * 0.003921569f; }
    // channel x 255 toward zero, keeping the low byte. Channels beyond the
    // int range are clamped before the conversion.
    static unsigned char FloatToByte(float c);
};
