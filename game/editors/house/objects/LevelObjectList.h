#pragma once

class LevelObject;

// The placed objects of the level being edited, newest first, and the
// number the next unit's default name takes.
class LevelObjectList {
public:
    LevelObjectList();
    ~LevelObjectList() { DeleteAll(); }
    LevelObjectList(const LevelObjectList&) = delete;
    LevelObjectList& operator=(const LevelObjectList&) = delete;

    LevelObject* GetFirst() const { return m_head; }
    void DeleteAll();
    int Count() const;

    int GetModelCounter() const { return m_modelCounter; }
    void SetModelCounter(int counter) { m_modelCounter = counter; }
    // The counter for a new default name; it moves on by one (and stops at
    // the largest number rather than wrapping).
    int TakeModelNumber();
    // Makes the counter at least n + 1 (saturating), so that "model%d"
    // never repeats a number already taken.
    void RaiseModelCounterPast(long long n);

    // A scene object id no other placed object of this list has.
    unsigned TakeObjectId();

private:
    friend class LevelObject;

    LevelObject* m_head = nullptr;
    int m_modelCounter = 0;
    unsigned m_nextId;
};
