// BSP trees of scene files, read without recursion; the fix-ups that give
// their polygons the loaded objects' polygons; and, for a damaged file, the
// trees it put in front of a room's chains taken out again.
#include "ek/scene/file/EkSceneReader.h"

#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspNodePoly.h"
#include "ek/collision/EkBspTree.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/file/EkSceneFormat.h"
#include "ek/scene/file/EkSceneLoad.h"

#include <cassert>
#include <memory>

using namespace EkSceneFormat;

void EkSceneReader::ReadBspChain(EkBspTree*& chain)
{
    for (int id; (id = in.Open()) >= 0; in.Close())
        if (id == int(kBspNode))
            ReadBspTreeInto(chain);
}

void EkSceneReader::ReadBspTreeInto(EkBspTree*& chain)
{
    if (EkBspNode* root = ReadBspTree()) {
        EkBspTree* tree = new EkBspTree(chain);
        tree->SetRoot(root);
        chain = tree;
    }
}

void EkSceneReader::ReadDynamicBsp(EkMesh* mesh)
{
    if (mesh->dynamicBsp)
        return; // the mesh has one already: the object shares it
    EkBspTree* chain = nullptr;
    ReadBspChain(chain);
    if (!in.Valid()) {
        delete chain;
        return;
    }
    mesh->dynamicBsp = chain; // the mesh owns the trees
}

EkBspNode* EkSceneReader::ReadBspTree()
{
    // Without recursion: each level of the tree is one nested chunk.
    struct Frame {
        EkBspNode* node;
        int stage; // 0: back child next, 1: front child next, 2: plane and polygons
    };
    std::unique_ptr<EkBspNode> root(new EkBspNode);
    std::vector<Frame> stack;
    stack.push_back(Frame{root.get(), 0});
    while (!stack.empty()) {
        assert(int(stack.size()) <= kMaxBspDepth);
        Frame& f = stack.back();
        assert(f.stage >= 0 && f.stage <= 2);
        if (f.stage < 2) {
            EkBspNode*& slot = f.stage == 0 ? f.node->back : f.node->front;
            ++f.stage;
            if (in.Int() == 0)
                continue;
            if (int(stack.size()) >= kMaxBspDepth) {
                in.Fail("BSP tree nested deeper than %d nodes", kMaxBspDepth);
                continue;
            }
            if (!in.Expect(kBspNode)) {
                in.Close();
                continue;
            }
            slot = new EkBspNode;
            stack.push_back(Frame{slot, 0});
            continue;
        }
        EkBspNode* node = f.node;
        ReadVector(node->normal);
        ReadVector(node->point);
        for (int id; (id = in.Open()) >= 0; in.Close()) {
            if (id != int(kBspPoly))
                continue;
            EkBspNodePoly* p = new EkBspNodePoly;
            p->next = node->polys;
            node->polys = p;
            ReadVector(p->areaNormal);
            ReadVector(p->normal);
            ReadVector(p->corner);
            ReadVector(p->edge1);
            ReadVector(p->edge2);
            p->index = in.Int();
            fixes.push_back(PolyFix{p, p->index, in.Int()});
        }
        stack.pop_back();
        if (!stack.empty())
            in.Close(); // the child's chunk; the caller closes the root's
    }
    if (!in.Valid()) {
        // The fix-ups of a discarded tree are dropped with the load.
        return nullptr;
    }
    return root.release();
}

void EkSceneReader::ApplyFixes()
{
    for (const PolyFix& f : fixes)
        if (EkObject* o = objectRefs.Find(f.object))
            f.poly->polygon = o->GetPolygon(f.index);
    fixes.clear();
}

void EkSceneLoad::DropFront(EkBspTree*& chain, EkBspTree* oldHead)
{
    while (chain && chain != oldHead) {
        EkBspTree* t = chain;
        chain = t->next;
        t->next = nullptr;
        delete t;
    }
}
