#pragma once
// Worlds built in code for the room-pass tests: coloured materials, quads
// seen from a chosen side, rooms in a row joined by portals, mirrors.
#include "RendererTestUtil.h"

#include "ek/TestWorld.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/scene/nodes/EkCustomObject.h"
#include "ek/scene/mesh/EkMaterial.h"

#include <functional>
#include <string>
#include <vector>

namespace ekrtest {

// A texture that only has to exist (the recording screen never reads it).
class FakeTexture : public GtTexture {
public:
    explicit FakeTexture(GtTextureBank* bank, const char* n = "fake") : GtTexture(bank)
    {
        fittedWidth = fileWidth = 16;
        fittedHeight = fileHeight = 16;
        (void)n;
    }
    ~FakeTexture() override = default;
};

// A custom object that reports what the camera looked like when it was
// asked, and draws nothing unless told to.
class Probe : public EkCustomObject {
public:
    struct Seen {
        bool mirrorParity, mirrorPass, inPortal;
        float farDist;
    };
    std::vector<Seen> seen;
    int drawn = 0;
    int Prepare(EkCamera* camera, EkScreenClip*) override
    {
        seen.push_back({camera->mirrorParity, camera->mirrorPass, camera->inPortal, camera->farDist});
        return 1;
    }
    void PostSort(void*) override { ++drawn; }
};

struct RenderScene : ektest::TestWorld {
    GtTextureBank bank;

    // An unlit material of one colour.
    EkMaterial* Colour(float r, float g, float b, GT_ALPHA alpha = GT_ALPHA_NONE, GtTexture* tex = nullptr,
                       bool gouraud = false, const char* name = nullptr)
    {
        EkMaterial m;
        m.baseColor = EkColorFlt(r, g, b);
        m.alpha = alpha;
        m.texture = tex;
        m.gouraud = gouraud ? 1 : 0;
        if (name)
            m.name.SetName(name);
        return m.AddToWorld(world);
    }

    // A quad a, b, c, d (in order around it) seen from the side
    // `towardViewer` points to.
    EkMesh* Quad(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c, const EkCoord3d& d,
                 const EkCoord3d& towardViewer, EkMaterial* m, const char* name = "quad")
    {
        ektest::TriSoup s;
        s.Quad(a, b, c, d, towardViewer.Negate());
        return Mesh(s, name, m);
    }
    // A wall in the plane z = z over x0..x1, y0..y1, seen from -z (dir -1)
    // or from +z (dir +1).
    EkMesh* WallZ(float z, float x0, float x1, float y0, float y1, float dir, EkMaterial* m, const char* name = "wall")
    {
        return Quad(EkCoord3d(x0, y0, z), EkCoord3d(x1, y0, z), EkCoord3d(x1, y1, z), EkCoord3d(x0, y1, z),
                    EkCoord3d(0, 0, dir), m, name);
    }
    // A wall in the plane z = z over x, y in [-5, 5] x [0, 4] with a
    // doorway at x in [-1, 1], y in [1, 3], seen from -z (dir -1) or +z.
    EkMesh* DoorWall(float z, float dir, EkMaterial* m)
    {
        ektest::TriSoup s;
        const EkCoord3d along(0, 0, -dir);
        auto quad = [&](float x0, float x1, float y0, float y1) {
            s.Quad(EkCoord3d(x0, y0, z), EkCoord3d(x1, y0, z), EkCoord3d(x1, y1, z), EkCoord3d(x0, y1, z), along);
        };
        quad(-5, -1, 0, 4);
        quad(1, 5, 0, 4);
        quad(-1, 1, 0, 1);
        quad(-1, 1, 3, 4);
        return Mesh(s, "doorwall", m);
    }
};

// Rooms in a row along +z, room i over z in [10 i, 10 i + 10], x in
// [-5, 5], y in [0, 4], each with its own shell material; portals of
// 2 x 2 at x in [-1, 1], y in [1, 3] join neighbours both ways.
struct RoomRow : RenderScene {
    std::vector<EkRoom*> rooms;
    std::vector<EkMaterial*> shells;
    std::vector<EkObject*> forward; // portal of room i into room i + 1

    explicit RoomRow(int n)
    {
        EkMesh* quad = PortalMesh();
        for (int i = 0; i < n; ++i) {
            EkRoom* r = world->CreateRoom();
            rooms.push_back(r);
            const float c = 0.2f + 0.1f * float(i);
            shells.push_back(Colour(c, c, c));
            const float z0 = 10.0f * float(i);
            Place(ShellMesh(EkCoord3d(-5, 0, z0), EkCoord3d(5, 4, z0 + 10), i > 0, i < n - 1, shells.back()), r,
                  EkCoord3d());
            if (i > 0)
                Place(DoorWall(z0, 1.0f, shells.back()), r, EkCoord3d());
            if (i < n - 1)
                Place(DoorWall(z0 + 10, -1.0f, shells.back()), r, EkCoord3d());
        }
        for (int i = 0; i + 1 < n; ++i) {
            const float z = 10.0f * float(i + 1);
            forward.push_back(PlacePortal(quad, rooms[size_t(i)], rooms[size_t(i) + 1], EkCoord3d(0, 2, z), false));
            PlacePortal(quad, rooms[size_t(i) + 1], rooms[size_t(i)], EkCoord3d(0, 2, z), true);
        }
    }

    // Triangles drawn with each room's shell material.
    std::vector<int> Counts(const RecScreen& screen) const
    {
        std::vector<int> n(shells.size(), 0);
        for (const auto& e : screen.Triangles())
            for (size_t i = 0; i < shells.size(); ++i)
                if (e.material.texture == nullptr && e.v[0].r == shells[i]->baseColor.r && e.material.alpha == 0)
                    ++n[i];
        return n;
    }
};

} // namespace ekrtest
