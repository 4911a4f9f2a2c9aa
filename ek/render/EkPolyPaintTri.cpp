/*
 * Gives each vertex of a triangle its own colour, matched by argument order: color[0] goes to the
 * first vertex, color[2] to the third. Swapping vertices between construction and painting
 * therefore swaps their colours. PaintPoly writes only red, green and blue, and PaintPolyA adds
 * alpha.
 */
#include "ek/render/EkPolyPaintTri.h"

#include "ek/render/EkPolyVertex.h"

EkPolyPaintTri::EkPolyPaintTri(const EkColorInt& c0, const EkColorInt& c1, const EkColorInt& c2)
{
    color[0] = c0;
    color[1] = c1;
    color[2] = c2;
}

// These colours supply no alpha, so the stored one is 0 and PaintPolyA makes the vertices fully
// transparent in alpha terms until color is changed.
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

// Differs from the constructor above in keeping each colour's alpha, which PaintPolyA then writes
// to the matching vertex.
EkPolyPaintTri::EkPolyPaintTri(const EkColorFltA& c0, const EkColorFltA& c1, const EkColorFltA& c2)
{
    const EkColorFltA* in[3] = {&c0, &c1, &c2};
    for (int i = 0; i < 3; ++i) {
        color[i].r = FloatToByte(in[i]->r);
        color[i].g = FloatToByte(in[i]->g);
        color[i].b = FloatToByte(in[i]->b);
        color[i].a = FloatToByte(in[i]->a);
    }
}

void EkPolyPaintTri::PaintPoly(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third)
{
    EkPolyVertex* v[3] = {&first, &second, &third};
    for (int i = 0; i < 3; ++i) {
        v[i]->gt.r = ByteToFloat(color[i].r);
        v[i]->gt.g = ByteToFloat(color[i].g);
        v[i]->gt.b = ByteToFloat(color[i].b);
    }
}

void EkPolyPaintTri::PaintPolyA(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third)
{
    PaintPoly(first, second, third);
    first.gt.a = ByteToFloat(color[0].a);
    second.gt.a = ByteToFloat(color[1].a);
    third.gt.a = ByteToFloat(color[2].a);
}
