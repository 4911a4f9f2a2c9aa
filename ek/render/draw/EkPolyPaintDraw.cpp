// How the paints colour the vertices of the 3D pipeline.
#include "ek/render/clip/EkPolyVertex.h"
#include "ek/scene/mesh/EkPolyPaintFlat.h"
#include "ek/scene/mesh/EkPolyPaintTri.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"

#include <initializer_list>

// Gives all three corners the one colour and leaves their alpha alone; PaintPolyA is the variant
// that writes alpha as well.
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

// Each corner has its own colour, matched by argument position: color[0] goes to first, color[2]
// to third. Passing the corners in another order would swap their colours.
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
    // The red, green and blue come from PaintPoly, so only alpha is left to set here.
    PaintPoly(first, second, third);
    first.gt.a = ByteToFloat(color[0].a);
    second.gt.a = ByteToFloat(color[1].a);
    third.gt.a = ByteToFloat(color[2].a);
}

// The colours are already floats and are copied as they are, with no byte conversion and no
// clamping, so a component above 1 reaches the vertex unchanged.
void EkPolyPaintTriF::PaintPoly(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third)
{
    EkPolyVertex* v[3] = {&first, &second, &third};
    for (int i = 0; i < 3; ++i) {
        v[i]->gt.r = color[i].r;
        v[i]->gt.g = color[i].g;
        v[i]->gt.b = color[i].b;
    }
}

void EkPolyPaintTriF::PaintPolyA(EkPolyVertex& first, EkPolyVertex& second, EkPolyVertex& third)
{
    PaintPoly(first, second, third);
    first.gt.a = color[0].a;
    second.gt.a = color[1].a;
    third.gt.a = color[2].a;
}
