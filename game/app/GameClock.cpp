/*
 * Turns counter readings into game and real milliseconds. Free-running game time is an offset plus
 * the scaled ticks since a base, and a scale change moves both first so that time does not jump.
 * Fixed steps advance a counter of their own instead. Reset must supply the frequency first.
 */
#include "app/GameClock.h"

#include <cassert>
#include <cmath>

int64_t GameClock::MulDiv(int64_t value, int64_t multiplier, int64_t divisor)
{
    assert(multiplier >= 0 && divisor > 0);
    if (value < 0)
        return -MulDiv(-value, multiplier, divisor);
    // (q * d + r) * m / d == q * m + r * m / d exactly.
    const int64_t q = value / divisor, r = value % divisor;
    // For 7 * 1000 / 3, q is 2 and r is 1: 2000 + 333 = 2333.
    return q * multiplier + r * multiplier / divisor;
}

// Cut to whole thousandths, so a scale below 0.001 stops game time.
int64_t GameClock::ScaleMillis() const { return int64_t(m_scale * 1000.0f); }

void GameClock::Reset(int64_t now, int64_t frequency)
{
    assert(frequency > 0);
    m_base = now;
    m_frequency = frequency;
    m_virtual = now;
    m_offset = 0;
}

int64_t GameClock::GameTime(int64_t now) const
{
    return m_offset + MulDiv(now - m_base, ScaleMillis(), m_frequency);
}

int64_t GameClock::RealTime(int64_t now) const { return MulDiv(now, 1000, m_frequency); }

GameClock::Times GameClock::Step(int64_t now)
{
    if (m_fixed) {
        m_virtual += m_frequency / m_fps;
        const int64_t t = m_offset + MulDiv(m_virtual - m_base, 1000, m_frequency);
        return {t, t};
    }
    return {GameTime(now), RealTime(now)};
}

bool GameClock::SetScale(double scale, int64_t now)
{
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(scale >= 0.0))
        return false;
    if (!m_fixed) {
        m_offset = GameTime(now);
        m_base = now;
    }
    m_scale = float(scale > kMaxScale ? kMaxScale : scale);
    return true;
}

bool GameClock::SetFixed(int fps, int64_t now)
{
    if (fps < kMinFps || fps > kMaxFps)
        return false;
    m_fps = fps;
    m_virtual = now;
    m_fixed = true;
    return true;
}

void GameClock::SetDynamic(int64_t now, int64_t engineTime)
{
    if (!m_fixed)
        return;
    m_base = now;
    m_offset = engineTime;
    m_fixed = false;
}
