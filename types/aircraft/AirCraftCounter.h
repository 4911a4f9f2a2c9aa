#pragma once

class GtScreen;
class GtTextureReference;

// A rolling four-digit counter of the cockpit display: each place eases
// toward its target digit the short way round the wheel, so digits roll
// between values instead of jumping.
class AirCraftCounter {
public:
    static constexpr int kPlaces = 4;
    // The largest value four places show; values are clamped to 0..kMax.
    static constexpr int kMax = 9999;
    // Height and width of one digit of the strip.
    static constexpr int kDigitHeight = 11;
    static constexpr int kDigitWidth = 7;

    AirCraftCounter(GtTextureReference* digits, float value);

    // Eases every place toward the value's digits over dt seconds (a place
    // covers 99.95 % of its way in a second; dt 0 moves nothing).
    void SetValue(float value, float dt);
    void Draw(GtScreen* screen, float x, float y, unsigned colour) const;

    // The shown value of a place (0 thousands .. 3 units), in [0, 10).
    float GetPlace(int i) const { return i >= 0 && i < kPlaces ? m_places[i] : 0.0f; }
    // The digits of a value as the counter shows them, thousands first.
    static void Digits(float value, int digits[kPlaces]);

private:
    GtTextureReference* m_digits;
    float m_places[kPlaces] = {};
    float m_lastStep = 0.0f;
    float m_factor = 1.0f;
};
