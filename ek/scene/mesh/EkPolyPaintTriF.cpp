/*
 * Keeps a float colour for each corner, so float input is stored without the rounding and wrapping
 * of byte paints: 1.5 stays 1.5. Only byte input is scaled.
 */
#include "ek/scene/mesh/EkPolyPaintTriF.h"

EkPolyPaintTriF::EkPolyPaintTriF(const EkColorInt& c0, const EkColorInt& c1, const EkColorInt& c2)
{
    const EkColorInt* in[3] = {&c0, &c1, &c2};
    for (int i = 0; i < 3; ++i)
        color[i] = EkColorFltA(ByteToFloat(in[i]->r), ByteToFloat(in[i]->g), ByteToFloat(in[i]->b),
                               ByteToFloat(in[i]->a));
}

EkPolyPaintTriF::EkPolyPaintTriF(const EkColorFlt& c0, const EkColorFlt& c1, const EkColorFlt& c2)
{
    const EkColorFlt* in[3] = {&c0, &c1, &c2};
    // EkColorFlt supplies just three channels here, so GetColors later reports alpha 0 for each
    // corner.
    for (int i = 0; i < 3; ++i)
        color[i] = EkColorFltA(in[i]->r, in[i]->g, in[i]->b, 0.0f);
}

EkPolyPaintTriF::EkPolyPaintTriF(const EkColorFltA& c0, const EkColorFltA& c1, const EkColorFltA& c2)
{
    color[0] = c0;
    color[1] = c1;
    color[2] = c2;
}

void EkPolyPaintTriF::GetColors(EkColorFltA& first, EkColorFltA& second, EkColorFltA& third) const
{
    first = color[0];
    second = color[1];
    third = color[2];
}
