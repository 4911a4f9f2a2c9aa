#pragma once

// The value types of mission scripts.
enum eTypes : int {
    VOTYPE_NONE = 0,    // no value: no result, no argument
    VOTYPE_UNTYPED = 1, // accepted in declarations; its cells are neither cleared nor released
    VOTYPE_INTEGER = 2, // signed 32-bit; also booleans and object ids
    VOTYPE_FLOAT = 3,   // single precision
    VOTYPE_STRING = 4,  // a VoSharedString or null
    VOTYPE_COORD3D = 5, // three floats x, y, z
    VOTYPE_TRIGGER = 6, // a trigger of the mission
};

// "integer", "float", "string", "coord3d", "trigger"; "unknown" for any
// other code.
const char* VoTypeName(int type);
// Cells a value of the type takes: 3 for a coord3d, 1 for any other.
int VoTypeCells(int type);
// The type a type keyword token declares (string, int/bool, float,
// coord3d, trigger); VOTYPE_NONE for any other token.
eTypes VoTypeOfKeyword(int token);
