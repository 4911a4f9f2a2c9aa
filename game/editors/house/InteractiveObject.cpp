/*
 * Builds the editor's object for a placed null from its type name and supplies the base behaviour
 * that types override. Saving runs through WriteChunk, which writes the two names and leaves the
 * integers to WriteValues. Hash turns text into a number without regard to ASCII case.
 */
#include "editors/house/InteractiveObject.h"

#include "editors/house/InteractiveBlind.h"
#include "editors/house/InteractiveDoor.h"
#include "editors/house/InteractiveHatch.h"
#include "editors/house/InteractiveLightswitch.h"
#include "editors/house/InteractiveWindow.h"

#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

#include <strings.h>

namespace {
const int kIaob = VoChunk::MakeID("IAOB");
// Hash weights: the last character gets kPrimes[1], the one before
// kPrimes[2], and so on for at most 15 characters.
constexpr int32_t kPrimes[16] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59};
// Keeps n - i at 15 or less, inside the 16 entries of kPrimes.
constexpr size_t kHashedCharacters = 15;
} // namespace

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

// Must accept the same names as Create: a caller that relies on true would otherwise get a null
// object.
bool InteractiveObject::IsKnownType(const std::string& typeName)
{
    for (const char* known : {InteractiveDoor::kType, InteractiveHatch::kType, InteractiveBlind::kType,
                              InteractiveWindow::kType, InteractiveLightswitch::kType})
        if (!strcasecmp(typeName.c_str(), known))
            return true;
    return false;
}

void InteractiveObject::ReadChunk(VoChunk&) {}

InteractiveObject::Config InteractiveObject::OpenConfig(bool)
{
    m_dirty = true;
    return Config::None;
}

void InteractiveObject::Animate(float) {}

void InteractiveObject::WriteValues(VoChunk& chunk) const
{
    chunk.AddInt(open);
    chunk.AddInt(locked);
}

std::unique_ptr<VoChunk> InteractiveObject::WriteChunk() const
{
    auto chunk = std::make_unique<VoChunk>();
    chunk->SetID(kIaob);
    chunk->AddString(m_type.c_str());
    chunk->AddString(m_actor.c_str());
    // A virtual call: a type with more state appends it after open and locked, and its ReadChunk
    // has to take the integers in that order.
    WriteValues(*chunk);
    return chunk;
}

// The sum starts at the length and adds each of the last 15 characters times its prime. "Ab" gives
// 2 + 97 * 7 + 98 * 5 = 1171, the same as "ab".
int32_t InteractiveObject::Hash(const std::string& text)
{
    const size_t n = text.size();
    uint32_t h = uint32_t(n);
    const size_t first = n > kHashedCharacters ? n - kHashedCharacters : 0;
    for (size_t i = first; i < n; ++i) {
        // The cast makes bytes above 127 negative whether or not plain char is signed, so the hash
        // does not vary by platform.
        int c = int(static_cast<signed char>(text[i]));
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        h += uint32_t(c) * uint32_t(kPrimes[n - i]);
    }
    return int32_t(h);
}
