#include "ek/scene/mesh/EkTexLayerReference.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkTexLayer.h"

EkTexLayerReference::EkTexLayerReference(EkTexLayer* l, EkTexLayerReference** chain) : next(nullptr), layer(l)
{
    if (l)
        l->AddReference();
    if (chain) {
        next = *chain;
        *chain = this;
    }
}

EkTexLayerReference::~EkTexLayerReference()
{
    // Iteratively, so a long chain of decals cannot exhaust the stack.
    EkDeleteChain(next);
}
