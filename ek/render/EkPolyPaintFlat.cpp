/*
 * Paints all three vertices of a triangle in one colour, which is stored as bytes and converted
 * back to floats for each triangle. PaintPoly leaves the vertices' alpha untouched; PaintPolyA
 * writes it as well. The constructor sets the stored alpha to 0, so PaintPolyA writes 0 unless
 * color.a is changed afterwards.
 */
#include "ek/render/EkPolyPaintFlat.h"

#include "ek/render/EkPolyVertex.h"

#include <initializer_list>

EkPolyPaintFlat::EkPolyPaintFlat(const EkColorFlt& c)
{
    color.r = FloatToByte(c.r);
    color.g = FloatToByte(c.g);
    color.b = FloatToByte(c.b);
    color.a = 0;
}

void EkPolyPaintFlat::PaintPoly(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third)
{
    const float r = ByteToFloat(color.r), g = ByteToFloat(color.g), b = ByteToFloat(color.b);
    for (EkPolyVertex* v : {&first, &second, &third}) {
        v->gt.r = r;
        v->gt.g = g;
        v->gt.b = b;
    }
}

void EkPolyPaintFlat::PaintPolyA(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third)
{
    PaintPoly(first, second, third);
    const float a = ByteToFloat(color.a);
    first.gt.a = second.gt.a = third.gt.a = a;
}
