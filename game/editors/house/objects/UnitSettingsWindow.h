#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <string>

class GadCheckbox;
class GadHorizDragbar;
class GadText;
class GadTextEdit;
class LevelModel;

// "Settings": edits one placed unit's computer pilot (five drag bars, two
// boxes, team, squad, name and pickup). Ok stores the values and closes,
// Cancel closes. A name or text that the level script could not carry is
// refused: the window stays open and says why.
class UnitSettingsWindow : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 310.0f;
    static constexpr float kHeight = 320.0f;

    // A window on model, made active and centred.
    static UnitSettingsWindow* Open(LevelModel& model);

    explicit UnitSettingsWindow(LevelModel& model);

    bool WindowEvent(VoWindowEvent* event) override;

    // The bars in the order aggression, skill, attack, pickup and patrol
    // priority.
    enum Bar { kAggression, kSkill, kAttack, kPickup, kPatrol, kBarCount };
    GadHorizDragbar* GetBar(Bar bar) const { return m_bars[bar]; }
    GadCheckbox* GetAiBox() const { return m_ai; }
    GadCheckbox* GetStayBox() const { return m_stay; }
    GadTextEdit* GetTeamField() const { return m_team; }
    GadTextEdit* GetSquadField() const { return m_squad; }
    GadTextEdit* GetNameField() const { return m_name; }
    GadTextEdit* GetPickupField() const { return m_pickup; }
    unsigned GetOkHandle() const { return m_ok; }
    unsigned GetCancelHandle() const { return m_cancel; }
    // The reason the last Ok was refused; empty when none was.
    const std::string& GetRefusal() const { return m_refusal; }

private:
    // Empty when the fields can be stored, else why not.
    std::string Check() const;
    void Store();

    LevelModel& m_model;
    GadHorizDragbar* m_bars[kBarCount] = {};
    GadCheckbox* m_ai = nullptr;
    GadCheckbox* m_stay = nullptr;
    GadTextEdit* m_team = nullptr;
    GadTextEdit* m_squad = nullptr;
    GadTextEdit* m_name = nullptr;
    GadTextEdit* m_pickup = nullptr;
    GadText* m_message = nullptr;
    unsigned m_ok = 0;
    unsigned m_cancel = 0;
    std::string m_refusal;
};
