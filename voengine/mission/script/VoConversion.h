#pragma once

// How a value of one type becomes another where the language converts
// implicitly. These are the only conversions; every other pair, and every
// conversion to trigger from another type, is an error.
//
//   from \ to  integer   float    string   coord3d
//   integer    -         ITOF     ITOA     ITOC3D
//   float      FTOI      -        FTOA     FTOC3D
//   string     ATOI      ATOF     -        error
//   trigger    UDTOI 6   error    error    error
//   coord3d    error     error    error    -
struct VoConversion {
    bool valid;
    // Words of code: 0 (same type), 1 (the opcode) or 2 (opcode, operand).
    int words;
    int opcode;
    int operand;
};

VoConversion VoGetConversion(int from, int to);
