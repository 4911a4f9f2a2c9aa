/*
 * Holds what the interactive types share: creation by type name, the open and locked flags, and
 * their way into a level. Saving and the checksum both go through Record, which asks the virtual
 * Values, so a type that overrides Values alters both alike.
 */
#include "editors/house/interactive/InteractiveObject.h"

#include "editors/house/interactive/InteractiveBlind.h"
#include "editors/house/interactive/InteractiveDoor.h"
#include "editors/house/interactive/InteractiveHatch.h"
#include "editors/house/interactive/InteractiveLightswitch.h"
#include "editors/house/interactive/InteractiveWindow.h"

#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

#include <strings.h>

// A nameless null gets an empty actor name, as does a missing one, because a std::string must not
// be built from a null pointer.
InteractiveObject::InteractiveObject(EkNull* null, const char* typeName, uint32_t id)
    : m_node(null), m_type(typeName), m_actor(null && null->name.GetName() ? null->name.GetName() : ""), m_id(id)
{
    if (!m_node)
        return;
    m_node->SetObjectID(id, true);
    // The world keeps this geometry out of its rooms' frozen trees: without
    // trees of its own a pick would pass through it.
    IaPlacement::MakeSolid(m_node);
}

std::unique_ptr<InteractiveObject> InteractiveObject::Create(EkNull* null, const std::string& typeName, uint32_t id)
{
    const char* t = typeName.c_str();
    if (!strcasecmp(t, InteractiveDoor::kType))
        return std::make_unique<InteractiveDoor>(null, id);
    if (!strcasecmp(t, InteractiveHatch::kType))
        return std::make_unique<InteractiveHatch>(null, id);
    if (!strcasecmp(t, InteractiveBlind::kType))
        return std::make_unique<InteractiveBlind>(null, id);
    if (!strcasecmp(t, InteractiveWindow::kType))
        return std::make_unique<InteractiveWindow>(null, id);
    if (!strcasecmp(t, InteractiveLightswitch::kType))
        return std::make_unique<InteractiveLightswitch>(null, id);
    return nullptr;
}

// This list and the branches of Create must name the same types: InteractiveObjectSet stores
// Create's result unchecked after a true here.
bool InteractiveObject::IsKnownType(const std::string& typeName)
{
    for (const char* known : {InteractiveDoor::kType, InteractiveHatch::kType, InteractiveBlind::kType,
                              InteractiveWindow::kType, InteractiveLightswitch::kType})
        if (!strcasecmp(typeName.c_str(), known))
            return true;
    return false;
}

void InteractiveObject::ApplyValues(const std::vector<int32_t>& values)
{
    // Fewer than two integers leave both flags untouched. Extra ones are ignored, so a type with
    // more state can call this first and then take the rest from index 2.
    if (values.size() >= 2) {
        open = values[0];
        locked = values[1];
    }
}

std::vector<int32_t> InteractiveObject::Values() const { return {open, locked}; }

VoInteractiveRecord InteractiveObject::Record() const
{
    VoInteractiveRecord r;
    r.type = m_type;
    r.actor = m_actor;
    // Values is virtual: a door yields 8 integers here, a light switch 1, and a blind the base's
    // 2.
    r.values = Values();
    return r;
}

InteractiveObject::Config InteractiveObject::OpenConfig(bool)
{
    m_dirty = true;
    return Config::None;
}

void InteractiveObject::Animate(float) {}

std::unique_ptr<VoChunk> InteractiveObject::WriteChunk() const { return volevel::WriteInteractive(Record()); }

int32_t InteractiveObject::Checksum() const { return volevel::InteractiveSum(Record()); }
