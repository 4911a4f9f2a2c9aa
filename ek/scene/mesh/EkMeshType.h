#pragma once

// Kind of a mesh; the portal flag wins over the backdrop flag.
enum EK_MESHTYPE : int {
    EK_MESH_NORMAL = 0,
    EK_MESH_BACKDROP = 1,
    EK_MESH_PORTAL = 2,
};
