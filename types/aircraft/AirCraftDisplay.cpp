// The cockpit display: gauges with needles, rolling counters, weapon
// pictures tinted by tech level, the health dial, the aircraft's picture
// and the team emblem, in the screen's lower part.
#include "types/aircraft/AirCraftCounter.h"
#include "types/aircraft/AirCraftType.h"
#include "types/aircraft/AirCraftVehicle.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/device/GtTypes.h"
#include "ek/scene/math/EkCoord2d.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/objects/weapons/VoWeapons.h"

#include <cmath>
#include <strings.h>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr unsigned kWhite = 0xFFFFFFFFu;
// Tech levels 0..4: green through yellow and orange to red.
constexpr unsigned kTechTints[] = {0xBF269A1Au, 0xBF94C61Cu, 0xBFEDC610u, 0xBFE26D00u, 0xBFBD1700u};
constexpr int kTechTintCount = int(sizeof kTechTints / sizeof kTechTints[0]);

GtTexture* Tex(GtTextureReference* ref) { return GtTextureReference::GetTexture(ref); }

GtTexture* Hud(AirCraftType* type, VoVehicleType::Hud which) { return Tex(type->GetHud(which)); }

// The first entry whose name matches, ignoring case, decides. No match gives null, and the caller
// then draws neither picture nor tint.
GtTexture* WeaponPicture(AirCraftType* type, const char* name)
{
    for (int i = 0; i < type->GetWeaponIconCount(); ++i) {
        const VoVehicleType::Icon* icon = type->GetWeaponIcon(i);
        if (icon && strcasecmp(icon->name, name) == 0)
            return Tex(icon->texture);
    }
    return nullptr;
}

GtTexture* AircraftPicture(AirCraftType* type, const char* name)
{
    for (int i = 0; i < type->GetAircraftIconCount(); ++i) {
        const VoVehicleType::Icon* icon = type->GetAircraftIcon(i);
        if (icon && strcasecmp(icon->name, name) == 0)
            return Tex(icon->texture);
    }
    return nullptr;
}

} // namespace

float AirCraftVehicle::DialPercent(float smoothedHealth, float maxHealth)
{
    // 50 of 200 gives 25. A maximum of zero or less gives 0 instead of a division by zero.
    const float r = maxHealth > 0.0f ? smoothedHealth * 100.0f / maxHealth : 0.0f;
    // A health above the type's (a boost) shows as full, not as a ring
    // covered the other way round past its start.
    if (!(r > 0.0f))
        return 0.0f;
    return r > 100.0f ? 100.0f : r;
}

// Draws the dial centred on x, y and the needle over it. Either is left out when its texture is
// missing. The value is not clamped, so one outside 0..1 turns the needle past its end marks.
void AirCraftVehicle::DrawGauge(GtScreen* screen, GtTextureReference* dial, float x, float y, float value,
                                unsigned colour)
{
    if (!screen)
        return;
    if (GtTexture* t = Tex(dial))
        screen->Blit(t, x - 32.0f, y - 32.0f, EkColorInt(colour));
    GtTexture* needle = Hud(m_type, VoVehicleType::kIndicator);
    if (!needle)
        return;
    // 0.5 points straight up; 0 and 1 lie 112.5 degrees to either side.
    const float a = (0.5f - value) * 3.926991f;
    const float s = std::sin(a), c = std::cos(a);
    // The point passed is the needle's top left corner turned about the pivot. At value 0.5, s is
    // 0 and c is 1, so it lies at x - 3, y - 23: the needle is centred and its 28 rows reach 5
    // below the pivot.
    screen->BlitStretchRotated(needle, x + 0.5f - 23.0f * s - 3.5f * c, y - 23.0f * c + 3.5f * s, c, -s, 7.0f, 28.0f,
                               0.0f, 0.0f, 7.0f, 28.0f, EkColorInt(colour));
}

// Draws only for the machine that owns the aircraft, and only while it has a camera and no window
// is open.
void AirCraftVehicle::PostRenderVehicle()
{
    if (!m_main || m_main->GetActiveWindow() || !m_camera || !IsOwnedHere())
        return;
    DrawDisplay(m_main->GetScreen());
}

// Draws back to front, so later pictures lie over earlier ones. The counters share one time step,
// the time gathered in m_displayTime since the last drawing, and a missing texture or counter
// leaves out just its own part.
void AirCraftVehicle::DrawDisplay(GtScreen* screen)
{
    if (!screen)
        return;
    const float w = float(screen->width), h = float(screen->height);
    const float m = w * 0.5f;
    // The health dial reaches to about x = 134. At a width of 640 the fuel gauge starts at 320 -
    // 138 - 32 = 150 and both fit side by side; on narrower screens they would collide, so the
    // dial moves to the top.
    const float y0 = screen->width >= 640 ? h - 136.0f : 6.0f;
    const float t = m_displayTime;
    const float fuelShare = m_fuelCapacity > 0.0f ? m_fuel / m_fuelCapacity : 0.0f;

    DrawGauge(screen, m_type->GetHud(VoVehicleType::kClock2), m + 138.0f, h - 40.0f, m_smoothThrottle, kWhite);
    DrawGauge(screen, m_type->GetHud(VoVehicleType::kClock1), m - 138.0f, h - 40.0f, fuelShare, m_lampColour);
    if (AirCraftCounter* c = m_counters[kCounterSpeed].get()) {
        c->SetValue(std::sqrt(m_body.velocity.LengthSq()) * 100.0f, t);
        c->Draw(screen, m + 123.0f, h - 30.0f, kWhite);
    }
    if (AirCraftCounter* c = m_counters[kCounterFuel].get()) {
        // Digits cuts off fractions, so the added half rounds: a share of 0.996 becomes 100.1 and
        // shows 100, not 99.
        c->SetValue(fuelShare * 100.0f + 0.5f, t);
        c->Draw(screen, m - 153.0f, h - 30.0f, m_lampColour);
    }
    if (GtTexture* frame = Hud(m_type, VoVehicleType::kWeapon1))
        screen->Blit(frame, m - 97.0f, h - 72.0f);
    if (GtTexture* frame = Hud(m_type, VoVehicleType::kWeapon2))
        screen->Blit(frame, m + 33.0f, h - 72.0f);

    struct Slot {
        VoWeapon* weapon;
        float x;
        AirCraftCounter* counter;
    };
    const Slot slots[] = {{m_primary, m - 97.0f, m_counters[kCounterPrimaryAmmo].get()},
                          {m_selected, m + 33.0f, m_counters[kCounterSecondaryAmmo].get()}};
    // The primary weapon gates both slots: without one, the selected weapon's ammunition and
    // picture are not drawn either.
    if (m_primary) {
        for (const Slot& s : slots) {
            if (!s.weapon)
                continue;
            const float y = h - 72.0f;
            if (s.counter) {
                s.counter->SetValue(float(s.weapon->GetAmmo()), t);
                s.counter->Draw(screen, s.x + 16.0f, y + 40.0f, kWhite);
            }
            const char* name = s.weapon->GetName();
            // The icon names lack the first two characters of the weapon's name. Testing both
            // first keeps name + 2 from pointing past the end of a shorter string.
            GtTexture* picture = name && name[0] && name[1] ? WeaponPicture(m_type, name + 2) : nullptr;
            if (picture) {
                const float level = s.weapon->GetTechLevel();
                // Fractions are cut and the ends clamped to the tint table: 2.7 takes entry 2, a
                // negative level entry 0, and 5 or more the last entry.
                int k = level > 0.0f ? int(level) : 0;
                if (k >= kTechTintCount)
                    k = kTechTintCount - 1;
                screen->Blit(picture, s.x + 6.0f, y + 6.0f);
                // Multiplies the pixels already there, so it has to follow the picture.
                screen->Fill(EkColorInt(kTechTints[k]), s.x + 6.0f, y + 6.0f, 52.0f, 30.0f, GT_ALPHA_MULTIPLY);
            }
        }
    }

    // Health dial: the lost share of the ring is covered in black.
    if (GtTexture* meter = Hud(m_type, VoVehicleType::kArmourMeter))
        screen->Blit(meter, 8.0f, y0);
    const float r = DialPercent(m_smoothHealth, GetMaxHealth());
    // Angle 0 points left and grows downwards on the screen. With r at 25 the cover spans 135
    // degrees, from -45 at the upper left through the left side to 90, straight below the centre.
    const float span = (1.0f - 0.01f * r) * kPi;
    const float cx = 72.0f, cy = y0 + 64.0f;
    auto point = [&](float angle, float radius) {
        return EkCoord2d(cx - radius * std::cos(angle), cy + radius * std::sin(angle));
    };
    const float start = -kPi * 0.25f, end = span - kPi * 0.25f;
    for (float a = start; a < end;) {
        // Steps of 0.1 radian let flat quads pass for a curve. The last step is cut to end exactly
        // at the limit, which also ends the loop.
        const float b = a + 0.1f < end ? a + 0.1f : end;
        EkCoord2d quad[4] = {point(a, 62.0f), point(b, 62.0f), point(b, 44.0f), point(a, 44.0f)};
        screen->Fill(EkColorInt(0xFF000000u), quad);
        a = b;
    }
    // Drawn after the black cover, so it stays visible on top of it.
    if (GtTexture* armour = Hud(m_type, VoVehicleType::kArmour))
        screen->Blit(armour, 8.0f, y0);
    if (GtTexture* picture = AircraftPicture(m_type, m_type->GetName()))
        screen->Blit(picture, 50.0f, y0 + 11.0f);
    if (AirCraftCounter* c = m_counters[kCounterHealth].get()) {
        c->SetValue(r + 0.5f, t);
        c->Draw(screen, 57.0f, y0 + 78.0f, kWhite);
    }
    if (GtTexture* emblem = Hud(m_type, m_team == 1 ? VoVehicleType::kTechStar : VoVehicleType::kTechCross))
        screen->Blit(emblem, m - 32.0f, h - 72.0f);
    if (AirCraftCounter* c = m_counters[kCounterKills].get()) {
        c->SetValue(float(m_player ? m_player->GetFrags() : 0), t);
        c->Draw(screen, m - 16.0f, h - 32.0f, kWhite);
    }
    // Cleared last, once every counter has used the step, so the next drawing eases only over new
    // time.
    m_displayTime = 0.0f;
}
