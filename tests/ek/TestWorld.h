#pragma once
// Small worlds built in code for engine tests: rooms, floors, boxes and
// quad portals, with the orientation conventions of the collision code
// (a triangle's normal normalize((V1 - V0) x (V2 - V1)) points the way a
// segment must travel to hit it from the front).
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"

#include <array>
#include <cmath>
#include <vector>

namespace ektest {

inline bool NearVec(const EkCoord3d& a, const EkCoord3d& b, float tol = 1e-5f)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// Triangles under construction, oriented on request.
struct TriSoup {
    std::vector<EkCoord3d> verts;
    std::vector<std::array<int, 3>> tris;

    int Vertex(const EkCoord3d& p)
    {
        verts.push_back(p);
        return int(verts.size()) - 1;
    }
    // Triangle a, b, c, turned so that its normal points along `along`.
    void Tri(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c, const EkCoord3d& along)
    {
        EkCoord3d n = (b - a).Cross(c - b);
        int ia = Vertex(a), ib = Vertex(b), ic = Vertex(c);
        if (n.Dot(along) >= 0.0f)
            tris.push_back({ia, ib, ic});
        else
            tris.push_back({ia, ic, ib});
    }
    // Quad a, b, c, d (in order around it) as two triangles.
    void Quad(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c, const EkCoord3d& d, const EkCoord3d& along)
    {
        Tri(a, b, c, along);
        Tri(a, c, d, along);
    }
    // The six faces of an axis-aligned box; normals point out of the box
    // when `outward`, into it otherwise.
    void Box(const EkCoord3d& mn, const EkCoord3d& mx, bool outward)
    {
        const float s = outward ? 1.0f : -1.0f;
        EkCoord3d p[8];
        for (int i = 0; i < 8; ++i)
            p[i] = EkCoord3d(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z);
        Quad(p[0], p[2], p[6], p[4], EkCoord3d(-s, 0, 0));
        Quad(p[1], p[3], p[7], p[5], EkCoord3d(s, 0, 0));
        Quad(p[0], p[1], p[5], p[4], EkCoord3d(0, -s, 0));
        Quad(p[2], p[3], p[7], p[6], EkCoord3d(0, s, 0));
        Quad(p[0], p[1], p[3], p[2], EkCoord3d(0, 0, -s));
        Quad(p[4], p[5], p[7], p[6], EkCoord3d(0, 0, s));
    }
};

class TestWorld {
public:
    EkRoot root;
    EkWorld* world;
    EkMaterial* material; // plain, unlit

    TestWorld()
    {
        world = new EkWorld(&root);
        EkMaterial m;
        material = m.AddToWorld(world);
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // A built mesh of the soup (a portal mesh with `portal`), owned by the
    // world through its blueprint.
    EkMesh* Mesh(const TriSoup& soup, const char* name = nullptr, EkMaterial* mat = nullptr, bool portal = false)
    {
        EkMesh m;
        m.name.SetName(name);
        for (const EkCoord3d& v : soup.verts) {
            EkVertex vx(v.x, v.y, v.z);
            m.AddVertex(vx);
        }
        for (const auto& t : soup.tris) {
            EkPolygon p(t[0], t[1], t[2], mat ? mat : material);
            m.AddPolygon(p);
        }
        if (portal)
            m.SetPortal();
        return m.AddToWorld(world);
    }

    // Solid box; its faces are hit from outside.
    EkMesh* BoxMesh(const EkCoord3d& half, const char* name = "box")
    {
        TriSoup s;
        s.Box(half.Negate(), half, false);
        return Mesh(s, name);
    }
    // The inside of a room: faces hit from inside. With `openZMax` the
    // +z wall is left out (a portal stands there).
    EkMesh* ShellMesh(const EkCoord3d& mn, const EkCoord3d& mx, bool openZMin, bool openZMax,
                      EkMaterial* mat = nullptr)
    {
        TriSoup s;
        s.Box(mn, mx, true);
        // The last two faces (four triangles) are the z walls: -z, then +z.
        std::vector<std::array<int, 3>> keep;
        const size_t n = s.tris.size();
        for (size_t i = 0; i < n; ++i) {
            bool zMin = i >= n - 4 && i < n - 2, zMax = i >= n - 2;
            if ((zMin && openZMin) || (zMax && openZMax))
                continue;
            keep.push_back(s.tris[i]);
        }
        s.tris = keep;
        return Mesh(s, "shell", mat);
    }
    // Floor quad at height y over [-h, h] in x and z, hit from above.
    EkMesh* FloorMesh(float h, float y = 0.0f)
    {
        TriSoup s;
        s.Quad(EkCoord3d(-h, y, -h), EkCoord3d(h, y, -h), EkCoord3d(h, y, h), EkCoord3d(-h, y, h),
               EkCoord3d(0, -1, 0));
        return Mesh(s, "floor");
    }
    // Portal quad in the local xy plane, half size hw x hh, its normal +z
    // (crossed from local -z to +z; the renderer sees it from local -z).
    EkMesh* PortalMesh(float hw = 1.0f, float hh = 1.0f, EkMaterial* mat = nullptr)
    {
        TriSoup s;
        s.Quad(EkCoord3d(-hw, -hh, 0), EkCoord3d(hw, -hh, 0), EkCoord3d(hw, hh, 0), EkCoord3d(-hw, hh, 0),
               EkCoord3d(0, 0, 1));
        return Mesh(s, "portal", mat, true);
    }

    // An object of the mesh at pos in the room.
    EkObject* Place(EkMesh* mesh, EkRoom* room, const EkCoord3d& pos, bool isStatic = true, const char* name = nullptr)
    {
        EkObject o;
        o.SetMesh(mesh);
        o.localPos = pos;
        o.isStatic = isStatic;
        if (name)
            o.name.SetName(name);
        o.NotifyChange();
        return o.AddToRoom(room);
    }
    // A portal object in `room` leading to `to`; with `flip` its local z
    // axis points along world -z.
    EkObject* PlacePortal(EkMesh* portal, EkRoom* room, EkRoom* to, const EkCoord3d& pos, bool flip,
                          EK_PORTALTYPE type = EK_PORTAL_NORMAL)
    {
        EkObject o;
        o.SetMesh(portal);
        o.localPos = pos;
        if (flip) {
            o.localRot.row0 = EkCoord3d(-1, 0, 0);
            o.localRot.row2 = EkCoord3d(0, 0, -1);
        }
        o.isStatic = true;
        o.SetPortalRoom(to);
        o.SetPortalType(type);
        o.NotifyChange();
        return o.AddToRoom(room);
    }

    void BuildBsps()
    {
        world->CreateAllStaticBsp();
        world->CreateAllPortalBsp();
        world->CreateAllDynamicBsp();
    }
};

// Two rooms along z joined by a 2 x 2 quad portal at z = 5:
//   A: x, z in [-5, 5], y in [0, 4], its +z wall open;
//   B: x in [-5, 5], z in [5, 15], y in [0, 4], its -z wall open.
// The portal opening spans x in [-1, 1], y in [1, 3]. A 1 x 1 x 1 static
// box stands in A at (3, 0.5, 0); a dynamic box (its own BSP) at (-3, 0.5,
// 0). Room C (no portals) is unreachable.
struct TwoRooms : TestWorld {
    EkRoom* a;
    EkRoom* b;
    EkRoom* c;
    EkObject* shellA;
    EkObject* shellB;
    EkObject* portalAB;
    EkObject* portalBA;
    EkObject* staticBox;
    EkObject* dynamicBox;

    TwoRooms()
    {
        a = world->CreateRoom();
        a->name.SetName("A");
        b = world->CreateRoom();
        b->name.SetName("B");
        c = world->CreateRoom();
        c->name.SetName("C");
        shellA = Place(ShellMesh(EkCoord3d(-5, 0, -5), EkCoord3d(5, 4, 5), false, true), a, EkCoord3d());
        shellB = Place(ShellMesh(EkCoord3d(-5, 0, 5), EkCoord3d(5, 4, 15), true, false), b, EkCoord3d());
        EkMesh* quad = PortalMesh(1, 1);
        portalAB = PlacePortal(quad, a, b, EkCoord3d(0, 2, 5), false);
        portalBA = PlacePortal(quad, b, a, EkCoord3d(0, 2, 5), true);
        EkMesh* box = BoxMesh(EkCoord3d(0.5f, 0.5f, 0.5f));
        staticBox = Place(box, a, EkCoord3d(3, 0.5f, 0), true, "staticBox");
        dynamicBox = Place(box, a, EkCoord3d(-3, 0.5f, 0), false, "dynamicBox");
        BuildBsps();
    }
};

} // namespace ektest
