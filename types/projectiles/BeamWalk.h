#pragma once
// A segment walked through the portals it crosses, room by room, for beams
// and arcs: each piece is handed to a callback with its room.
#include "ek/scene/math/EkCoord3d.h"

#include <functional>

class EkObject;
class EkRoom;
class NfActor;

struct BeamWalk {
    // Portals crossed by one walk at most.
    static constexpr int kMaxHops = 16;

    // One piece of the walk: from, to, in room.
    using Piece = std::function<void(const EkCoord3d&, const EkCoord3d&, EkRoom*)>;

    // What the walk ended on.
    struct End {
        EkCoord3d point;
        EkRoom* room = nullptr;
        bool hit = false;
        EkCoord3d normal;
        EkObject* object = nullptr;
    };

    // Walks from `from` in room toward `to` with the owner's own collision
    // off. After a portal crossed at fraction t the walk goes on from
    // fraction t + skip of the piece, in the next room. With stopAtWalls the
    // first wall or object ends it; else only the portals are followed.
    static End Walk(const EkCoord3d& from, EkRoom* room, const EkCoord3d& to, NfActor* owner, float skip,
                    bool stopAtWalls, const Piece& piece);
    // The first object the segment hits, its owner's collision off; null
    // for walls or nothing.
    static EkObject* FirstObject(const EkCoord3d& from, EkRoom* room, const EkCoord3d& to, NfActor* owner);
};
