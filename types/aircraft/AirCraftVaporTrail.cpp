#include "types/aircraft/AirCraftVaporTrail.h"

#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/mesh/EkPolyPaintTriF.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/mesh/EkVertex.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cstdint>

namespace {

constexpr int kFlatCornerPaint = 4;

uint32_t Bytes(const EkColorFltA& c)
{
    auto b = [](float v) { return uint32_t(uint8_t(int(v * 255.0f))); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

} // namespace

AirCraftVaporTrail::AirCraftVaporTrail(EkRoom* room, const EkCoord3d& offset, int segments)
    : m_segments(segments), m_offset(offset)
{
    EkWorld* world = room ? room->GetWorld() : nullptr;
    EkMesh mesh;
    mesh.name.SetName("VaporTrail");
    // The anchor, the wing tip, and one vertex per segment.
    for (int i = 0; i < segments + 2; ++i) {
        EkVertex v(0.0f, 0.0f, 0.0f);
        v.AddToMesh(mesh);
    }
    for (int k = 0; k < segments; ++k) {
        const int d = k + 2, b = k + 1;
        EkMaterial m;
        m.alpha = GT_ALPHA_ADD;
        m.alphaValue = 0.5f;
        EkMaterial* material = world ? m.AddToWorld(world) : nullptr;
        // Both sides of the sheet.
        const int corners[2][3] = {{d, 0, b}, {b, 0, d}};
        for (const auto& c : corners) {
            EkPolygon p(c[0], c[1], c[2], material);
            const EkColorFltA none(0.0f, 0.0f, 0.0f, 0.0f);
            p.SetPaint(new EkPolyPaintTriF(none, none, none));
            p.AddToMesh(mesh);
        }
    }
    if (world) {
        m_mesh = mesh.AddToWorld(world);
        SetMesh(m_mesh);
        AttachToRoom(room);
    }
    m_colour = EkColorFltA(0.0f, 0.0f, 0.0f, 0.0f);
    EkColorFltA red(1.0f, 0.0f, 0.0f, 0.0f);
    SetColor(red, false);
}

void AirCraftVaporTrail::SetColor(EkColorFltA& colour, bool)
{
    if (Bytes(colour) == Bytes(m_colour))
        return;
    m_colour = colour;
    ++m_recolours;
    if (!m_mesh)
        return;
    const int V = m_mesh->GetNbVertices();
    const float span = float(V - 3);
    for (int i = 0; i < m_mesh->GetNbPolygons(); ++i) {
        EkPolygon* p = m_mesh->GetPolygon(i);
        if (!p || !p->paint || p->paint->GetPaintType() != kFlatCornerPaint)
            continue;
        auto* paint = static_cast<EkPolyPaintTriF*>(p->paint);
        for (int c = 0; c < 3; ++c) {
            const int v = p->vertices[c];
            if (v == 0) {
                paint->color[c] = EkColorFltA(0.0f, 0.0f, 0.0f, 0.0f);
                continue;
            }
            // Fades out towards the last vertex.
            const float f = span > 0.0f ? (1.0f - float(v - 2) / span) * colour.a : colour.a;
            paint->color[c] = EkColorFltA(colour.r * f, colour.g * f, colour.b * f, paint->color[c].a);
        }
    }
}

void AirCraftVaporTrail::Drag(float dt, const EkCoord3d& velocity)
{
    if (velocity.LengthSq() < 0.01f)
        return;
    localRot = EkMatrixRot();
    NotifyChange();
    GetWorldRelation();
    if (!m_mesh || m_mesh->GetNbVertices() < 4)
        return;
    const int V = m_mesh->GetNbVertices();
    float w = (90.0f * dt) * (90.0f * dt);
    // Each vertex is pulled towards the one before it as that one stands
    // after its own pull: the previous vertex is carried over rather than
    // looked up again (two calls into the engine per vertex, every
    // aircraft's two ribbons every frame).
    EkVertex* prev = m_mesh->GetVertex(1);
    // Taken once: a vertex written through a pointer could be the velocity
    // as far as the compiler knows, so it read all three again each time.
    const float leftX = velocity.x * dt, leftY = velocity.y * dt, leftZ = velocity.z * dt;
    for (int i = 2; i < V && prev; ++i) {
        EkVertex* v = m_mesh->GetVertex(i);
        if (!v)
            break;
        const float k = w < 1.0f ? w : 1.0f;
        v->x += k * (prev->x - v->x) - leftX;
        v->y += k * (prev->y - v->y) - leftY;
        v->z += k * (prev->z - v->z) - leftZ;
        w *= 0.9f;
        prev = v;
    }
}

void AirCraftVaporTrail::SetAnchor(const EkMatrixRot& rotation, const EkCoord3d& velocity)
{
    const float sq = velocity.LengthSq();
    EkColorFltA c = m_colour;
    c.a = sq < 1.0f ? sq : 1.0f;
    SetColor(c, false);
    if (!m_mesh)
        return;
    if (EkVertex* anchor = m_mesh->GetVertex(0)) {
        anchor->x = anchor->y = anchor->z = 0.0f;
    }
    if (EkVertex* tip = m_mesh->GetVertex(1)) {
        const EkCoord3d t = rotation.row0 * m_offset.x + rotation.row1 * m_offset.y + rotation.row2 * m_offset.z;
        tip->x = t.x;
        tip->y = t.y;
        tip->z = t.z;
    }
    m_mesh->CalcSphere();
}
