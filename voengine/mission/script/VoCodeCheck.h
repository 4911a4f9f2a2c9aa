#pragma once
#include <string>

class VoDatabase;
class VoObject;
class VoObjectEvent;

// Checks compiled code against what the machine takes on trust: every
// instruction whole and known, jumps onto instructions, cell indexes inside
// the event's locals and its object's main cells, declarations alive, and
// the value stack never below its bottom nor above the event's stack size,
// at the same depth whichever way an instruction is reached. Loops jump
// back and events end with an empty stack, so stopping a thread there drops
// no value. For tests, tools and fuzzing; the machine itself never checks.
class VoCodeCheck {
public:
    // "" when the event's code keeps to all of that, else what it breaks
    // first.
    static std::string CheckEvent(const VoDatabase& database, const VoObjectEvent& event);
    // The same for every event of the object.
    static std::string CheckObject(const VoDatabase& database, const VoObject& object);
    // The same for every object of the database.
    static std::string CheckAll(const VoDatabase& database);
};
