#pragma once
#include "voengine/mission/VoTypes.h"

struct VoCell;

// What scripts reach outside themselves through: the script machine calls
// built-in functions through it, and the compiler asks it for predefined
// names. The mission implements it.
class VoFunctionCall {
public:
    virtual ~VoFunctionCall();

    // Carries out the built-in with that id on the argument cells at args
    // (the calling thread lies in the cell after the arguments), writes the
    // result cells from args onwards and returns their number: 0 for no
    // result, 1 for an integer, float, string or trigger, 3 for a coord3d.
    // String arguments are the callee's to release.
    virtual int Call(int id, VoCell* args) = 0;
    // A value of a user-defined type (a trigger) as an integer.
    virtual int UserDefinedToInt(eTypes type, void* value);
    // The text of a predefined name; null when it has none.
    virtual const char* GetPredef(const char* name);
};
