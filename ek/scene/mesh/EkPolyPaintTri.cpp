/*
 * Keeps a byte colour for each corner, converting float input on construction and converting back
 * in GetColors. Fractions are cut off on the way in, so a float colour may not return exactly.
 */
#include "ek/scene/mesh/EkPolyPaintTri.h"

EkPolyPaintTri::EkPolyPaintTri(const EkColorInt& c0, const EkColorInt& c1, const EkColorInt& c2)
{
    // Bytes are taken over unchanged, alpha included, which lets CopyPaint duplicate a paint
    // without loss.
    color[0] = c0;
    color[1] = c1;
    color[2] = c2;
}

EkPolyPaintTri::EkPolyPaintTri(const EkColorFlt& c0, const EkColorFlt& c1, const EkColorFlt& c2)
{
    const EkColorFlt* in[3] = {&c0, &c1, &c2};
    for (int i = 0; i < 3; ++i) {
        color[i].r = FloatToByte(in[i]->r);
        color[i].g = FloatToByte(in[i]->g);
        color[i].b = FloatToByte(in[i]->b);
        color[i].a = 0;
    }
}

EkPolyPaintTri::EkPolyPaintTri(const EkColorFltA& c0, const EkColorFltA& c1, const EkColorFltA& c2)
{
    const EkColorFltA* in[3] = {&c0, &c1, &c2};
    for (int i = 0; i < 3; ++i) {
        color[i].r = FloatToByte(in[i]->r);
        color[i].g = FloatToByte(in[i]->g);
        color[i].b = FloatToByte(in[i]->b);
        // Alpha follows the same wrapping conversion as the colours, so a value above 1.0 does not
        // become 255.
        color[i].a = FloatToByte(in[i]->a);
    }
}

void EkPolyPaintTri::GetColors(EkColorFltA& first, EkColorFltA& second, EkColorFltA& third) const
{
    EkColorFltA* out[3] = {&first, &second, &third};
    for (int i = 0; i < 3; ++i)
        *out[i] = EkColorFltA(ByteToFloat(color[i].r), ByteToFloat(color[i].g), ByteToFloat(color[i].b),
                              ByteToFloat(color[i].a));
}
