/*
 * Builds the broken pane's blueprint: flat triangle meshes in one unlit, untextured material, each
 * hung under a root null and then moved to its cell in a grid four wide and two high.
 */
#include "Shards.h"

#include "SceneKit.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"

#include <string>

namespace housegen {

void BuildShards(EkWorld* w, GtTextureGroup*)
{
    EkMaterial* glass = scenekit::Material(w, "shard_glass", nullptr, 0, false, EkColorFlt(0.65f, 0.82f, 0.92f));
    EkNull* root = scenekit::TemplateNull(w, "shards", EkCoord3d(), nullptr);
    // Jagged triangles of a pane, each around its own centre.
    for (int i = 0; i < kShardPieces; ++i) {
        const float cx = -3.0f + 2.0f * float(i % 4), cy = (i < 4) ? 1.25f : -1.25f;
        // For i = 5 the centre is (-1, -1.25) and the size 0.9.
        const float s = 0.6f + 0.15f * float(i % 3);
        scenekit::MeshBuilder b(("shard" + std::to_string(i + 1)).c_str());
        const EkCoord3d p0(-s, -s * 0.8f, 0), p1(s * 0.9f, -s * 0.5f, 0), p2(s * 0.2f, s, 0);
        b.Tri(p0, p1, p2, EkCoord3d(0, 0, 1), glass);
        // Again from behind, since a face is seen from one side only.
        b.Tri(p0, p2, p1, EkCoord3d(0, 0, -1), glass);
        EkMesh* piece = b.Finish(w);
        scenekit::AttachTemplate(piece, root);
        piece->localPos = EkCoord3d(cx, cy, 0.0f);
        piece->NotifyChange();
    }
}

} // namespace housegen
