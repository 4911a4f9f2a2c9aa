/*
 * Builds the game's sound effects out of tones, noise and random clicks, and lists them by path.
 * Shared builders such as the engine, gunshot, knock and creak take lengths, pitches and seeds,
 * and small generators of one common signature call them with fixed numbers. AllSounds stores only
 * each generator's address, its variant number and whether it loops; no sound is made until a
 * caller runs the stored function. Random generators are local and start from fixed seeds, so a
 * sound does not depend on which others were made before it. Generators listed as loops pass their
 * wave through Loop, which joins its ends.
 */
#include "Sounds.h"

#include "PickupSounds.h"

#include <cmath>

using namespace synth;

namespace soundgen {

namespace {

constexpr float kPi = 3.14159265f;

// ---- Engines -------------------------------------------------------------

// A piston engine with a propeller: a pulse per cylinder firing, shaped by
// the exhaust and beaten by the blades. rpm sets the firing rate.
Wave PistonEngine(float seconds, const std::function<float(float)>& rate, unsigned seed, float roughness)
{
    // At a steady 75 Hz the saw body runs an octave lower, at 37.5 Hz, and the propeller's swell
    // comes 25 times a second, moving the volume between 0.6 and 1.0. Roughness is the gain of the
    // noise alone.
    Rng rng(seed);
    Wave firing = Tone(seconds, synth::Shape::Pulse, rate, 0.18f);
    Wave body = Tone(seconds, synth::Shape::Saw, [&rate](float t) { return rate(t) * 0.5f; });
    Wave w;
    Mix(w, firing, 0.6f);
    Mix(w, body, 0.35f);
    Wave grit = Noise(seconds, rng);
    BandPass(grit, 900.0f, 0.8f);
    Mix(w, grit, roughness);
    LowPass(w, 1400.0f, 0.9f);
    // The propeller's beat: a slow swell at a third of the firing rate.
    Envelope(w, [&rate](float t) { return 0.8f + 0.2f * std::sin(2.0f * kPi * rate(t) / 3.0f * t); });
    // Applied after the swell, so it acts on the beaten mix. The level is left open here: each
    // caller normalizes the result, directly or through Loop.
    Drive(w, 1.8f);
    return w;
}

// The wave must come in longer than the loop that is kept, to leave material for the join. Callers
// render at least 0.12 s extra, such as 1.62 s for a 1.5 s loop. The inner call needs its synth::
// prefix, because the plain name means this function and hides the other.
Wave Loop(Wave w, float seconds)
{
    synth::Loop(w, seconds, 0.12f);
    Normalize(w, 0.8f);
    return w;
}

// The unnamed argument is the variant number, ignored here but needed for the signature that
// AllSounds stores.
Wave EngineOn(unsigned) { return Loop(PistonEngine(1.62f, [](float) { return 75.0f; }, 11, 0.15f), 1.5f); }
Wave EngineIdle(unsigned) { return Loop(PistonEngine(1.62f, [](float) { return 38.0f; }, 12, 0.25f), 1.5f); }
Wave EngineTurn(unsigned)
{
    Wave w = PistonEngine(1.62f, [](float) { return 84.0f; }, 13, 0.12f);
    // Ten times the firing rate of 84 Hz, which keeps the whine in tune with the engine; change
    // the two together.
    Wave whine = Tone(1.62f, synth::Shape::Sine, 840.0f);
    Mix(w, whine, 0.08f);
    return Loop(w, 1.5f);
}
Wave EngineDive(unsigned)
{
    Wave w = PistonEngine(1.62f, [](float) { return 92.0f; }, 14, 0.1f);
    // A seed other than the engine's 14, so the rushing air does not repeat the engine's own
    // noise.
    Rng rng(15);
    Wave air = Noise(1.62f, rng);
    BandPass(air, 1600.0f, 1.5f);
    Mix(w, air, 0.35f);
    // Fifteen times the firing rate of 92 Hz, again a whole multiple.
    Wave whine = Tone(1.62f, synth::Shape::Sine, 1380.0f);
    Mix(w, whine, 0.12f);
    return Loop(w, 1.5f);
}
Wave EngineStart(unsigned)
{
    // Cranking, a cough or two, then it catches and runs up.
    auto rate = [](float t) {
        // Cranking climbs from 9 to 12.2 Hz, then the rate jumps to 20 Hz as the engine catches.
        // It gains 70 Hz a second from there and reaches 75 Hz after about 1.59 s, the rate at
        // which EngineOn runs, so the running loop can follow.
        if (t < 0.8f)
            return 9.0f + 4.0f * t;
        return std::min(75.0f, 20.0f + (t - 0.8f) * 70.0f);
    };
    Wave w = PistonEngine(2.2f, rate, 16, 0.3f);
    // While cranking, the volume wavers between 0.25 and 0.65; after the catch it rises from 0.5
    // to full at 1.3 s.
    Envelope(w, [](float t) { return t < 0.8f ? 0.45f + 0.2f * std::sin(t * 40.0f) : std::min(1.0f, 0.5f + (t - 0.8f)); });
    FadeOut(w, 0.15f);
    Normalize(w, 0.8f);
    return w;
}
Wave EngineStop(unsigned)
{
    // Starts from EngineOn's 75 Hz and slows until the floor of 6 Hz is met at about 1.15 s. The
    // floor keeps single strokes audible while the envelope below carries the sound away.
    Wave w = PistonEngine(1.8f, [](float t) { return std::max(6.0f, 75.0f * std::exp(-t * 2.2f)); }, 17, 0.3f);
    Envelope(w, [](float t) { return std::exp(-t * 1.6f); });
    FadeOut(w, 0.3f);
    Normalize(w, 0.8f);
    return w;
}
Wave TankEngine(unsigned)
{
    Rng rng(18);
    Wave w = PistonEngine(1.62f, [](float) { return 28.0f; }, 19, 0.35f);
    Wave tracks = Crackle(1.62f, 60.0f, rng);
    LowPass(tracks, 2500.0f);
    Mix(w, tracks, 0.25f);
    // A second low-pass over the whole mix dulls engine and tracks together, which sets this
    // engine apart from the aircraft's.
    LowPass(w, 700.0f);
    return Loop(w, 1.5f);
}

// ---- Weapons -------------------------------------------------------------

// A gunshot: a crack of noise, a low thump, and the room's short tail.
Wave Shot(float length, float crack, float thump, float tail, unsigned seed, float bright)
{
    // Crack and tail are decay times in seconds, thump is the pitch in Hz that the low boom
    // settles on, and bright sets how much treble the crack keeps: its upper limit is 6500 Hz at 1
    // and 3700 Hz at 0.3. The crack and the tail draw from the same generator, so swapping them
    // changes both.
    Rng rng(seed);
    Wave w;
    Wave snap = Noise(length, rng);
    HighPass(snap, 600.0f);
    LowPass(snap, 2500.0f + 4000.0f * bright);
    Percussive(snap, 0.001f, crack);
    Mix(w, snap, 1.0f);
    // The boom starts at three times its final pitch and drops fast. With a thump of 110 it begins
    // at 330 Hz and is near 121 Hz after 0.05 s.
    Wave boom = Tone(length, synth::Shape::Sine, [thump](float t) { return thump * (1.0f + 2.0f * std::exp(-t * 60.0f)); });
    Percussive(boom, 0.002f, crack * 2.5f);
    Mix(w, boom, 0.9f);
    Wave room = Brown(length, rng);
    Percussive(room, 0.005f, tail);
    Mix(w, room, 0.3f);
    Drive(w, 2.5f);
    FadeOut(w, 0.02f);
    Normalize(w, 0.9f);
    return w;
}

// Higher levels sound longer, lower and duller. Level 1 lasts 0.18 s over a 102 Hz thump, level 5
// lasts 0.26 s over 70 Hz. The seeds run from 21 to 25, just short of the ground gun's 26.
Wave MachineGun(unsigned level) { return Shot(0.16f + 0.02f * level, 0.012f + 0.003f * level, 110.0f - 8.0f * level, 0.03f, 20 + level, 1.0f - 0.1f * level); }
Wave MachineGunGround(unsigned) { return Shot(0.22f, 0.02f, 85.0f, 0.05f, 26, 0.5f); }
// The same scheme as the machine gun but deeper: from 65 Hz at level 1 down to 45 Hz at level 5.
Wave Cannon(unsigned level) { return Shot(0.45f + 0.05f * level, 0.04f + 0.008f * level, 70.0f - 5.0f * level, 0.12f, 30 + level, 0.6f - 0.05f * level); }
Wave CannonGround(unsigned) { return Shot(0.7f, 0.07f, 48.0f, 0.2f, 36, 0.3f); }

// BandPass takes a single centre for a whole wave, so the slide is made in steps: the noise is cut
// into short pieces, each is filtered at its own centre, and they are laid end to end. The result
// is not normalized; that is left to the callers.
Wave Whoosh(float seconds, float from, float to, unsigned seed)
{
    Rng rng(seed);
    Wave w = Noise(seconds, rng);
    Wave sweep;
    // A band of noise whose centre slides from `from` to `to`.
    const size_t n = w.size();
    const size_t part = 256;
    for (size_t at = 0; at < n; at += part) {
        // The last piece may be shorter than 256 samples, so its end is held to the end of the
        // noise.
        Wave piece(w.begin() + static_cast<long>(at), w.begin() + static_cast<long>(std::min(n, at + part)));
        const float k = static_cast<float>(at) / static_cast<float>(n);
        // Halfway through a sweep from 500 to 2500 Hz the centre is 1500 Hz. The fraction stays
        // below 1, so the final piece falls just short of the end pitch.
        BandPass(piece, from + (to - from) * k, 1.2f);
        Mix(sweep, piece, 1.0f, static_cast<float>(at) / kRate);
    }
    return sweep;
}

Wave Rocket(unsigned level)
{
    Wave w = Whoosh(0.7f + 0.05f * level, 500.0f, 2200.0f + 200.0f * level, 40 + level);
    // Both branches give 1 at 0.03 s, so the rise meets the decay without a jump.
    Envelope(w, [](float t) { return t < 0.03f ? t / 0.03f : std::exp(-(t - 0.03f) * 3.0f); });
    // The launch kick is mixed in after the envelope, so its sharp start is not softened by the
    // rise.
    Wave kick = Shot(0.25f, 0.03f, 90.0f, 0.05f, 45 + level, 0.4f);
    Mix(w, kick, 0.8f);
    Normalize(w, 0.85f);
    return w;
}
Wave RocketTravel(unsigned)
{
    Rng rng(50);
    Wave w = Noise(1.12f, rng);
    BandPass(w, 1500.0f, 0.9f);
    Wave roar = Brown(1.12f, rng);
    Mix(w, roar, 0.8f);
    return Loop(w, 1.0f);
}
Wave CannonTravel(unsigned)
{
    // A whistle that wavers between 1860 and 1940 Hz about twice a second, with the noise band
    // below centred on the same 1900 Hz.
    Wave w = Tone(1.12f, synth::Shape::Sine, [](float t) { return 1900.0f + 40.0f * std::sin(t * 13.0f); });
    Rng rng(51);
    Wave air = Noise(1.12f, rng);
    BandPass(air, 1900.0f, 3.0f);
    Mix(w, air, 0.6f);
    return Loop(w, 1.0f);
}
Wave BombFall(unsigned)
{
    // Falls steadily from 1500 Hz to 512 Hz at 2.6 s. The line would cross zero just before 4 s,
    // so a longer fall needs a gentler slope.
    Wave w = Tone(2.6f, synth::Shape::Sine, [](float t) { return 1500.0f - 380.0f * t; });
    Rng rng(52);
    Wave air = Noise(2.6f, rng);
    BandPass(air, 1200.0f, 2.0f);
    Mix(w, air, 0.4f);
    FadeIn(w, 0.4f);
    FadeOut(w, 0.1f);
    Normalize(w, 0.7f);
    return w;
}
// A very short burst of noise sets two resonances ringing. The upper one, at 2.76 times the pitch,
// is not a whole multiple, which makes the sound metallic and not a musical note, and it dies away
// sooner. Ring times follow the length: at 0.35 s the main ring has a half-life of about 0.09 s.
Wave Clank(float freq, float length, unsigned seed)
{
    Rng rng(seed);
    Wave w = Noise(length, rng);
    Percussive(w, 0.001f, 0.01f);
    Resonate(w, freq, length * 0.25f, 0.9f);
    Resonate(w, freq * 2.76f, length * 0.12f, 0.4f);
    FadeOut(w, 0.02f);
    Normalize(w, 0.8f);
    return w;
}
Wave BombDetach(unsigned) { return Clank(420.0f, 0.35f, 53); }
Wave MineTrigger(unsigned)
{
    Wave w;
    // The beeps start at 0, 0.15 and 0.3 s and last 0.08 s each, leaving 0.07 s of silence between
    // them.
    for (int i = 0; i < 3; ++i) {
        Wave beep = Tone(0.08f, synth::Shape::Square, 1320.0f);
        LowPass(beep, 3000.0f);
        FadeOut(beep, 0.01f);
        Mix(w, beep, 0.5f, 0.15f * static_cast<float>(i));
    }
    return w;
}
// The hum wavers by five per cent, so 110 Hz moves between 104.5 and 115.5 Hz. Crackle is the
// number of sparks a second: a few hundred or fewer for a steady beam, thousands for a discharge.
Wave Electric(float seconds, float hum, unsigned seed, float crackle)
{
    Rng rng(seed);
    Wave w = Tone(seconds, synth::Shape::Saw, [hum](float t) { return hum * (1.0f + 0.05f * std::sin(t * 31.0f)); });
    Wave sparks = Crackle(seconds, crackle, rng);
    HighPass(sparks, 1500.0f);
    Mix(w, sparks, 0.9f);
    Drive(w, 2.0f);
    Normalize(w, 0.8f);
    return w;
}
Wave TeslaFire(unsigned) { Wave w = Electric(1.12f, 110.0f, 60, 300.0f); return Loop(w, 1.0f); }
// Electric has already normalized its wave, but the percussive envelope changes the peak, so the
// level is set again.
Wave TeslaDischarge(unsigned) { Wave w = Electric(0.6f, 70.0f, 61, 2500.0f); Percussive(w, 0.002f, 0.12f); Normalize(w, 0.9f); return w; }
Wave ParticleFire(unsigned) { Wave w = Tone(1.12f, synth::Shape::Triangle, [](float t) { return 620.0f + 90.0f * std::sin(t * 25.0f); }); Wave h = Electric(1.12f, 155.0f, 62, 80.0f); Mix(w, h, 0.3f); return Loop(w, 1.0f); }
// The pitch drops from 1880 Hz and settles towards 80 Hz; the added 80 keeps it from sinking to
// nothing.
Wave ParticleDischarge(unsigned) { Wave w = Tone(0.5f, synth::Shape::Saw, [](float t) { return 1800.0f * std::exp(-t * 5.0f) + 80.0f; }); Percussive(w, 0.002f, 0.1f); LowPass(w, 5000.0f); Normalize(w, 0.8f); return w; }
Wave ParticleHit(unsigned) { Wave w = Electric(0.4f, 90.0f, 63, 4000.0f); Percussive(w, 0.001f, 0.06f); Normalize(w, 0.9f); return w; }

// ---- Explosions and hits ----------------------------------------------------

Wave Explosion(float seconds, float weight, unsigned seed)
{
    // Weight makes a blast duller and longer, and must be above zero because it is divided by. At
    // 1 the blast is cut off at 1200 Hz and decays over 0.08 s; at 3, as for Abomb, it is 400 Hz
    // and 0.24 s, with the rumble's decay growing from 0.35 to 1.05 s.
    Rng rng(seed);
    Wave w;
    Wave blast = Noise(seconds, rng);
    LowPass(blast, 1200.0f / weight);
    Percussive(blast, 0.004f, 0.08f * weight);
    Mix(w, blast, 1.0f);
    Wave rumble = Brown(seconds, rng);
    LowPass(rumble, 220.0f);
    Percussive(rumble, 0.02f, 0.35f * weight);
    Mix(w, rumble, 1.2f);
    Wave debris = Crackle(seconds, 90.0f, rng);
    HighPass(debris, 800.0f);
    Envelope(debris, [weight](float t) { return std::exp(-t * 2.5f / weight); });
    Mix(w, debris, 0.35f);
    Drive(w, 3.0f);
    FadeOut(w, 0.2f);
    Normalize(w, 0.95f);
    return w;
}
Wave Xplo1(unsigned) { return Explosion(1.8f, 1.0f, 70); }
Wave Abomb(unsigned) { return Explosion(5.0f, 3.0f, 71); }
Wave Burning(unsigned)
{
    Rng rng(72);
    Wave w = Brown(2.2f, rng);
    LowPass(w, 400.0f);
    Wave crackle = Crackle(2.2f, 45.0f, rng);
    BandPass(crackle, 2500.0f, 0.7f);
    Mix(w, crackle, 1.5f);
    return Loop(w, 2.0f);
}
Wave Ricochet(unsigned n)
{
    Rng rng(80 + n);
    // Higher numbers start higher and last longer: variant 1 falls from 3100 to 850 Hz in 0.42 s,
    // variant 5 from 5100 to 1450 Hz in 0.7 s.
    const float from = 2600.0f + 500.0f * static_cast<float>(n), to = 700.0f + 150.0f * static_cast<float>(n);
    const float len = 0.35f + 0.07f * static_cast<float>(n);
    Wave whine = Tone(len, synth::Shape::Sine, [from, to, len](float t) { return from + (to - from) * t / len; });
    // The whine reaches its volume within 5 ms, which avoids a click, and then falls in a straight
    // line to silence exactly at its end.
    Envelope(whine, [len](float t) { return (1.0f - t / len) * std::min(1.0f, t * 200.0f); });
    Wave hit = Noise(0.05f, rng);
    Percussive(hit, 0.0005f, 0.006f);
    Wave w;
    Mix(w, hit, 0.9f);
    Mix(w, whine, 0.5f, 0.01f);
    Normalize(w, 0.8f);
    return w;
}
Wave Splash(unsigned n)
{
    Rng rng(90 + n);
    // The variant is only a switch here: 0 gives the small splash, anything else the longer and
    // deeper one.
    const float len = n ? 0.9f : 0.6f;
    Wave w = Noise(len, rng);
    BandPass(w, n ? 900.0f : 1400.0f, 0.6f);
    Percussive(w, 0.01f, n ? 0.18f : 0.1f);
    Wave drops = Crackle(len, 120.0f, rng);
    BandPass(drops, 2200.0f, 2.0f);
    Envelope(drops, [](float t) { return std::exp(-t * 4.0f); });
    Mix(w, drops, 0.6f);
    Normalize(w, 0.8f);
    return w;
}
// Like Clank, but struck with a shorter burst and given a half-life by the caller. A few
// hundredths of a second sounds like wood, a few thousandths like a switch. The upper ring dies
// twice as fast as the main one.
Wave Knock(float freq, float length, float halfLife, unsigned seed)
{
    Rng rng(seed);
    Wave w = Noise(length, rng);
    Percussive(w, 0.0005f, 0.004f);
    Resonate(w, freq, halfLife, 0.95f);
    Resonate(w, freq * 1.9f, halfLife * 0.5f, 0.3f);
    FadeOut(w, 0.01f);
    Normalize(w, 0.8f);
    return w;
}
Wave Wood4(unsigned) { return Knock(310.0f, 0.3f, 0.03f, 95); }

// ---- Materials --------------------------------------------------------------

// How each surface answers a hit: the ring of its body, how long it rings,
// how bright and how grainy it is. In the order of the material kinds.
struct Material {
    // Becomes part of the file names that AllSounds builds, so changing it renames three files.
    const char* name;
    // At 0 the half-life beside it has no effect, because Surface leaves the ring out.
    float ring;      // Hz; 0: no ring
    float halfLife;  // of the ring
    float bright;    // 0 dull .. 1 bright
    float grain;     // clicks per second of loose matter
    float wet;       // 0 dry .. 1 water
};
// The position in the table is the variant number and is added to the seeds, so moving a row
// changes how that material sounds. The loop in AllSounds counts to 16 as well.
const Material kMaterials[16] = {
    {"Default", 600, 0.02f, 0.5f, 0, 0},   {"Steel", 1850, 0.25f, 1.0f, 0, 0},
    {"Tree", 280, 0.04f, 0.35f, 0, 0},     {"Plastic", 900, 0.015f, 0.6f, 0, 0},
    {"Rubber", 150, 0.01f, 0.1f, 0, 0},    {"Glass", 3200, 0.18f, 1.0f, 0, 0},
    {"Ice", 2400, 0.06f, 0.9f, 40, 0},     {"Stone", 500, 0.015f, 0.55f, 10, 0},
    {"Flesh", 0, 0.0f, 0.15f, 0, 0.2f},    {"Cloth", 0, 0.0f, 0.2f, 0, 0},
    {"Concrete", 420, 0.012f, 0.5f, 20, 0}, {"Gravel", 0, 0.0f, 0.6f, 900, 0},
    {"Sand", 0, 0.0f, 0.4f, 500, 0},       {"Grass", 0, 0.0f, 0.45f, 250, 0},
    {"Mud", 0, 0.0f, 0.2f, 60, 0.6f},      {"Water", 0, 0.0f, 0.5f, 0, 1.0f},
};

// The common layer beneath footsteps, bullet hits and metal hits, returned without a set level
// because each of them mixes in more and normalizes afterwards. Force runs from 0.2 for a step to
// 1.0 for metal and lengthens the parts that decay.
Wave Surface(const Material& m, float length, float force, unsigned seed)
{
    Rng rng(seed);
    Wave w = Noise(length, rng);
    // The cutoff goes from 1500 Hz for rubber at 0.1 up to 7800 Hz for steel or glass at 1.
    LowPass(w, 800.0f + 7000.0f * m.bright);
    Percussive(w, 0.001f, 0.008f + 0.02f * force);
    if (m.ring > 0.0f)
        Resonate(w, m.ring, m.halfLife, 0.7f);
    // Loose matter is laid on top only where the material has any, so solid materials take no
    // random numbers for it.
    if (m.grain > 0.0f) {
        Wave grit = Crackle(length, m.grain, rng);
        HighPass(grit, 1000.0f);
        // Grit dies at a rate of 12.8 for a step and 8 for the hardest hit. Force must stay under
        // 14/6, about 2.3, or the grit would grow instead of fading.
        Envelope(grit, [force](float t) { return std::exp(-t * (14.0f - 6.0f * force)); });
        Mix(w, grit, 0.5f);
    }
    if (m.wet > 0.0f) {
        Wave slosh = Noise(length, rng);
        BandPass(slosh, 700.0f, 0.8f);
        Percussive(slosh, 0.015f, 0.06f + 0.06f * force);
        // Water gets a gain of 1.5, mud 0.9 and flesh 0.3, so the slosh dominates only where the
        // surface is wettest.
        Mix(w, slosh, m.wet * 1.5f);
    }
    return w;
}

Wave Step(unsigned material)
{
    // The number indexes the table directly and must be below 16; BulletHit and MetalHit rely on
    // the same.
    const Material& m = kMaterials[material];
    Wave w;
    // A boot: the heel's thud, then the surface under it.
    Wave heel = Tone(0.12f, synth::Shape::Sine, [](float t) { return 90.0f + 60.0f * std::exp(-t * 40.0f); });
    Percussive(heel, 0.002f, 0.02f);
    Mix(w, heel, 0.6f);
    // The surface follows the heel by 5 ms, and its low force keeps a step softer than a hit.
    Mix(w, Surface(m, 0.25f, 0.2f, 100 + material), 0.7f, 0.005f);
    FadeOut(w, 0.02f);
    Normalize(w, 0.6f);
    return w;
}

Wave BulletHit(unsigned material)
{
    const Material& m = kMaterials[material];
    Wave w = Surface(m, 0.45f, 0.8f, 200 + material);
    // The crack has its own seed range, as does each use of Surface, so one material's layers are
    // not built from the same noise.
    Rng rng(300 + material);
    Wave crack = Noise(0.03f, rng);
    HighPass(crack, 2000.0f);
    Percussive(crack, 0.0003f, 0.004f);
    Mix(w, crack, 0.7f);
    FadeOut(w, 0.03f);
    Normalize(w, 0.85f);
    return w;
}

Wave MetalHit(unsigned material)
{
    const Material& m = kMaterials[material];
    Wave w = Surface(m, 0.6f, 1.0f, 400 + material);
    // The clank belongs to the striking metal and so rings on soft surfaces too. Brightness only
    // raises its pitch, from 1130 Hz on rubber to 1400 Hz on steel.
    Wave ring = Clank(1100.0f + 300.0f * m.bright, 0.6f, 500 + material);
    Mix(w, ring, 0.6f);
    FadeOut(w, 0.05f);
    Normalize(w, 0.85f);
    return w;
}

// ---- The house ---------------------------------------------------------------

Wave Creak(float seconds, float pitch, unsigned seed)
{
    // The click rate strays by at most 45 per cent either way, so a pitch of 60 stays between 33
    // and 87 clicks a second. The filters are tied to the same pitch, here 540 Hz for the band and
    // 300 Hz for the ring, so one number moves the whole creak.
    Rng rng(seed);
    // Stick-slip: a train of clicks whose rate wanders.
    Wave w = Tone(seconds, synth::Shape::Pulse, [pitch](float t) { return pitch * (1.0f + 0.3f * std::sin(t * 7.0f) + 0.15f * std::sin(t * 23.0f)); }, 0.08f);
    BandPass(w, pitch * 9.0f, 2.0f);
    Resonate(w, pitch * 5.0f, 0.01f, 0.5f);
    Wave noise = Noise(seconds, rng);
    BandPass(noise, 1800.0f, 1.0f);
    Mix(w, noise, 0.05f);
    FadeIn(w, 0.05f);
    FadeOut(w, 0.1f);
    Normalize(w, 0.7f);
    return w;
}
Wave Door(unsigned) { return Creak(1.1f, 60.0f, 110); }
// The latch sounds first and the hinge follows 0.08 s later; DoorClose has them the other way
// round.
Wave DoorOpen(unsigned) { Wave w = Knock(200.0f, 0.2f, 0.02f, 111); Mix(w, Creak(0.8f, 75.0f, 112), 0.7f, 0.08f); Normalize(w, 0.75f); return w; }
// The thud lands at 0.45 s, inside the creak's closing fade, so no gap is heard before the door
// shuts.
Wave DoorClose(unsigned) { Wave w = Creak(0.5f, 55.0f, 113); Mix(w, Knock(140.0f, 0.4f, 0.05f, 114), 1.0f, 0.45f); Normalize(w, 0.8f); return w; }
Wave Click(float freq, unsigned seed) { return Knock(freq, 0.08f, 0.004f, seed); }
Wave KnobTurn(unsigned) { Wave w = Click(2400.0f, 115); Mix(w, Click(2100.0f, 116), 0.8f, 0.09f); return w; }
Wave LightSwitch(unsigned) { return Click(1900.0f, 117); }
// A tin lid swinging on a dry hinge, and a wooden board falling flat.
Wave MetalSqueek(unsigned) { Wave w = Creak(0.6f, 140.0f, 131); Mix(w, Click(3100.0f, 132), 0.5f, 0.02f); Normalize(w, 0.7f); return w; }
Wave TreeThud(unsigned) { Wave w = Knock(90.0f, 0.5f, 0.06f, 133); Mix(w, Knock(170.0f, 0.25f, 0.03f, 134), 0.6f, 0.01f); Normalize(w, 0.85f); return w; }
Wave Water(float seconds, float centre, unsigned seed, bool loop)
{
    Rng rng(seed);
    Wave w = Noise(seconds + 0.15f, rng);
    BandPass(w, centre, 0.7f);
    Wave bubbles = Crackle(seconds + 0.15f, 180.0f, rng);
    Resonate(bubbles, centre * 1.6f, 0.01f, 0.8f);
    Mix(w, bubbles, 0.7f);
    if (loop)
        return Loop(w, seconds);
    FadeIn(w, 0.1f);
    FadeOut(w, 0.4f);
    Normalize(w, 0.7f);
    return w;
}
Wave WaterIn(unsigned) { return Water(2.0f, 900.0f, 118, true); }
Wave WaterOut(unsigned) { return Water(2.5f, 500.0f, 119, false); }
Wave Shatter(float seconds, float ring, unsigned seed)
{
    Rng rng(seed);
    Wave w = Noise(seconds, rng);
    HighPass(w, 1500.0f);
    Percussive(w, 0.001f, 0.05f);
    Wave shards = Crackle(seconds, 400.0f, rng);
    // Each random click is turned into a small ringing shard, so this pitch tells glass at about
    // 3400 Hz from pottery at 900 Hz.
    Resonate(shards, ring, 0.03f, 0.8f);
    Envelope(shards, [](float t) { return std::exp(-t * 3.0f); });
    Mix(w, shards, 0.9f);
    FadeOut(w, 0.1f);
    Normalize(w, 0.85f);
    return w;
}
Wave BreakGlass(unsigned) { return Shatter(1.2f, 3400.0f, 120); }
Wave Swish(float seconds, float from, float to, unsigned seed)
{
    Wave w = Whoosh(seconds, from, to, seed);
    // Half a sine wave: silent at both ends and loudest in the middle, so no separate fades are
    // needed.
    Envelope(w, [seconds](float t) { return std::sin(kPi * t / seconds); });
    Normalize(w, 0.6f);
    return w;
}
// Raising sweeps the noise upwards; CurtainDown runs the same two pitches in reverse.
Wave CurtainUp(unsigned) { return Swish(0.9f, 500.0f, 1600.0f, 121); }
Wave CurtainDown(unsigned) { return Swish(0.9f, 1600.0f, 500.0f, 122); }
Wave HatchOpen(unsigned) { Wave w = Creak(0.7f, 45.0f, 123); Mix(w, Clank(650.0f, 0.5f, 124), 0.9f, 0.6f); Normalize(w, 0.8f); return w; }
Wave ElevatorAlarm(unsigned)
{
    Wave w;
    for (int i = 0; i < 4; ++i) {
        // The seed is the same each time, so all four strokes are alike. They come every 0.25 s
        // but ring for 0.45 s, so each overlaps the next.
        Wave bell = Clank(1760.0f, 0.45f, 125);
        Mix(w, bell, 0.7f, 0.25f * static_cast<float>(i));
    }
    Normalize(w, 0.8f);
    return w;
}
Wave ElevatorOn(unsigned)
{
    // At 100 Hz the hum fits the 2 s loop in exactly 200 periods, so it stays in step when the
    // loop repeats.
    Wave w = Tone(2.12f, synth::Shape::Saw, 100.0f);
    LowPass(w, 500.0f);
    Rng rng(126);
    Wave motor = Brown(2.12f, rng);
    Mix(w, motor, 0.4f);
    return Loop(w, 2.0f);
}
Wave ElevatorFall(unsigned)
{
    Wave w = Whoosh(2.0f, 300.0f, 2500.0f, 127);
    Rng rng(128);
    Wave rattle = Crackle(2.0f, 200.0f, rng);
    Resonate(rattle, 900.0f, 0.02f, 0.7f);
    Mix(w, rattle, 0.5f);
    FadeIn(w, 0.3f);
    Normalize(w, 0.8f);
    return w;
}
// Three finished sounds are added together, which can pass full level, so the sum is normalized
// again.
Wave ElevatorSmash(unsigned) { Wave w = Explosion(1.5f, 0.8f, 129); Mix(w, Shatter(1.0f, 1500.0f, 130), 0.5f); Mix(w, Clank(300.0f, 1.0f, 131), 0.6f); Normalize(w, 0.95f); return w; }
Wave Mower(float seconds, const std::function<float(float)>& rate, unsigned seed)
{
    Wave w = PistonEngine(seconds, rate, seed, 0.4f);
    // The buzz follows the engine at four times its rate, 220 Hz when running at 55 Hz, so it
    // rises and falls with it in the start and stop sounds.
    Wave buzz = Tone(seconds, synth::Shape::Square, [&rate](float t) { return rate(t) * 4.0f; });
    LowPass(buzz, 1800.0f);
    Mix(w, buzz, 0.25f);
    return w;
}
Wave LawnmowerOn(unsigned) { return Loop(Mower(1.12f, [](float) { return 55.0f; }, 132), 1.0f); }
Wave LawnmowerStart(unsigned)
{
    Wave pull = Whoosh(0.5f, 400.0f, 1200.0f, 133);
    Envelope(pull, [](float t) { return std::sin(kPi * t / 0.5f); });
    Wave w;
    Mix(w, pull, 0.5f);
    // Speeds up from 15 Hz to LawnmowerOn's 55 Hz in about 0.67 s. It is mixed in at 0.5 s, just
    // as the pull on the cord has faded to nothing.
    Wave run = Mower(1.3f, [](float t) { return std::min(55.0f, 15.0f + t * 60.0f); }, 134);
    FadeIn(run, 0.1f);
    Mix(w, run, 0.8f, 0.5f);
    Normalize(w, 0.8f);
    return w;
}
Wave LawnmowerStop(unsigned)
{
    // Begins at the running rate of 55 Hz and slows to the floor of 5 Hz by about 0.96 s.
    Wave w = Mower(1.2f, [](float t) { return std::max(5.0f, 55.0f * std::exp(-t * 2.5f)); }, 135);
    Envelope(w, [](float t) { return std::exp(-t * 2.0f); });
    FadeOut(w, 0.2f);
    Normalize(w, 0.8f);
    return w;
}
Wave Breakable(unsigned kind)
{
    // The numbers follow the order of the names in AllSounds' breakables list; a change to one
    // needs the same change in the other.
    switch (kind) {
    case 0: return Shatter(1.0f, 3600.0f, 140);  // glass
    case 1: { Wave w = Explosion(0.8f, 0.5f, 141); Normalize(w, 0.85f); return w; }  // stone
    case 2: return Shatter(0.8f, 900.0f, 142);   // pottery
    default: return Shatter(0.9f, 2300.0f, 143); // porcelain
    }
}

// ---- Menus and pickups ---------------------------------------------------------

Wave Chime(std::initializer_list<float> notes, float step, float length)
{
    // Each note is a triangle with a quieter sine an octave above. Step is the time between starts
    // and length the time each one sounds, so a step shorter than the length lets notes ring into
    // one another: with 0.06 and 0.25 the second note enters while the first still sounds.
    Wave w;
    float at = 0.0f;
    for (float f : notes) {
        Wave n = Tone(length, synth::Shape::Triangle, f);
        Wave o = Tone(length, synth::Shape::Sine, f * 2.0f);
        Mix(n, o, 0.3f);
        Percussive(n, 0.004f, length * 0.25f);
        Mix(w, n, 0.5f, at);
        at += step;
    }
    FadeOut(w, 0.02f);
    Normalize(w, 0.7f);
    return w;
}
// With a single note the step has no effect.
Wave Over(unsigned) { return Chime({1760.0f}, 0.0f, 0.08f); }
Wave Select(unsigned) { Wave w = Click(1500.0f, 150); Mix(w, Chime({880.0f, 1320.0f}, 0.06f, 0.25f), 0.8f, 0.01f); Normalize(w, 0.7f); return w; }
Wave Selecting(unsigned) { return Chime({660.0f, 990.0f}, 0.05f, 0.2f); }
Wave ButtonDown(unsigned) { return Click(1100.0f, 151); }
// The house editor's camera buttons: the free camera lifts off with a
// rising pair of notes, the tilt and zoom switches click low.
Wave FreeCam(unsigned) { return Chime({587.0f, 880.0f, 1175.0f}, 0.05f, 0.3f); }
Wave Switch(unsigned) { return Click(700.0f, 152); }
// The release: a lower, softer click than the press.
Wave ButtonUp(unsigned) { return Click(800.0f, 157); }
Wave Blipp(unsigned) { return Chime({988.0f, 1319.0f, 1976.0f}, 0.05f, 0.3f); }
Wave Techlevel(unsigned) { return Chime({523.0f, 659.0f, 784.0f, 1047.0f, 1319.0f}, 0.09f, 0.45f); }
Wave Hidden(unsigned) { return Chime({784.0f, 988.0f, 1175.0f, 1568.0f, 1175.0f, 1568.0f}, 0.11f, 0.4f); }

} // namespace

// Only builds the list, so calling it is cheap; the work is done when an entry's function is
// called with its variant. The order is simply the order of the calls below.
std::vector<SoundFile> AllSounds()
{
    std::vector<SoundFile> s;
    auto add = [&s](std::string path, Wave (*make)(unsigned), unsigned variant = 0) {
        s.push_back(SoundFile{std::move(path), make, variant, false});
    };
    // Looping entries have no variants, so the number is fixed at 0. Use this only for generators
    // that end in Loop, or the repeat will be heard as a break.
    auto loop = [&s](std::string path, Wave (*make)(unsigned)) { s.push_back(SoundFile{std::move(path), make, 0, true}); };
    add("Sound/Ingame/hidden.wav", Hidden);

    const std::string ac = "Sound/Ingame/Models/Ac/";
    loop(ac + "engineon.wav", EngineOn);
    loop(ac + "engineidle.wav", EngineIdle);
    add(ac + "enginestart.wav", EngineStart);
    add(ac + "enginestop.wav", EngineStop);
    loop(ac + "engineturn.wav", EngineTurn);
    loop(ac + "enginedive.wav", EngineDive);
    loop("Sound/Ingame/Models/Gu/engineon.wav", TankEngine);
    add("Sound/Ingame/Impact/wood4.wav", Wood4);

    const std::string standard = "Sound/Ingame/Weapons/Standard/";
    // Levels count from 1, and the same number goes into the file name and the generator, so
    // machinegun1.wav is made with level 1.
    for (unsigned level = 1; level <= 5; ++level) {
        add(standard + "machinegun" + std::to_string(level) + ".wav", MachineGun, level);
        add(standard + "cannon" + std::to_string(level) + ".wav", Cannon, level);
        add(standard + "rocket" + std::to_string(level) + ".wav", Rocket, level);
    }
    add(standard + "machinegunground.wav", MachineGunGround);
    add(standard + "cannonground.wav", CannonGround);
    loop(standard + "rockettravel.wav", RocketTravel);
    loop(standard + "cannontravel.wav", CannonTravel);
    add(standard + "bombfall.wav", BombFall);
    add(standard + "bombdetach.wav", BombDetach);
    const std::string special = "Sound/Ingame/Weapons/Special/";
    add(special + "minetrigger.wav", MineTrigger);
    loop(special + "TeslaFire.wav", TeslaFire);
    add(special + "TeslaDischarge.wav", TeslaDischarge);
    loop(special + "ParticleFire.wav", ParticleFire);
    add(special + "ParticleDischarge.wav", ParticleDischarge);
    add(special + "ParticleHit.wav", ParticleHit);

    const std::string effects = "Sound/Ingame/Effects/";
    add(effects + "Xplo1.wav", Xplo1);
    add(effects + "Abomb.wav", Abomb);
    loop(effects + "Burning.wav", Burning);
    for (unsigned n = 1; n <= 5; ++n)
        add(effects + "Rico" + std::to_string(n) + ".wav", Ricochet, n);
    add(effects + "ImpactWater.wav", Splash, 0);
    add(effects + "ImpactWater2.wav", Splash, 1);

    // Three files for each material, 48 in all.
    for (unsigned m = 0; m < 16; ++m) {
        const std::string name = kMaterials[m].name;
        add("Effects/General/Samples/Step" + name + ".wav", Step, m);
        add("Effects/General/Samples/BulletHit" + name + ".wav", BulletHit, m);
        add("Effects/General/Samples/MetalHit" + name + ".wav", MetalHit, m);
    }

    const std::string house = "Sound/Ingame/Interactives/";
    add(house + "door.wav", Door);
    add(house + "dooropen.wav", DoorOpen);
    add(house + "doorclose.wav", DoorClose);
    add(house + "knobturn.wav", KnobTurn);
    add(house + "lightswitch.wav", LightSwitch);
    add(house + "metalsqueek.wav", MetalSqueek);
    add(house + "treethud.wav", TreeThud);
    loop(house + "waterin.wav", WaterIn);
    add(house + "waterout.wav", WaterOut);
    add(house + "breakglass.wav", BreakGlass);
    add(house + "curtainup.wav", CurtainUp);
    add(house + "curtaindown.wav", CurtainDown);
    add(house + "hatchopen.wav", HatchOpen);
    add(house + "elevatoralarm.wav", ElevatorAlarm);
    loop(house + "elevatoron.wav", ElevatorOn);
    add(house + "elevatorfall.wav", ElevatorFall);
    add(house + "elevatorsmash.wav", ElevatorSmash);
    loop(house + "lawnmoveron.wav", LawnmowerOn);
    add(house + "lawnmoverstart.wav", LawnmowerStart);
    add(house + "lawnmoverstop.wav", LawnmowerStop);
    const char* breakables[] = {"glass", "stone", "pottery", "porcelain"};
    for (unsigned k = 0; k < 4; ++k)
        add(std::string("Sound/Ingame/Breakables/") + breakables[k] + ".wav", Breakable, k);

    add("Sound/Frontend/over.wav", Over);
    add("Sound/Frontend/select.wav", Select);
    add("Sound/Frontend/selecting.wav", Selecting);
    add("Sound/Frontend/button_down.wav", ButtonDown);
    add("Sound/Frontend/freecam.wav", FreeCam);
    add("Sound/Frontend/switch.wav", Switch);
    add("Sound/Frontend/button_up.wav", ButtonUp);
    add("Sound/Ingame/Pickups/Blipp.wav", Blipp);
    add("Sound/Ingame/Pickups/Techlevel1.wav", Techlevel);
    // The list returned by the call lives until the loop ends and is used nowhere else, so its
    // entries can be moved out instead of copied.
    for (SoundFile& f : PickupSounds())
        s.push_back(std::move(f));
    return s;
}

} // namespace soundgen
