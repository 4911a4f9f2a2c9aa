#pragma once

// What a portal object shows; -1 stands for "no portal".
enum EK_PORTALTYPE : int {
    EK_PORTAL_NONE = -1,
    EK_PORTAL_NORMAL = 0, // the portal room is drawn and passed through
    EK_PORTAL_MIRROR = 1, // drawn with a mirrored camera
};
