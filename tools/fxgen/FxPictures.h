#pragma once
// The effect pictures: sprite and light-map textures and the explosion
// frames, made by formula.
#include <string>

namespace fxgen {

constexpr const char* kTextureFolder = "Graphics/Effects/Textures";
constexpr const char* kExplosionFolder = "Graphics/Effects/Explosions";
// Frames per explosion animation, and the animations in the air.
constexpr int kFrames = 6;
constexpr int kAirAnimations = 3;

// Smoke (grey and black), the flame and fire sprites, the light map, a
// bubble, the atomic ground flash and cloud, and the water ripple.
bool WriteTextures(const std::string& dir);
// expl<a>_<f> (three animations) and uwexpl1_<f>, six frames each.
bool WriteExplosionFrames(const std::string& dir);

} // namespace fxgen
