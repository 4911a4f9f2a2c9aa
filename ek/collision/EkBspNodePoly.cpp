#include "ek/collision/EkBspNodePoly.h"

EkBspNodePoly::~EkBspNodePoly()
{
    EkBspNodePoly* n = next;
    next = nullptr;
    while (n) {
        EkBspNodePoly* after = n->next;
        n->next = nullptr;
        delete n;
        n = after;
    }
}
