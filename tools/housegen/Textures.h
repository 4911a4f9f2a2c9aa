#pragma once
// Pictures made by formula for the demo content: deterministic, so that the
// generated data is the same on every build.
#include <cstdint>
#include <functional>
#include <string>

namespace housegen {

struct Pixel {
    float r, g, b, a;
};

// A value in 0..1 that varies smoothly over the picture, the same for the
// same arguments; `period` is the distance between lattice points, and the
// pattern repeats every `size` pixels so that textures tile.
float Noise(int x, int y, int period, int size, uint32_t seed);
// Noise summed over octaves (periods period, period/2, ...), in 0..1.
float Fractal(int x, int y, int period, int size, uint32_t seed, int octaves = 3);

// Writes dir/name.gti: size x size pixels, with mip levels; RGB unless
// `alpha`. False when the file cannot be written (errno tells why).
bool WriteTexture(const std::string& dir, const char* name, int size, bool alpha,
                  const std::function<Pixel(int x, int y)>& shade);

} // namespace housegen
