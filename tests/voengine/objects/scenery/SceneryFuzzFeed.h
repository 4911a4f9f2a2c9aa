#pragma once

// One fuzz input for the built-in scenery, as the fuzz target and the
// fixture replay both read it:
//
//   byte 0      which built-in type (modulo their count); bit 7 set: the
//               user data below follows a valid "INS3" header of that type
//               (it is then the parameter text), else it is the whole data
//   byte 1      length n of the user data
//   n bytes     the level null's user data
//   then        event records, each a u16 length and that many bytes
//
// The null (named "fuzz", with the children every type looks for) is made
// in the room, the instance is made on the mission's heap and named after
// it; every record that decodes is readdressed to the instance and
// processed as the host would, each followed by a refresh. Anything but a
// clean refusal or a sane change is a finding.
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"
#include "voengine/objects/scenery/VoInteractive.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace sceneryfuzz {

constexpr const char* kTypes[] = {"IaDoor",     "IaBlind",   "IaWindow",       "IaFlammable", "IaLightSwitch",
                                  "IaBreakable", "IaHatch",  "IaElevator",     "IaMailbox",   "IaIroningboard"};
constexpr int kTypeCount = int(sizeof kTypes / sizeof kTypes[0]);
constexpr const char* kChildren[] = {"shade", "roll",  "piece0", "piece1",   "piece2", "elevator", "lever",
                                     "hatch", "flag",  "board",  "support",  "on",     "off",      "bright",
                                     "dark",  "normal", "broken", "shards"};

inline bool Finite(const EkCoord3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// False when the object was left in a state that is a finding.
inline bool Feed(NfMain* main, EkRoom* room, const uint8_t* data, size_t size)
{
    if (size < 2 || !main || !room)
        return true;
    const char* typeName = kTypes[(data[0] & 0x7F) % kTypeCount];
    const size_t n = data[1];
    if (size < 2 + n)
        return true;
    std::string user;
    if (data[0] & 0x80) {
        user = "INS3";
        std::string name(VoPlacementRecord::kNameSize, '\0');
        std::memcpy(&name[0], typeName, std::strlen(typeName));
        user += name;
    }
    user.append(reinterpret_cast<const char*>(data + 2), n);

    EkNull* null = new EkNull;
    null->name.SetName("fuzz");
    if (!user.empty())
        null->SetUserData(user.data(), int(user.size()));
    null->AttachToRoom(room);
    for (const char* child : kChildren) {
        EkNull* c = new EkNull;
        c->name.SetName(child);
        c->AttachToRoom(room);
        c->SetParent(null);
    }
    NfDatabase* database = main->GetDatabase();
    NfType* type = database ? database->GetType(typeName, false) : nullptr;
    if (type && type->GetTypeID() <= 0)
        type->ObtainID();
    NfTypeInstance* object = type ? type->CreatePublicInstance(nullptr) : nullptr;
    if (!object) {
        null->DeleteHierarchy();
        return true;
    }
    NfEventString name(object->GetUID(), EVENT_SETNAME);
    name.SetString("fuzz");
    name.Process(main);

    bool sane = true;
    size_t at = 2 + n;
    while (sane && at + 2 <= size) {
        const size_t len = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        if (len > size - at)
            break;
        NfEvent event(0, EVENT_DELUID);
        if (NfEvent::Decode(data + at, len, &event)) {
            event.SetTarget(object->GetUID());
            event.Process(main);
            NfEventInt64 tick(object->GetUID(), EVENT_REFRESH_SERVER);
            tick.SetValue(20);
            tick.Process(main);
            if (NfActor* actor = object->IsActor())
                sane = Finite(actor->GetPos());
            for (EkSrtNode* c = null->firstChild; sane && c; c = c->nextSibling)
                sane = Finite(c->localPos) && std::isfinite(c->axisRot.x) && std::isfinite(c->axisRot.z);
        }
        at += len;
    }
    // The object puts its nodes back before they go.
    delete object;
    null->DeleteHierarchy();
    return sane;
}

} // namespace sceneryfuzz
