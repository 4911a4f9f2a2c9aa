// Baking lights into the paints of static objects, and smoothing the baked
// colours across corners that meet.
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/mesh/EkListVertex.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkObjVertex.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolyPaintFlat.h"
#include "ek/scene/mesh/EkPolyPaintTri.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cfloat>
#include <cstdio>

namespace {
constexpr float kPi = 3.1415927f;

float Clamp01(float v)
{
    // NaN ends as 0.
    return v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f);
}

// Screen rule: the light received (1 - acc) times the diffuse colour, laid
// over the base colour.
EkColorFltA Combine(const EkColorFltA& base, const EkColorFlt& acc, const EkColorFlt& diffuse)
{
    // acc is the share of light still missing, so an untouched 1 gives back the base colour. With
    // base 0.2, acc 0.25 and diffuse 0.8, the light is 0.75 * 0.8 = 0.6 and the result 1 - 0.8 *
    // 0.4 = 0.68.
    const float lr = (1.0f - acc.r) * diffuse.r;
    const float lg = (1.0f - acc.g) * diffuse.g;
    const float lb = (1.0f - acc.b) * diffuse.b;
    return EkColorFltA(Clamp01(1.0f - (1.0f - base.r) * (1.0f - lr)), Clamp01(1.0f - (1.0f - base.g) * (1.0f - lg)),
                       Clamp01(1.0f - (1.0f - base.b) * (1.0f - lb)), base.a);
}

// A built mesh polygon whose three corners name vertices of the mesh.
bool CornersValid(const EkPolygon* p, int vertexCount)
{
    for (int k = 0; k < 3; ++k)
        if (p->vertices[k] < 0 || p->vertices[k] >= vertexCount)
            return false;
    return true;
}
} // namespace

// Drops the paints of static objects along one nextInRoom list. Materials with lightingMode 0 keep
// theirs: PaintObject skips them too, so a paint removed here would not come back.
void EkLight::ClearPaint(EkObject* first)
{
    for (EkObject* o = first; o; o = o->nextInRoom) {
        EkMesh* m = o->GetMesh();
        if (!o->isStatic || !m || m->buildState)
            continue;
        for (int i = 0; i < m->polygonCount; ++i) {
            EkPolygon* p = m->polygonArray[i];
            if (p->material && p->material->lightingMode != 0)
                p->SetPaint(nullptr);
        }
    }
}

// Paints the objects and portals of r with this light. Portals are followed only out of the
// light's own room, so the recursive call, whose r differs from room, goes no deeper: light
// reaches one portal far.
void EkLight::PaintRoom(EkRoom* r, bool shadows, bool noPortals)
{
    if (!paintsVertices || !on || !r)
        return;
    GetWorldRelation();
    relation = world;
    ForgetRelation();
    if (intensity > 1.0f)
        intensity = 1.0f;
    // Reciprocal widths of the bands between the inner and outer limits: range 100 with innerRange
    // 20 gives 1/80 = 0.0125. With outerCone at pi or more, coneFactor stays as it was.
    rangeFactor = 1.0f / (range - innerRange);
    if (outerCone < kPi)
        coneFactor = 1.0f / (outerCone - innerCone);

    for (EkObject* o = r->objects; o; o = o->nextInRoom)
        PaintObject(o, shadows, noPortals);
    for (EkObject* o = r->portals; o; o = o->nextInRoom) {
        PaintObject(o, shadows, noPortals);
        // A portal back into the room itself (a mirror) is not followed:
        // the room would be painted again without end.
        if (r == room && !noPortals && o->portalRoom && o->portalRoom != r)
            PaintRoom(o->portalRoom, shadows, false);
    }
}

// Bakes one light into one static object. The colours already painted serve as the base and the
// result replaces them, so successive lights add up, and a fresh bake needs ClearPaint first.
void EkLight::PaintObject(EkObject* o, bool shadows, bool noPortals)
{
    EkMesh* m = o->GetMesh();
    if (!o->isStatic || !m || m->buildState || !o->vertices)
        return;
    o->GetWorldRelation();
    const EkSRT& w = o->world;
    const int nv = m->vertexCount;
    for (int i = 0; i < nv; ++i) {
        // The object's vertex records take the world positions that the polygon loop below reads
        // back; their done flags are reset along with them.
        EkObjVertex* ov = o->vertices[i];
        const EkCoord3d p = m->vertexArray[i]->GetPos().Transform(w);
        ov->x = p.x;
        ov->y = p.y;
        ov->z = p.z;
        ov->wDone = ov->litDone = ov->passFlag = 0;
    }
    // Scales the rotated vertex normals back: 0.5 at scale 2. A scale of 0 gives 0 here instead of
    // a division by zero.
    const float invScale = w.scale != 0.0f ? 1.0f / w.scale : 0.0f;

    for (int i = 0; i < m->polygonCount; ++i) {
        EkPolygon* poly = m->polygonArray[i];
        EkMaterial* mat = poly->material;
        if (!mat || mat->lightingMode == 0 || !CornersValid(poly, nv))
            continue;
        EkCoord3d P[3];
        for (int k = 0; k < 3; ++k) {
            const EkObjVertex* ov = o->vertices[poly->vertices[k]];
            P[k] = EkCoord3d(ov->x, ov->y, ov->z);
        }
        // The order of the factors decides which side counts as the front: corners (0,0,0),
        // (1,0,0), (0,1,0) give (0,0,-1), and swapping two corners flips it. A polygon without
        // area keeps a zero normal, as normalizing it would divide by zero.
        EkCoord3d face = (P[2] - P[0]).Cross(P[1] - P[0]);
        const float faceSq = face.LengthSq();
        if (faceSq != 1.0f && faceSq > 0.0f)
            face.Normalize();

        EkColorFltA base[3];
        // The old colours must be read before SetPaint drops the paint that holds them. A polygon
        // without a paint starts from its material's base colour and alpha.
        if (poly->paint) {
            poly->paint->GetColors(base[0], base[1], base[2]);
            poly->SetPaint(nullptr);
        } else {
            for (int k = 0; k < 3; ++k)
                base[k] = EkColorFltA(mat->baseColor.r, mat->baseColor.g, mat->baseColor.b, mat->alphaValue);
        }

        if (mat->gouraud) {
            // Mode 1 lights each corner with its vertex normal, mode 2 with the face normal. In
            // other non-zero modes, and at corners that fail the shadow test, acc stays 1 and the
            // corner keeps its base colour.
            EkColorFlt acc[3] = {EkColorFlt(1.0f, 1.0f, 1.0f), EkColorFlt(1.0f, 1.0f, 1.0f),
                                 EkColorFlt(1.0f, 1.0f, 1.0f)};
            if (mat->lightingMode == 1 || mat->lightingMode == 2) {
                for (int k = 0; k < 3; ++k) {
                    EkCoord3d n = face;
                    if (mat->lightingMode == 1) {
                        const EkCoord3d* vn = m->vertexArray[poly->vertices[k]]->normal;
                        n = vn ? vn->Rotate(w) * invScale : EkCoord3d();
                    }
                    if (shadows && !CornerVisible(P[k], o, noPortals))
                        continue;
                    LitPoint(P[k], n, acc[k]);
                }
            }
            EkColorFltA c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = Combine(base[k], acc[k], mat->diffuseColor);
            poly->SetPaint(new EkPolyPaintTriF(c[0], c[1], c[2]));
        } else {
            // Flat shading takes one sample at the centre of the triangle, with the face normal,
            // and uses the base colour of corner 0 for the whole polygon.
            EkColorFlt acc(1.0f, 1.0f, 1.0f);
            LitPoint((P[0] + P[1] + P[2]) * 0.33333334f, face, acc);
            const EkColorFltA c = Combine(base[0], acc, mat->diffuseColor);
            // Flat colours are stored as bytes, so the next light starts from the value reduced to
            // a byte; the gouraud paint above is built from floats.
            EkColorInt bytes;
            bytes.r = EkPolyPaint::FloatToByte(c.r);
            bytes.g = EkPolyPaint::FloatToByte(c.g);
            bytes.b = EkPolyPaint::FloatToByte(c.b);
            bytes.a = EkPolyPaint::FloatToByte(c.a);
            poly->SetPaint(new EkPolyPaintFlat(bytes));
        }
    }
}

// Adds one list entry per corner of each polygon that takes part in smoothing, holding the
// corner's world position and a pointer straight into the paint's colour. SmoothAll writes through
// these pointers, so the paints must stay in place until it has finished.
void EkObject::ListVertices(EkWorld* w)
{
    GetWorldRelation();
    if (!mesh || mesh->buildState)
        return;
    const int nv = mesh->vertexCount;
    for (int i = 0; i < mesh->polygonCount; ++i) {
        EkPolygon* p = mesh->polygonArray[i];
        const EkMaterial* mat = p->material;
        // Only gouraud polygons lit by vertex normals are smoothed; those lit by face normals keep
        // their hard edges.
        if (!mat || !mat->gouraud || mat->lightingMode != 1 || !p->paint || !CornersValid(p, nv))
            continue;
        // The type number decides the casts below: 4 is an EkPolyPaintTriF with float colours, 3
        // an EkPolyPaintTri with byte colours.
        const int type = p->paint->GetPaintType();
        if (type != 3 && type != 4)
            continue;
        for (int k = 0; k < 3; ++k) {
            const EkCoord3d pos = mesh->vertexArray[p->vertices[k]]->GetPos().Transform(world);
            EkListVertex* v = new EkListVertex(w);
            v->x = pos.x;
            v->y = pos.y;
            v->z = pos.z;
            if (type == 4)
                v->floatColor = &static_cast<EkPolyPaintTriF*>(p->paint)->color[k];
            else
                v->byteColor = &static_cast<EkPolyPaintTri*>(p->paint)->color[k];
        }
    }
}

void EkRoom::ListVertices(EkWorld* w)
{
    // An unnamed room prints as "(null)" rather than handing printf a null.
    printf("Room: %s\n", name.GetName() ? name.GetName() : "(null)");
    for (EkObject* o = objects; o; o = o->nextInRoom)
        if (o->isStatic)
            o->ListVertices(w);
}

void EkWorld::VertexPaint(bool shadows)
{
    // Lights paint through portals into rooms without lights of their own,
    // so every room is cleared, not only lit ones: otherwise each bake would
    // add to what the last one left there. A world without any light keeps
    // its paints (they may have come from a file).
    bool anyLight = lights != nullptr;
    for (EkRoom* r = rooms; r && !anyLight; r = r->nextRoom)
        anyLight = r->lights != nullptr;
    // A light counts by being in a list, even if it is off or does not paint vertices and
    // PaintRoom will return at once.
    if (anyLight) {
        EkLight::ClearPaint(objects);
        EkLight::ClearPaint(portals);
        for (EkRoom* r = rooms; r; r = r->nextRoom) {
            EkLight::ClearPaint(r->objects);
            EkLight::ClearPaint(r->portals);
        }
    }
    // The world is itself painted as a room. Its lights then paint each further room as well,
    // before that room's own lights.
    for (EkLight* l = lights; l; l = l->next)
        l->PaintRoom(this, shadows, false);
    for (EkRoom* r = rooms; r; r = r->nextRoom) {
        for (EkLight* l = lights; l; l = l->next)
            l->PaintRoom(r, shadows, false);
        for (EkLight* l = r->lights; l; l = l->next)
            l->PaintRoom(r, shadows, false);
    }
}

// Gives corners that meet the same colour. All corners are listed first, then taken in groups
// around a seed, averaged, written back and deleted, until the list is empty.
void EkWorld::SmoothAll()
{
    // Deleting the head has to move the list on, since the loop reads the member anew each time;
    // it clears whatever an earlier listing left.
    while (vertexList)
        delete vertexList;
    while (tempVertexList)
        delete tempVertexList;
    ListVertices(this);
    for (EkRoom* r = rooms; r; r = r->nextRoom)
        r->ListVertices(this);

    while (vertexList) {
        EkListVertex* v = vertexList;
        // The seed moves to the temporary list first, so each round shortens vertexList by at
        // least one and the group has at least one member to divide by.
        v->LinktoTemp();
        for (EkListVertex* x = vertexList; x;) {
            // Saved beforehand because LinktoTemp puts x into another list and changes its next.
            EkListVertex* after = x->next;
            const float dx = x->x - v->x, dy = x->y - v->y, dz = x->z - v->z;
            // Corners closer than 0.01 to the seed join, measured from the seed and not from each
            // other. With corners at 0, 0.008 and 0.016 on a line and the seed at 0, the second
            // joins and the third waits for a later round.
            if (dx * dx + dy * dy + dz * dz < 0.0001f)
                x->LinktoTemp();
            x = after;
        }
        float r = 0.0f, g = 0.0f, b = 0.0f;
        int n = 0;
        // Byte colours are brought to the 0 to 1 range so both kinds can be mixed: a float 0.5 and
        // a byte 255 average to 0.75.
        for (EkListVertex* x = tempVertexList; x; x = x->next, ++n) {
            if (x->floatColor) {
                r += x->floatColor->r;
                g += x->floatColor->g;
                b += x->floatColor->b;
            } else if (x->byteColor) {
                r += float(x->byteColor->r) / 255.0f;
                g += float(x->byteColor->g) / 255.0f;
                b += float(x->byteColor->b) / 255.0f;
            }
        }
        r /= float(n);
        g /= float(n);
        b /= float(n);
        for (EkListVertex* x = tempVertexList; x; x = x->next) {
            if (x->floatColor) {
                x->floatColor->r = r;
                x->floatColor->g = g;
                x->floatColor->b = b;
            } else if (x->byteColor) {
                x->byteColor->b = EkPolyPaint::FloatToByte(b);
                x->byteColor->g = EkPolyPaint::FloatToByte(g);
                x->byteColor->r = EkPolyPaint::FloatToByte(r);
                x->byteColor->a = 0;
            }
        }
        while (tempVertexList)
            delete tempVertexList;
    }
}
