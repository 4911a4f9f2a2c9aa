// BSP trees in scene files: the room chains and an object's dynamic tree,
// written depth first without recursion.
#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspNodePoly.h"
#include "ek/collision/EkBspTree.h"
#include "ek/scene/file/EkChunkWriteStream.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/file/EkSceneFormat.h"
#include "ek/scene/file/EkSceneWriter.h"

#include <vector>

using namespace EkSceneFormat;

void EkSceneWriter::WriteDynamicBsp(EkBspTree* chain)
{
    // Without a root no chunk is written at all; otherwise only the first tree of the chain is
    // saved.
    if (!chain || !chain->root)
        return;
    out.OpenHeader(kDynamicBsp);
    WriteBspTree(chain->root);
    out.CloseHeader();
}

void EkSceneWriter::WriteBspChain(unsigned id, EkBspTree* chain)
{
    if (!chain)
        return;
    out.OpenHeader(id);
    for (EkBspTree* t = chain; t; t = t->next)
        if (t->root)
            WriteBspTree(t->root);
    out.CloseHeader();
}

void EkSceneWriter::WriteBspTree(EkBspNode* root)
{
    // Depth first without recursion; each node's chunk holds its children's.
    struct Frame {
        // Stage 0 handles the back child, 1 the front child, and 2 the plane and polygons, in the
        // order the reader expects.
        EkBspNode* node;
        int stage;
    };
    std::vector<Frame> stack;
    out.OpenHeader(kBspNode);
    stack.push_back(Frame{root, 0});
    while (!stack.empty()) {
        Frame& f = stack.back();
        EkBspNode* node = f.node;
        if (f.stage < 2) {
            EkBspNode* child = f.stage == 0 ? node->back : node->front;
            // Must come before the push below, which may reallocate the stack and invalidate f.
            ++f.stage;
            // The flag tells the reader whether a child chunk follows; a leaf writes 0, 0 and then
            // its plane.
            out.WriteInt(child ? 1 : 0);
            if (child) {
                out.OpenHeader(kBspNode);
                stack.push_back(Frame{child, 0});
            }
            continue;
        }
        Vector(node->normal);
        Vector(node->point);
        // The reader puts each polygon at the head of its list, so a, b, c loads as c, b, a.
        for (EkBspNodePoly* p = node->polys; p; p = p->next) {
            out.OpenHeader(kBspPoly);
            Vector(p->areaNormal);
            Vector(p->normal);
            Vector(p->corner);
            Vector(p->edge1);
            Vector(p->edge2);
            // The mesh polygon's index is preferred; the stored one serves when there is no link
            // to it.
            const EkPolygon* source = p->polygon ? p->polygon->GetMeshPoly() : nullptr;
            out.WriteInt(uint32_t(source ? source->index : p->index));
            // The owner's reference lets the reader find the polygon again once objects are
            // loaded; 0 is written when there is none.
            out.WriteInt(uint32_t(p->polygon ? Ref(p->polygon->GetOwnerObject()) : 0));
            out.CloseHeader();
        }
        // Closes the chunk opened when this node was pushed, after its children's chunks have been
        // closed inside it.
        out.CloseHeader();
        stack.pop_back();
    }
}
