/*
 * Turns a list of triangles into a BSP tree by choosing one as splitter, sorting the others to its
 * two sides and repeating this for each side. Choosing compares each triangle with every other, so
 * the cost of a node grows with the square of its triangles. Triangles in the splitter's plane
 * stay in its node. Split pieces live in temporary lists that free them on return, while the nodes
 * keep copies.
 */
#include "ek/collision/EkBspPolyList.h"

#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspPoly.h"

#include <cassert>
#include <cstdlib>
#include <vector>

namespace {
constexpr float kPlaneEpsilon = 1e-6f;

// Whether any vertex of q lies in front of / behind p's plane.
void Classify(const EkBspPoly& p, const EkBspPoly& q, bool& anyFront, bool& anyBehind)
{
    // Vertices within the tolerance count for neither side, and a poly crossing the plane sets
    // both flags.
    anyFront = anyBehind = false;
    for (int i = 0; i < q.vertexCount; ++i) {
        float d = p.Distance(q.vertices[i]);
        if (d >= kPlaneEpsilon)
            anyFront = true;
        else if (d <= -kPlaneEpsilon)
            anyBehind = true;
    }
}

bool HasPlane(const EkBspPoly& p)
{
    return p.normal.LengthSq() > 0.0f;
}
} // namespace

EkBspPolyList::~EkBspPolyList()
{
    while (first) {
        EkBspPoly* p = first;
        first = p->next;
        delete p;
    }
    count = 0;
}

EkBspNode* EkBspPolyList::CreateBspTree(void (*progress)(int, char*))
{
    // Triangles without area have no plane and can never be hit.
    std::vector<EkBspPoly*> polys;
    polys.reserve(size_t(count));
    for (EkBspPoly* p = first; p; p = p->next)
        if (HasPlane(*p))
            polys.push_back(p);
    const int n = int(polys.size());
    if (n == 0)
        return nullptr;

    if (progress) {
        char text[] = "Creating BSP: Finding best split";
        progress(0, text);
    }
    EkBspPoly* splitter = nullptr;
    float best = -1.0f;
    for (EkBspPoly* p : polys) {
        int F = 0, B = 0;
        for (EkBspPoly* q : polys) {
            if (q == p)
                continue;
            bool f, b;
            Classify(*p, *q, f, b);
            F += f;
            B += b;
        }
        // Balance and few cuts both raise the score, as a crossing poly counts in F and B. With n
        // = 5, F = B = 2 gives 2 * 1.2 = 2.4, while F = 4, B = 0 gives 1.2 * 1.2 = 1.44.
        float score = (2.0f - float(std::abs(B - F)) / float(n)) * (2.0f - float(B + F) / float(n));
        // On equal scores the earlier triangle in the list stays.
        if (score > best) {
            best = score;
            splitter = p;
        }
    }

    // Every score is above -1: some triangle always splits.
    assert(splitter);
    EkBspNode* node = new EkBspNode;
    node->normal = splitter->normal;
    node->point = splitter->point;
    splitter->AddToNode(node);

    EkBspPolyList backList, frontList;
    for (EkBspPoly* p : polys) {
        if (p == splitter)
            continue;
        EkBspPoly *b, *f;
        if (!p->Split(node->normal, node->point, b, f)) {
            p->AddToNode(node);
            continue;
        }
        if (b)
            b->AddToList(&backList);
        if (f)
            f->AddToList(&frontList);
    }
    // The pieces on either side are fewer than the triangles here: the
    // recursion ends.
    assert(backList.count < n && frontList.count < n);
    // Passing null keeps the progress message to one call for the whole tree.
    node->back = backList.CreateBspTree(nullptr);
    node->front = frontList.CreateBspTree(nullptr);
    return node;
}
