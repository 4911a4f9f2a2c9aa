#pragma once

class EkRoom;

// One room reached by a sphere or box query: an element of the query's
// worklist (new elements go in front). Deleting an element deletes the
// rest of the chain after it.
class PhCollidedRoom {
public:
    PhCollidedRoom* next;
    EkRoom* room;
    bool processed; // the room's trees have been searched

    PhCollidedRoom() : next(nullptr), room(nullptr), processed(false) {}
    // Pushed in front of head.
    PhCollidedRoom(EkRoom* r, PhCollidedRoom*& head) : next(head), room(r), processed(false) { head = this; }
    virtual ~PhCollidedRoom();
    PhCollidedRoom(const PhCollidedRoom&) = delete;
    PhCollidedRoom& operator=(const PhCollidedRoom&) = delete;

    // From this element on: the first for the room / the first unprocessed.
    PhCollidedRoom* GetRoomFromList(EkRoom* r);
    PhCollidedRoom* GetUnprocessedRoom();
};
