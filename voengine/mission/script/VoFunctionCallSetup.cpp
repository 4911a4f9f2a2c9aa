// The built-in functions' vocabulary: names, ids, arguments and results, as
// scripts use them and the compiler resolves them.
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoFunctionCall.h"

#include <cstring>
#include <string>

namespace {

// Bit flags, so that one table row can belong to both sets: kBoth is 1 | 2 and passes the mask
// test in Register for either.
enum Set { kGeneral = 1, kServer = 2, kBoth = 3 };

// One row is the single source for both the compiler's declaration, made by Register, and the
// handler's view through DescribeBuiltin, so the two agree on types and order.
struct Builtin {
    int id;
    const char* name;
    eTypes result;
    // "type name" pairs separated by commas; types i, f, s, c (coord3d), t.
    const char* arguments;
    // A kBoth row is declared once by each setup call. Lookups find the newest declaration first,
    // so after the general and then the server setup a script's AddStartPos resolves to the server
    // one; the id is the same in both.
    int sets;
};

// The argument strings are parsed by fixed steps: one type letter, one space, the name, then a
// comma and exactly one space before the next pair. Their order also fixes the cells a handler
// reads: "s room, c pos, c rot" puts room in cell 0, pos in 1 to 3 and rot in 4 to 6, with the
// calling thread's handle in 7. Reordering or retyping an argument therefore means changing the
// handler's code for that id too.
const Builtin kBuiltins[] = {
    {2, "LoadScript", VOTYPE_NONE, "s filename", kGeneral},
    {3, "KillProcess", VOTYPE_NONE, "i dummy", kGeneral},
    {4, "Call", VOTYPE_NONE, "s object, s event", kGeneral},
    {5, "Log", VOTYPE_NONE, "s output", kGeneral},
    {6, "Write", VOTYPE_NONE, "i x, i y, s output", kGeneral},
    {7, "Message", VOTYPE_NONE, "i local, s output, f time", kGeneral},
    {8, "Console", VOTYPE_NONE, "s command", kGeneral},
    {9, "Variable", VOTYPE_STRING, "s variable", kGeneral},
    {10, "AddStartPos", VOTYPE_NONE, "s room, c pos, c rot", kBoth},
    {11, "CreateActor", VOTYPE_INTEGER, "s type, s name, s room, c pos, c rot", kServer},
    {12, "CreateFX", VOTYPE_INTEGER, "s type, s room, c pos, c force, f radius, f complexity, f lifetime", kServer},
    {13, "CreatePickup", VOTYPE_INTEGER, "s type, s room, c pos", kServer},
    {14, "HidePickup", VOTYPE_INTEGER, "s type, s room", kServer},
    {15, "SpawnPickup", VOTYPE_INTEGER, "s type, s room, c pos, f delay", kServer},
    {16, "GetTeam", VOTYPE_INTEGER, "i uid", kServer},
    {17, "GetSquad", VOTYPE_INTEGER, "i uid", kServer},
    {18, "Restore", VOTYPE_NONE, "s actor", kServer},
    {19, "AddWeapon", VOTYPE_NONE, "i uid, s weapon", kServer},
    {20, "AIDisablePath", VOTYPE_NONE, "s nodeA, s nodeB", kServer},
    {21, "AIEnablePath", VOTYPE_NONE, "s nodeA, s nodeB", kServer},
    {22, "AIActivate", VOTYPE_NONE, "i uid", kServer},
    {23, "AIDeactivate", VOTYPE_NONE, "i uid", kServer},
    {24, "AISetProperty", VOTYPE_NONE, "i uid, i propertyid, i value", kServer},
    {25, "AISetAggression", VOTYPE_NONE, "i uid, i aggression", kServer},
    {26, "AISetStayRoom", VOTYPE_NONE, "i uid, i stayroom", kServer},
    {27, "AISetPickupPrio", VOTYPE_NONE, "i uid, i prio", kServer},
    {28, "AISetAttackPrio", VOTYPE_NONE, "i uid, i prio", kServer},
    {29, "AISetTargetPos", VOTYPE_NONE,
     "f priority, f activetime, f inactivetime, i discardinterrupted, i discardcompleted, i uid, c pos, s name",
     kServer},
    {30, "AISetTargetActor", VOTYPE_NONE,
     "f priority, f activetime, f inactivetime, i discardinterrupted, i uid, i uidTarget", kServer},
    {31, "AISetTargetSquad", VOTYPE_NONE, "i uid, i squad", kServer},
    {32, "AISetWimpy", VOTYPE_NONE, "i uid, f health", kServer},
    {33, "AIAddRoutePoint", VOTYPE_NONE, "i uid, i index, c pos", kServer},
    {34, "AIInitRoute", VOTYPE_NONE, "f priority, f activetime, f inactivetime, i discardinterrupted, i uid, i loop",
     kServer},
    {35, "AIClearRoute", VOTYPE_NONE, "i uid", kServer},
    {36, "AIDropTasks", VOTYPE_NONE, "i uid", kServer},
    {37, "DoorSetOpen", VOTYPE_NONE, "i uid", kServer},
    {38, "DoorSetClosed", VOTYPE_NONE, "i uid", kServer},
    {39, "DoorOpen", VOTYPE_NONE, "i uid", kServer},
    {40, "DoorClose", VOTYPE_NONE, "i uid", kServer},
    {41, "DoorLock", VOTYPE_NONE, "i uid, i green, i blue, i brown, i pink, i white, i yellow", kServer},
    {42, "DoorUnlock", VOTYPE_NONE, "i uid", kServer},
    {43, "TurnOffLight", VOTYPE_NONE, "i uid", kServer},
    {44, "TurnOnLight", VOTYPE_NONE, "i uid", kServer},
    {45, "SetPickupType", VOTYPE_NONE, "i uid, s type", kServer},
    {46, "SetRank", VOTYPE_NONE, "i uid, i rank", kServer},
    {47, "SetTeam", VOTYPE_NONE, "i uid, i team", kServer},
    {48, "SetSquad", VOTYPE_NONE, "i uid, i squad", kServer},
    {49, "SetTechLevel", VOTYPE_NONE, "i uid, f level", kServer},
    {50, "SetImportant", VOTYPE_NONE, "i uid, i important", kServer},
    {51, "ResetTrigger", VOTYPE_NONE, "t trigger", kServer},
    {52, "TriggerSphere", VOTYPE_TRIGGER, "s target, s actor, f radius", kServer},
    {53, "TriggerStaticSphere", VOTYPE_TRIGGER, "c pos, s room, s actor, f radius", kServer},
    {54, "TriggerRoom", VOTYPE_TRIGGER, "s room, s actor", kServer},
    {55, "TriggerKilled", VOTYPE_TRIGGER, "s actor", kServer},
    {56, "TriggerSquadKilled", VOTYPE_TRIGGER, "i squad, i team", kServer},
    {57, "TriggerHit", VOTYPE_TRIGGER, "s actor", kServer},
    {58, "TriggerWimpy", VOTYPE_TRIGGER, "s actor", kServer},
    {59, "TriggerOpen", VOTYPE_TRIGGER, "s actor", kServer},
    {60, "TriggerClosed", VOTYPE_TRIGGER, "s actor", kServer},
    {61, "TriggerPickedup", VOTYPE_TRIGGER, "s pickup, s actor", kServer},
    {62, "TriggerCleared", VOTYPE_TRIGGER, "c pos, f radius", kServer},
    {63, "TriggerIdle", VOTYPE_TRIGGER, "s actor", kServer},
    {64, "IsOnGround", VOTYPE_INTEGER, "i uid", kGeneral},
    {65, "GetSpeed", VOTYPE_FLOAT, "i uid", kGeneral},
    {66, "GetSpeedVector", VOTYPE_COORD3D, "i uid", kGeneral},
    {67, "GetHealth", VOTYPE_FLOAT, "i uid", kGeneral},
    {68, "SetHealth", VOTYPE_NONE, "i uid, f health", kGeneral},
    {69, "BoostHealth", VOTYPE_NONE, "i uid, f health", kGeneral},
    {70, "GetActorByName", VOTYPE_INTEGER, "s actor", kServer},
    {71, "MissionFail", VOTYPE_NONE, "i dummy", kServer},
    {72, "MissionSuccess", VOTYPE_NONE, "i dummy", kServer},
    {73, "LoadLevel", VOTYPE_NONE, "s filename", kGeneral},
    {74, "LoadUserLevel", VOTYPE_NONE, "s filename", kGeneral},
    {75, "LoadType", VOTYPE_NONE, "s typename", kGeneral},
};

// The letter 't' has no case of its own and takes the default, as would any letter not listed, so
// a new type letter needs a case here before a row uses it.
eTypes TypeOf(char code)
{
    switch (code) {
    case 'i':
        return VOTYPE_INTEGER;
    case 'f':
        return VOTYPE_FLOAT;
    case 's':
        return VOTYPE_STRING;
    case 'c':
        return VOTYPE_COORD3D;
    default:
        return VOTYPE_TRIGGER;
    }
}

// Adds one declaration for each row of the set. Nothing checks for a name already declared, so a
// second call with the same set puts a second declaration of each in front of the first.
void Register(VoDatabase& database, VoFunctionCall* handler, Set set)
{
    for (const Builtin& b : kBuiltins) {
        if (!(b.sets & set))
            continue;
        VoEventType* function = database.NewFunctionType(b.name, b.id, handler);
        // Null means memory ran out for this row; the rows after it are still tried.
        if (!function)
            continue;
        function->SetReturnType(b.result);
        for (const char* p = b.arguments; *p;) {
            const eTypes type = TypeOf(*p);
            // Steps over the type letter and its space to the start of the name.
            p += 2;
            const char* end = strchr(p, ',');
            // The name is copied because inside the table it ends at a comma, not at a terminator,
            // and AddArgument takes a C string.
            const std::string name = end ? std::string(p, size_t(end - p)) : std::string(p);
            function->AddArgument(name.c_str(), type);
            // Moves past the comma and space to the next type letter, or to the terminator, which
            // ends the loop. For "s room, c pos" p goes from 0 to 2, then 8, 10 and finally 13,
            // the end.
            p = end ? end + 2 : p + name.size();
        }
    }
}

} // namespace

// Reads the table directly, so it needs no database and ignores which sets were registered. When
// the id is not found, none of the outputs is written.
bool VoFunctionCall::DescribeBuiltin(int id, eTypes* result, eTypes* arguments, int maxArguments, int* count)
{
    for (const Builtin& b : kBuiltins) {
        if (b.id != id)
            continue;
        *result = b.result;
        int n = 0;
        for (const char* p = b.arguments; *p;) {
            // Arguments past the caller's array are still walked but not stored, and the count is
            // cut to match: id 10 with room for 2 gives string and coord3d and a count of 2, not
            // 3.
            if (n < maxArguments)
                arguments[n] = TypeOf(*p);
            ++n;
            // Names are not needed here, so p stays on the type letter and the search for the
            // comma runs over the name as well.
            const char* end = strchr(p, ',');
            p = end ? end + 2 : p + strlen(p);
        }
        *count = n < maxArguments ? n : maxArguments;
        return true;
    }
    // Id 1, the KILL of a process, has no row and ends here too, so a handler must deal with it
    // apart from the table.
    return false;
}

// Each declaration keeps a plain pointer to this object as its handler, so the object has to
// outlive any script run that may call through it.
void VoFunctionCall::SetupVoFunctions(VoDatabase& database)
{
    Register(database, this, kGeneral);
}

void VoFunctionCall::SetupVoServerFunctions(VoDatabase& database)
{
    Register(database, this, kServer);
}
