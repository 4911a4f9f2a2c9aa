/*
 * Turns numbered force effects into SDL2 haptic calls on one opened joystick. OpenFromJoystick
 * settles which of two paths the device takes: constant force, where a slot owns its own device
 * effect, or rumble, where only the slot's strength counts. Change stores values in a slot and
 * hands them to Upload, while Play starts from whatever the slot holds, so a slot can be played
 * before it was ever changed.
 */
#include "platform/input/Haptic.h"

#include "platform/sys/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace pl {
namespace {

SDL_HapticEffect ConstantEffect(float x, float y, float strength)
{
    SDL_HapticEffect e = {};
    e.type = SDL_HAPTIC_CONSTANT;
    e.constant.direction.type = SDL_HAPTIC_CARTESIAN;
    e.constant.direction.dir[0] = int(std::lround(std::clamp(x, -1.0f, 1.0f) * 10000.0f));
    e.constant.direction.dir[1] = int(std::lround(std::clamp(y, -1.0f, 1.0f) * 10000.0f));
    e.constant.length = SDL_HAPTIC_INFINITY;
    // A strength of 0.5 gives 16383.5, rounded to 16384; the clamp keeps full strength at 32767,
    // the largest Sint16.
    e.constant.level = Sint16(std::lround(std::clamp(strength, 0.0f, 1.0f) * 32767.0f));
    return e;
}

} // namespace

Haptic* Haptic::OpenFromJoystick(void* sdlJoystick)
{
    auto* joystick = static_cast<SDL_Joystick*>(sdlJoystick);
    if (!joystick || SDL_JoystickIsHaptic(joystick) != SDL_TRUE)
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0)
        return nullptr;
    SDL_Haptic* device = SDL_HapticOpenFromJoystick(joystick);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        return nullptr;
    }
    auto* h = new Haptic(device);
    const unsigned query = SDL_HapticQuery(device);
    h->m_constant = (query & SDL_HAPTIC_CONSTANT) != 0;
    h->m_rumble = SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0;
    if (!h->m_constant && !h->m_rumble) {
        // The destructor closes the device and leaves the haptic subsystem, so neither is repeated
        // here.
        delete h;
        return nullptr;
    }
    return h;
}

Haptic::Haptic(void* device) : m_device(device) {}

Haptic::~Haptic()
{
    auto* device = static_cast<SDL_Haptic*>(m_device);
    SDL_HapticStopAll(device);
    for (Effect& e : m_effects)
        if (e.id >= 0)
            SDL_HapticDestroyEffect(device, e.id);
    SDL_HapticClose(device);
    // Pairs with the SDL_InitSubSystem in OpenFromJoystick, and comes last because the calls above
    // still need the subsystem.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool Haptic::Upload(Effect& e)
{
    // Rumble has no device effect to keep up to date; Play reads the stored strength instead.
    if (!m_constant)
        return true;
    auto* device = static_cast<SDL_Haptic*>(m_device);
    SDL_HapticEffect effect = ConstantEffect(e.x, e.y, e.strength);
    if (e.id < 0) {
        e.id = SDL_HapticNewEffect(device, &effect);
        if (e.id < 0)
            Log("Force feedback: cannot make an effect (%s)", SDL_GetError());
        return e.id >= 0;
    }
    return SDL_HapticUpdateEffect(device, e.id, &effect) == 0;
}

bool Haptic::Change(int effect, float x, float y, float strength)
{
    if (effect < 0 || effect >= kMaxEffects)
        return false;
    m_effects[effect].x = x;
    m_effects[effect].y = y;
    return Change(effect, strength);
}

bool Haptic::Change(int effect, float strength)
{
    if (effect < 0 || effect >= kMaxEffects)
        return false;
    Effect& e = m_effects[effect];
    e.strength = strength;
    if (!Upload(e))
        return false;
    // A running rumble keeps its old strength until played again, whereas Upload has already
    // updated a constant effect in place.
    if (!m_constant && e.playing)
        return Play(effect);
    return true;
}

bool Haptic::Play(int effect)
{
    if (effect < 0 || effect >= kMaxEffects)
        return false;
    Effect& e = m_effects[effect];
    auto* device = static_cast<SDL_Haptic*>(m_device);
    // The constant path uploads first because a slot never changed has no device effect yet; it
    // then plays with the default direction and full strength.
    bool ok;
    if (m_constant)
        ok = Upload(e) && SDL_HapticRunEffect(device, e.id, 1) == 0;
    else
        ok = SDL_HapticRumblePlay(device, std::clamp(e.strength, 0.0f, 1.0f), SDL_HAPTIC_INFINITY) == 0;
    e.playing = ok;
    return ok;
}

bool Haptic::Stop(int effect)
{
    if (effect < 0 || effect >= kMaxEffects)
        return false;
    Effect& e = m_effects[effect];
    auto* device = static_cast<SDL_Haptic*>(m_device);
    // Cleared so that a later Change does not start the rumble again.
    e.playing = false;
    if (m_constant)
        return e.id >= 0 && SDL_HapticStopEffect(device, e.id) == 0;
    return SDL_HapticRumbleStop(device) == 0;
}

} // namespace pl
