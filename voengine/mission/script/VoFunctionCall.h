#pragma once
#include "voengine/mission/script/VoTypes.h"

class VoDatabase;
struct VoCell;

// What scripts reach outside themselves through: the script machine calls
// built-in functions through it, and the compiler asks it for predefined
// names. The mission implements it.
class VoFunctionCall {
public:
    virtual ~VoFunctionCall();

    // Carries out the built-in with that id on the argument cells at args,
    // laid out in declaration order (a coord3d takes three cells); the cell
    // after them holds the calling thread's handle
    // (VoDatabase::GetThread). Writes the result cells from args onwards and
    // returns their number: 0 for no result, 1 for an integer, float, string
    // or trigger, 3 for a coord3d. String arguments are handles into the
    // database's string table and the callee's to release; a string result
    // is a handle that owns one reference. Id 1 is the KILL of a process:
    // args then points at one cell holding the process's handle.
    virtual int Call(int id, VoCell* args) = 0;
    // A value of a user-defined type (a trigger, the object the database's
    // trigger handle stands for) as an integer; the base gives 0.
    virtual int UserDefinedToInt(eTypes type, void* value);
    // The text of a predefined name; null when it has none.
    virtual const char* GetPredef(const char* name);

    // Register the built-in functions with this object as their handler:
    // the general set, and the set only the game's host runs. The mission
    // registers both, the general set first.
    void SetupVoFunctions(VoDatabase& database);
    void SetupVoServerFunctions(VoDatabase& database);

    // The declaration of built-in id: its result type and argument types in
    // order (at most maxArguments written); false for an id that is no
    // built-in. A handler uses it to release the strings of a built-in it
    // gives no action and to return the result cells it promises.
    static bool DescribeBuiltin(int id, eTypes* result, eTypes* arguments, int maxArguments, int* count);
};
