/*
 * Keeps one colour as bytes and returns it as floats for all three corners; 0.5 is stored as 127
 * and comes back as about 0.498.
 */
#include "ek/scene/mesh/EkPolyPaintFlat.h"

EkPolyPaintFlat::EkPolyPaintFlat(const EkColorFlt& c)
{
    color.r = FloatToByte(c.r);
    color.g = FloatToByte(c.g);
    color.b = FloatToByte(c.b);
    color.a = 0;
}

void EkPolyPaintFlat::GetColors(EkColorFltA& first, EkColorFltA& second, EkColorFltA& third) const
{
    first = second = third =
        EkColorFltA(ByteToFloat(color.r), ByteToFloat(color.g), ByteToFloat(color.b), ByteToFloat(color.a));
}
