#pragma once
#include "voengine/gui/VoGui.h"

#include <string>

// One player's row of the score list: name and "frags / deaths" (the third
// column, at kThirdX, stays empty), ordered by ScoreSortKey.
class DogfightStatusEntry : public GadText {
public:
    static constexpr float kHeight = 16.0f;
    // Where the columns begin in the row.
    static constexpr float kNameX = 5.0f;
    static constexpr float kScoreX = 130.0f;
    static constexpr float kThirdX = 190.0f;

    DogfightStatusEntry(GadListbox* listbox, const char* name, int frags, int deaths, float width);

    const char* GetSortString() override { return m_sortKey.c_str(); }
    void Render(GtScreen* screen) override;
    // The row takes the list's width; the name is cut to its column.
    void RestrictWidth(float width) override;

    int GetFrags() const { return m_frags; }
    int GetDeaths() const { return m_deaths; }
    // The middle column's text.
    const std::string& GetScoreText() const { return m_score; }

private:
    int m_frags;
    int m_deaths;
    std::string m_sortKey;
    std::string m_score;
};
