#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/core/files/NfBytes.h"
#include "voengine/core/event/NfEvent.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// What the game objects check of an event before they act on it: events
// come from peers and record files, and a receiver takes only the exact
// layout it expects (one code may carry different layouts to different
// receivers), with finite numbers and bounded names.
namespace voevent {

// The event as payload class T when it is exactly T's length, else null.
template <class T> const T* Exact(const NfEvent* e)
{
    return e && e->GetSize() == int(T::kLength) ? static_cast<const T*>(e) : nullptr;
}
template <class T> T* Exact(NfEvent* e)
{
    return e && e->GetSize() == int(T::kLength) ? static_cast<T*>(e) : nullptr;
}

inline bool Finite(const EkCoord3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Fields of a record with a layout of its own, each read only when the
// record holds it.
class Reader {
public:
    explicit Reader(const NfEvent* e) : m_data(e->GetData()), m_size(size_t(e->GetSize())) {}
    // The record is exactly this long.
    bool Has(size_t length) const { return m_size == length; }
    uint8_t U8(size_t offset) const { return m_data[offset]; }
    int32_t I32(size_t offset) const { return int32_t(nfbytes::GetU32(m_data + offset)); }
    float F32(size_t offset) const { return nfbytes::GetF32(m_data + offset); }

private:
    const unsigned char* m_data;
    size_t m_size;
};

} // namespace voevent
