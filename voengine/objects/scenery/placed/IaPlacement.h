#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <string>

class EkNamedSrtNode;
class EkNull;
class EkSrtNode;
class EkWorld;

// How a built-in scenery object finds its level null and reads what the
// null's placement record says.
class IaPlacement {
public:
    // The null of that name in the world, whether it carries user data
    // (bound: the object keeps it as its null) and whether that data is a
    // placement record naming the type (matched). The parameter text is a
    // copy read within the data's length.
    static IaPlacement Find(EkWorld* world, const char* name, const char* typeName);

    // The index-th number of a parameter text (0: at its start, 1: after
    // its first newline), read as C's atof reads: leading blanks skipped,
    // no number is 0. Numbers that are not finite read as 0.
    static float Number(const std::string& text, int index);

    // The descendant of node (not node itself) with exactly that name,
    // ignoring case; with prefix, the first whose name begins with it
    // (case-sensitive).
    static EkNamedSrtNode* Child(EkSrtNode* node, const char* name, bool prefix = false);
    static EkCoord3d WorldPos(EkSrtNode* node);

    // Makes the geometry under node an obstacle that vehicles and shots
    // test against while it moves: each solid object gets its mesh's
    // collision tree, switched on while the object shows and off while it
    // is hidden. The level keeps the geometry of placed objects out of the
    // rooms' frozen trees, so without this a closed door is air.
    static void MakeSolid(EkSrtNode* node);

    EkNull* null = nullptr;
    bool matched = false;
    std::string text;
};
