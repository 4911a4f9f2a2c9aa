/*
 * Finds a level null by name, reads its user data as a placement record, and does the node work
 * that scenery needs around it: child search, world position and collision trees. The functions
 * keep no state between calls and accept a null node.
 */
#include "voengine/objects/scenery/placed/IaPlacement.h"

#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <cmath>
#include <cstdlib>

IaPlacement IaPlacement::Find(EkWorld* world, const char* name, const char* typeName)
{
    IaPlacement p;
    EkNull* null = world && name ? world->GetNullByName(name, nullptr) : nullptr;
    if (!null || !null->userData || null->userDataSize <= 0)
        return p;
    // From here on the null is reported even if its record does not parse or names another type;
    // only matched and the text then stay unset.
    p.null = null;
    VoPlacementRecord record;
    if (!record.Parse(null->userData, null->userDataSize) || !typeName || !record.Names(typeName))
        return p;
    p.matched = true;
    p.text = record.GetText();
    return p;
}

float IaPlacement::Number(const std::string& text, int index)
{
    size_t at = 0;
    for (int i = 0; i < index; ++i) {
        // For "5", newline, "12" and index 1, the newline is found at 1, at becomes 2 and strtod
        // reads 12. Too few newlines give 0.
        at = text.find('\n', at);
        if (at == std::string::npos)
            return 0.0f;
        ++at;
    }
    // The record's text is a std::string copy, so strtod stops at its end.
    const float v = float(std::strtod(text.c_str() + at, nullptr));
    return std::isfinite(v) ? v : 0.0f;
}

namespace {
EkNamedSrtNode* Search(EkSrtNode* node, const char* name, bool prefix)
{
    for (EkSrtNode* c = node->firstChild; c; c = c->nextSibling) {
        if (EkNamedSrtNode* named = dynamic_cast<EkNamedSrtNode*>(c)) {
            if (named->name.CmpName(name, !prefix))
                return named;
        }
        // Depth first: a match below c wins over c's later siblings. Nodes without a name are
        // searched below as well.
        if (EkNamedSrtNode* deeper = Search(c, name, prefix))
            return deeper;
    }
    return nullptr;
}
} // namespace

EkNamedSrtNode* IaPlacement::Child(EkSrtNode* node, const char* name, bool prefix)
{
    return node && name ? Search(node, name, prefix) : nullptr;
}

EkCoord3d IaPlacement::WorldPos(EkSrtNode* node)
{
    if (!node)
        return EkCoord3d();
    node->GetWorldRelation();
    return node->world.pos;
}

void IaPlacement::MakeSolid(EkSrtNode* node)
{
    if (!node)
        return;
    if (node->IsObject()) {
        EkObject* object = static_cast<EkObject*>(node);
        object->CreateDynamicBsp(false);
        if (object->visible)
            object->EnableDynamicBsp(false);
        else
            object->DisableDynamicBsp(false);
    }
    for (EkSrtNode* c = node->firstChild; c; c = c->nextSibling)
        MakeSolid(c);
}
