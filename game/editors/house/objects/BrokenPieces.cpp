/*
 * Strips a freshly made scene of parts the editor does not show, by searching for name prefixes
 * below a node and deleting what is found.
 */
#include "editors/house/objects/BrokenPieces.h"

#include "ek/scene/nodes/EkNamedSrtNode.h"

namespace brokenpieces {
namespace {

// The first descendant (not node itself) whose name begins with prefix.
EkNamedSrtNode* FindDescendant(EkNamedSrtNode* node, const char* prefix)
{
    for (EkSrtNode* c = node->firstChild; c; c = c->nextSibling) {
        auto* named = dynamic_cast<EkNamedSrtNode*>(c);
        // An unnamed child is passed over together with its subtree.
        if (!named)
            continue;
        if (EkNamedSrtNode* found = named->GetByName(prefix, false))
            return found;
    }
    return nullptr;
}

void DeleteAll(EkNamedSrtNode* node, const char* prefix)
{
    // Searches from the top again after each deletion, because the deleted hierarchy may have held
    // further matches.
    while (EkNamedSrtNode* piece = FindDescendant(node, prefix))
        piece->DeleteHierarchy();
}

} // namespace

void Prune(EkNamedSrtNode* node, bool withBeam)
{
    if (!node)
        return;
    DeleteAll(node, "broken");
    DeleteAll(node, "shards");
    if (withBeam)
        if (EkNamedSrtNode* beam = FindDescendant(node, "beam"))
            beam->DeleteHierarchy();
}

} // namespace brokenpieces
