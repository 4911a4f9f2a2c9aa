#pragma once

class EkBspNode;
class EkBspPoly;

// A list of working polys; deleting it deletes them.
class EkBspPolyList {
public:
    int count;
    EkBspPoly* first;

    EkBspPolyList() : count(0), first(nullptr) {}
    virtual ~EkBspPolyList();
    EkBspPolyList(const EkBspPolyList&) = delete;
    EkBspPolyList& operator=(const EkBspPolyList&) = delete;

    // Builds the tree of the list's polys; NULL for an empty list. The list
    // keeps its polys (they are copied into the nodes).
    EkBspNode* CreateBspTree(void (*progress)(int, char*));
};
