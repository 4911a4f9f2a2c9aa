#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkRoom;
class GtTexture;

// The floors of the house for the radar: the lowest heights (world y) of
// floors 1, 2 and 3; below the first is floor 0.
struct NfRadarFloors {
    float h1 = -3.0f;
    float h2 = 12.5f;
    float h3 = 25.5f;

    // A height equal to a floor's height belongs to that floor.
    int WhatFloor(float y) const { return y < h1 ? 0 : y < h2 ? 1 : y < h3 ? 2 : 3; }
};

// One thing the radar may show: where it is, and in which room.
struct NfRadarBlip {
    EkCoord3d pos;
    const EkRoom* room = nullptr;
    // Vehicles: the team (shown in the friendly colour when it is the
    // player's).
    int team = 0;
    // Pickups: the type's name ("PuSpawn" never shows) and whether a script
    // marked it important (it gets a pulsing ring).
    const char* type = nullptr;
    bool important = false;
};

// A list of blips the caller keeps (the radar never holds on to it).
struct NfRadarBlips {
    const NfRadarBlip* items = nullptr;
    int count = 0;
};

// The radar's pictures; any may be missing (the frame and corner marks are
// then not drawn).
struct NfRadarArt {
    GtTexture* frame = nullptr;
    GtTexture* thing1 = nullptr;
    GtTexture* thing2 = nullptr;
};

// Everything one radar picture is drawn from, gathered by the mission each
// frame.
struct NfRadarScene {
    // The room the camera is in; the radar shows nothing without one.
    const EkRoom* cameraRoom = nullptr;
    // The player's reference actor (its secondary actor, else its primary).
    EkCoord3d position;
    const EkRoom* room = nullptr;
    // The actor's forward axis (the third row of its matrix).
    EkCoord3d forward{0.0f, 0.0f, 1.0f};
    int team = 0;
    // Sweep angle (radians) and ring radius (pixels) of this moment.
    float sweep = 0.0f;
    float pulse = 1.5f;
    NfRadarFloors floors;
    // The walls of the camera's room: lineCount lines of four values each,
    // x1, z1, x2, z2 in world coordinates.
    const float* walls = nullptr;
    int lineCount = 0;
    // Vehicles other than the reference actor; visible projectiles (their
    // body's start point); pickups.
    NfRadarBlips vehicles;
    NfRadarBlips projectiles;
    NfRadarBlips pickups;
};
