/*
 * Builds and draws one score row. The score text and sort key are computed once in the
 * constructor, so a changed score needs a new row. Rendering prints the name and the score at
 * fixed offsets from the row's screen position.
 */
#include "modes/dogfight/DogfightStatusEntry.h"

#include "ek/render/image/GtFont.h"
#include "modes/dogfight/DogfightRules.h"
#include "voengine/gui/VoGui.h"

#include <cstdio>

DogfightStatusEntry::DogfightStatusEntry(GadListbox* listbox, const char* name, int frags, int deaths, float width)
    : GadText(name, listbox), m_frags(frags), m_deaths(deaths), m_sortKey(dogfight::ScoreSortKey(frags, deaths))
{
    m_layoutName = "DogfightStatusEntry";
    char score[32];
    // Two ints of up to eleven characters, the separator and the terminator need 26 bytes at most.
    std::snprintf(score, sizeof score, "%d / %d", frags, deaths);
    m_score = score;
    // The base attached the row before it had a key: it goes to its place
    // now.
    if (listbox) {
        listbox->Detach(this);
        listbox->Attach(this);
    }
    SetSize(EkCoord2d(width, kHeight));
    RestrictWidth(width);
}

void DogfightStatusEntry::RestrictWidth(float width)
{
    // A negative width leaves name and row as they are; otherwise the name gets 130 - 5 - 4 = 121,
    // whatever the width.
    if (width < 0.0f)
        return;
    // The name column ends where the score column begins.
    GadText::RestrictWidth(kScoreX - kNameX - 4.0f);
    SetSize(EkCoord2d(width, kHeight));
}

void DogfightStatusEntry::Render(GtScreen* screen)
{
    GtFont* font = BeginRender(screen);
    if (!font)
        return;
    font->SetScreen(screen);
    font->SetColor(CurrentColor());
    const EkCoord2d at = GetClientScreenPos();
    const int x = GuiWhole(at.x), y = GuiWhole(at.y);
    if (const char* name = GetShownText())
        font->Print(x + int(kNameX), y, name);
    font->Print(x + int(kScoreX), y, m_score.c_str());
}
