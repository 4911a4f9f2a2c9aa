#pragma once
#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

// One music track the game plays as a CD track: its file name in the data
// root's "Music" folder and its recipe.
struct MusicTrack {
    int number;
    std::string file; // "TrackNN.wav"
    synth::Wave (*make)(int number);
};

// Tracks 2 to 11: the front end (2), the credits (3), the pilot screens
// (4), mission won (5) and lost (6), and the five played in the levels
// (7 to 11). Each is a short piece that plays again from its start.
std::vector<MusicTrack> AllTracks();

} // namespace soundgen
