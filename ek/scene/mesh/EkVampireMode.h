#pragma once

// When a node is drawn relative to the camera's pass flag.
enum EK_VAMPIREMODE : int {
    EK_VAMPIRE_ALWAYS = 0,
    EK_VAMPIRE_NOT_IN_PASS = 1, // skipped while the pass flag is set
    EK_VAMPIRE_ONLY_IN_PASS = 2, // drawn only then
};
