/*
 * Synthesizes the sound of taking ammunition and hands it over with its path as a one-shot entry,
 * which AllSounds appends to its own list.
 */
#include "PickupSounds.h"

namespace soundgen {
namespace {

using synth::Wave;

// Rounds rattling into a box: a few dull metal clicks, then the lid's
// latch snapping shut.
Wave Ammo(unsigned)
{
    // The fixed seed makes every build of the sample identical.
    synth::Rng rng(211);
    Wave w;
    // Start times in seconds; the uneven gaps keep the clicks from sounding mechanical.
    const float clicks[] = {0.0f, 0.045f, 0.08f, 0.125f, 0.15f};
    for (int i = 0; i < 5; ++i) {
        Wave c = synth::Noise(0.05f, rng);
        // The centre cycles through 2600, 2900 and 3200 Hz, so neighbouring clicks differ.
        synth::BandPass(c, 2600.0f + 300.0f * float(i % 3), 4.0f);
        Wave ring = synth::Tone(0.05f, synth::Shape::Sine, 1800.0f + 150.0f * float(i));
        synth::Mix(c, ring, 0.4f);
        synth::Percussive(c, 0.001f, 0.008f);
        synth::Mix(w, c, 0.8f - 0.08f * float(i), clicks[i]);
    }
    Wave latch = synth::Noise(0.08f, rng);
    synth::BandPass(latch, 1200.0f, 3.0f);
    synth::Resonate(latch, 900.0f, 0.03f, 0.5f);
    synth::Percussive(latch, 0.001f, 0.015f);
    synth::Mix(w, latch, 1.0f, 0.23f);
    synth::FadeOut(w, 0.03f);
    synth::Normalize(w, 0.75f);
    return w;
}

} // namespace

std::vector<SoundFile> PickupSounds()
{
    return {SoundFile{"Sound/Ingame/Pickups/Ammo.wav", Ammo, 0, false}};
}

} // namespace soundgen
