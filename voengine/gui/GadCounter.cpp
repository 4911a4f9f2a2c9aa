/*
 * Rolls a number towards a target on digit wheels. Count sets the target and passes the change on
 * to a coupled counter; Refresh moves the shown value, and Render draws the wheels wherever they
 * stand. Refresh has two phases: while the shown value differs from the target, the wheels are set
 * directly from it, and afterwards each wheel swings on a damped spring towards its digit. Wheels
 * are indexed from the left.
 */
#include "voengine/gui/GadCounter.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/NfMain.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

namespace {

// These index m_texture and m_offset, so they must stay within the size of those arrays.
enum { kPositive, kNegative, kBack };

// Counters hold ints; what they count towards is limited so that their
// steps never overflow.
constexpr long long kLimit = 1000000000LL;

int Clamp(long long v) { return int(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v); }

} // namespace

GadCounter::GadCounter(int value, int digits, float x, float y, VoWindowCallback*, unsigned parentHandle)
    : VoWindow(VOWINDOWSTYLE_PLAIN, nullptr, parentHandle),
      NfTimeDependant(NfMain::Get() ? NfMain::Get()->GetRealTimeHeap() : nullptr)
{
    fixedStep = true;
    step = 10;
    // A counter wider than an int has digits is no counter.
    const int count = digits < 1 ? 1 : digits > 10 ? 10 : digits;
    SetPos(EkCoord2d(x, y));
    // The width follows digits, not count: 0 digits gives one wheel but no width, and 12 gives ten
    // wheels and a width of 80.
    SetSize(EkCoord2d(float(8 * (digits < 0 ? 0 : digits > 10 ? 10 : digits)), 10.0f));
    SetFillColor(EkColorInt(0u));
    m_displayed = m_target = Clamp(value);
    m_positions.assign(size_t(count), 0.0);
    m_speeds.assign(size_t(count), 0.0);
    long long rest = std::llabs(static_cast<long long>(m_displayed));
    // Fills from the right: 42 on three wheels becomes 0, 4, 2. Higher digits that do not fit are
    // dropped.
    for (int i = count - 1; i >= 0; --i) {
        m_positions[size_t(i)] = double(rest % 10);
        rest /= 10;
    }
}

void GadCounter::Input(InputEvent*) {}

bool GadCounter::ReqActivate() { return false; }

void GadCounter::SetDecoration(int which, const char* name, VOWINDOWTEXTURE id, float dx, float dy)
{
    assert(which >= kPositive && which <= kBack);
    // A texture that fails to load leaves the earlier decoration in place.
    if (!GetWindowTexture(id, name))
        return;
    m_texture[which] = id;
    m_offset[which] = EkCoord2d(dx, dy);
}

void GadCounter::SetPosTexture(const char* name, VOWINDOWTEXTURE id, float dx, float dy)
{
    SetDecoration(kPositive, name, id, dx, dy);
}

void GadCounter::SetNegTexture(const char* name, VOWINDOWTEXTURE id, float dx, float dy)
{
    SetDecoration(kNegative, name, id, dx, dy);
}

void GadCounter::SetBackTexture(const char* name, VOWINDOWTEXTURE id, float dx, float dy)
{
    SetDecoration(kBack, name, id, dx, dy);
}

void GadCounter::Affect(GadCounter* other, bool inverted)
{
    m_affected = other == this ? nullptr : other;
    m_affectedHandle = m_affected ? m_affected->GetHandle() : 0;
    m_inverted = inverted;
}

void GadCounter::Count(int value)
{
    value = Clamp(value);
    // The coupled counter is reached through its handle: one deleted
    // first is never touched. A coupling that leads back here stops.
    NfMain* main = NfMain::Get();
    GadCounter* other = m_affected;
    if (other && (!main || main->GetWindow(m_affectedHandle) != other))
        other = m_affected = nullptr;
    // Must be taken before m_target is overwritten. With an inverted coupling, a move from 100 to
    // 130 reaches the other counter as -30, so its target of 50 becomes 20.
    const long long change = (long long)value - m_target;
    m_target = value;
    if (other && change != 0 && !m_counting) {
        m_counting = true;
        other->Count(Clamp(other->m_target + (m_inverted ? -change : change)));
        m_counting = false;
    }
}

void GadCounter::Refresh(int64_t)
{
    const int n = int(m_positions.size());
    if (m_displayed != m_target) {
        const int old = m_displayed;
        long long d = old;
        // Each step covers 0.8 percent of the distance, cut to a whole number, plus 3: from 0
        // towards 1000 the first step lands on 11. The limit below keeps the last step from
        // passing the target.
        d += (long long)(float(m_target - (long long)old) * 0.008f);
        if (m_target > old)
            d = d + 3 > m_target ? m_target : d + 3;
        else
            d = d - 3 < m_target ? m_target : d - 3;
        m_displayed = int(d);
        double v = std::fabs(double(m_displayed));
        for (int i = n - 1; i >= 0; --i) {
            // Wheels stand between digits while counting: 42 puts the rightmost at 2 and the next
            // at about 4.2.
            m_positions[size_t(i)] = std::fmod(v, 10.0);
            // The speed only matters once counting stops, when it starts the swing. It is 0 for
            // the leftmost wheel, grows to the right and alternates in direction.
            m_speeds[size_t(i)] = (i % 2 == 0 ? -0.5 : 0.5) * double(i);
            v *= 0.1;
        }
        return;
    }
    long long b = std::llabs(static_cast<long long>(m_displayed));
    for (int i = n - 1; i >= 0; --i) {
        double& speed = m_speeds[size_t(i)];
        double& position = m_positions[size_t(i)];
        // The distance to the digit pulls the wheel and 0.97 damps it: at 4.2 with digit 4 and no
        // speed, the speed becomes -0.194 and the position 4.1806.
        speed += double(b % 10) - position;
        speed *= 0.97;
        position += speed * 0.1;
        position = std::fmod(position, 10.0);
        b /= 10;
    }
}

void GadCounter::Render(GtScreen* screen)
{
    if (!screen)
        return;
    const EkCoord2d at = GetClientScreenPos();
    const int decoration = m_displayed >= 0 && m_texture[kPositive] ? kPositive
                           : m_displayed < 0 && m_texture[kNegative] ? kNegative
                                                                     : -1;
    for (int which : {decoration, m_texture[kBack] ? int(kBack) : -1}) {
        if (which < 0)
            continue;
        if (GtTexture* t = GtTextureReference::GetTexture(GetWindowTexture(m_texture[which], nullptr)))
            screen->Blit(t, at.x + m_offset[which].x, at.y + m_offset[which].y);
    }
    GtTexture* digits = GtTextureReference::GetTexture(GetWindowTexture(VOWINDOWTEXTURE_DIGITS, "digits"));
    if (!digits)
        return;
    for (size_t i = 0; i < m_positions.size(); ++i) {
        const float p = float(m_positions[i]);
        // The digits lie 11 texels apart down the texture, so a wheel at 4.2 shows the rows from
        // 46.2 to 56.2, parts of two digits.
        screen->Blit(digits, at.x + 8.0f * float(i), at.y, 0.0f, 11.0f * p, 7.0f, 11.0f * p + 10.0f,
                     EkColorInt(0xFFFFFFFFu));
    }
}
