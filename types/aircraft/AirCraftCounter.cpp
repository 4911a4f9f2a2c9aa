/*
 * Splits a value into four decimal digits, rolls a stored position for each place towards its
 * digit, and draws each position as a window into a vertical digit strip, so a fraction shows
 * parts of two digits.
 */
#include "types/aircraft/AirCraftCounter.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"

#include <cmath>

void AirCraftCounter::Digits(float value, int digits[kPlaces])
{
    // Four places: a negative count (suicides take kills away) or one past
    // 9999 would print a sign or a fifth digit into them.
    int n = 0;
    if (value >= float(kMax))
        n = kMax;
    else if (value > 0.0f)
        n = int(value);
    for (int i = kPlaces - 1; i >= 0; --i) {
        digits[i] = n % 10;
        n /= 10;
    }
}

AirCraftCounter::AirCraftCounter(GtTextureReference* digits, float value) : m_digits(digits)
{
    int d[kPlaces];
    Digits(value, d);
    for (int i = 0; i < kPlaces; ++i)
        m_places[i] = float(d[i]);
}

void AirCraftCounter::SetValue(float value, float dt)
{
    int d[kPlaces];
    Digits(value, d);
    // The factor is the share of the distance left after dt, so pow runs only when the step
    // changes.
    if (dt != m_lastStep) {
        m_factor = std::pow(0.0005f, dt);
        m_lastStep = dt;
    }
    for (int i = 0; i < kPlaces; ++i) {
        float t = float(d[i]);
        float& shown = m_places[i];
        // Over half a turn away, the target shifts by one turn: from 9 to digit 0 it aims at 10,
        // from 1 to digit 8 at -2.
        if (std::fabs(shown - t) > 5.0f)
            t = t >= 5.0f ? t - 10.0f : t + 10.0f;
        shown = (1.0f - m_factor) * t + m_factor * shown;
        if (shown < 0.0f)
            shown += 10.0f;
        else if (shown >= 10.0f)
            shown -= 10.0f;
        // Catches NaN, and a tiny negative that rounds to exactly 10 above.
        if (!(shown >= 0.0f && shown < 10.0f))
            shown = 0.0f;
    }
}

void AirCraftCounter::Draw(GtScreen* screen, float x, float y, unsigned colour) const
{
    GtTexture* strip = GtTextureReference::GetTexture(m_digits);
    if (!screen || !strip)
        return;
    for (int i = 0; i < kPlaces; ++i) {
        const float v = m_places[i];
        screen->Blit(strip, x + 8.0f * float(i), y + 1.0f, 0.0f, 11.0f * v + 1.0f, 7.0f, 11.0f * v + 10.0f,
                     EkColorInt(colour));
    }
}
