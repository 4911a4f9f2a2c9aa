/*
 * Shows one unit's settings in gadgets and writes them back on Ok. The constructor copies the
 * model's values into the bars, boxes and text fields, and from then on the model stays untouched
 * until WindowEvent sees Ok. Check then tests the texts, and Store runs only when it finds nothing
 * to refuse. The window holds the model by reference, so the model must outlive it.
 */
#include "editors/house/objects/UnitSettingsWindow.h"

#include "editors/house/objects/LevelModel.h"
#include "editors/house/objects/LevelObjectList.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/VoGui.h"
#include "voengine/mission/files/VoLevelRecords.h"
#include "voengine/mission/files/VoLevelScript.h"

#include <cstring>

namespace {

constexpr const char* kCaption = "Settings";
constexpr const char* kOk = "Ok";
constexpr const char* kCancel = "Cancel";
constexpr float kLabelX = 10.0f;
constexpr float kFieldX = 90.0f;
// The bars start right of the widest label ("Attack prio" in the window
// font) and end 10 pixels inside the window's right edge.
constexpr float kBarX = 120.0f;
constexpr float kBarLength = 180.0f;
constexpr float kFieldWidth = 100.0f;
constexpr int kMaxFieldLength = 255;
// The settings run 0 to 100, the bars 0 to 1.
constexpr float kBarScale = 100.0f;

struct BarRow {
    const char* label;
    float y;
};
// The rows follow the Bar enum, as do the pointers in BarValue: one index picks the label, the
// gadget and the model's field, so the three must be reordered together.
const BarRow kBarRows[UnitSettingsWindow::kBarCount] = {
    {"Agressive", 10.0f}, {"Skill", 30.0f}, {"Attack prio", 50.0f}, {"Pickup prio", 70.0f}, {"Patrol prio", 90.0f},
};
// The labels sit a little lower than the bars beside them.
constexpr float kBarLabelDrop = 3.0f;

// Returns a pointer so that the constructor can read and Store can write through the same table.
// The bar must be from 0 to kBarCount - 1; nothing checks it here.
int* BarValue(LevelModel& m, int bar)
{
    int* const values[UnitSettingsWindow::kBarCount] = {&m.aggression, &m.skill, &m.attackPrio, &m.pickupPrio,
                                                         &m.patrolPrio};
    return values[bar];
}

} // namespace

UnitSettingsWindow* UnitSettingsWindow::Open(LevelModel& model)
{
    auto* window = new UnitSettingsWindow(model);
    // Without a running main object the window is still made and returned, just not activated.
    if (NfMain* main = NfMain::Get())
        main->ForceActiveWindow(window, true);
    return window;
}

UnitSettingsWindow::UnitSettingsWindow(LevelModel& model)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_model(model)
{
    m_layoutName = "UnitSettingsWindow";
    SetCaption(kCaption);
    const unsigned me = GetHandle();
    for (int i = 0; i < kBarCount; ++i) {
        new GadText(kBarRows[i].label, kLabelX, kBarRows[i].y + kBarLabelDrop, nullptr, me);
        m_bars[i] = new GadHorizDragbar(kBarX, kBarRows[i].y, kBarLength, me, this);
        // A setting of 75 puts the bar at 0.75; Store multiplies by the same scale on the way
        // back.
        m_bars[i]->SetValue(float(*BarValue(model, i)) / kBarScale);
    }
    m_ai = new GadCheckbox(kLabelX, 120, "Ai state", nullptr, me, this);
    m_ai->SetState(model.aiOn != 0);
    m_stay = new GadCheckbox(kLabelX, 140, "Stay in Room", nullptr, me, this);
    m_stay->SetState(model.stayInRoom != 0);

    // Each row carries the address of the member that receives its gadget, so the loop below fills
    // m_team, m_squad, m_name and m_pickup. They are null until it has run.
    struct Field {
        const char* label;
        float y;
        GadTextEdit** edit;
        std::string text;
    };
    const Field fields[] = {{"Team", 160, &m_team, std::to_string(model.team)},
                            {"Squad", 180, &m_squad, model.GetSquad()},
                            {"Name", 200, &m_name, model.GetName()},
                            {"Pickup", 220, &m_pickup, model.GetPickup()}};
    for (const Field& f : fields) {
        new GadText(f.label, kLabelX, f.y, nullptr, me);
        *f.edit = new GadTextEdit(kMaxFieldLength, kFieldX, f.y, kFieldWidth, true, this, me);
        (*f.edit)->SetText(f.text.c_str());
    }
    // The team is a number: a sign and digits only.
    m_team->SetInputValidator("[0-9\\-]");
    // Starts empty; WindowEvent puts the reason for a refusal here.
    m_message = new GadText("", kLabelX, 245, nullptr, me);
    // Only the handles of the buttons are kept, since WindowEvent tells them apart by the handle
    // in the event.
    m_ok = (new GadTextButton(80, 270, kOk, nullptr, me, this))->GetHandle();
    m_cancel = (new GadTextButton(150, 270, kCancel, nullptr, me, this))->GetHandle();
}

std::string UnitSettingsWindow::Check() const
{
    // The name is tested first and the first problem found is returned, so the user sees one
    // reason at a time.
    const std::string name = m_name->GetText();
    if (!VoLevelScript::IsUnitName(name))
        return "Name: letters, digits and _ (1 to 31)";
    // The list also holds objects that are not units, for which AsModel gives null. The edited
    // unit is skipped, or keeping its own name would be refused.
    for (LevelObject* o = m_model.GetList().GetFirst(); o; o = o->GetNext()) {
        LevelModel* other = o->AsModel();
        // Compared ignoring case: "bob" and "Bob" would both be m_uidBob.
        if (other && other != &m_model && pl::EqualNoCase(other->GetName().c_str(), name.c_str()))
            return "Name: another unit has it";
    }
    if (!VoLevelScript::IsLiteral(m_squad->GetText()) || !VoLevelScript::IsLiteral(m_pickup->GetText()))
        return "Squad and pickup: no quotes or backslashes";
    return std::string();
}

void UnitSettingsWindow::Store()
{
    // The conversion to int drops the fraction: a bar at 0.505 stores 50.
    for (int i = 0; i < kBarCount; ++i)
        *BarValue(m_model, i) = int(m_bars[i]->GetValue() * kBarScale);
    m_model.aiOn = m_ai->GetState() ? 1 : 0;
    m_model.stayInRoom = m_stay->GetState() ? 1 : 0;
    // The team is the one text field Check does not look at; the number is taken from the start of
    // the text.
    m_model.team = volevel::LeadingInt(m_team->GetText());
    m_model.SetSquad(m_squad->GetText());
    m_model.SetName(m_name->GetText());
    m_model.SetPickup(m_pickup->GetText());
}

bool UnitSettingsWindow::WindowEvent(VoWindowEvent* event)
{
    // Buttons report with the OFF event; other events are accepted without effect.
    if (!event || event->event != VOWINDOWEVENT_OFF)
        return true;
    const char* text = nullptr;
    if (event->handle == m_ok)
        text = kOk;
    else if (event->handle == m_cancel)
        text = kCancel;
    if (!text)
        return true;
    if (std::strcmp(text, kOk) == 0) {
        // Assigned on each Ok, so a later Ok that passes also clears the reason of an earlier
        // refusal.
        m_refusal = Check();
        if (!m_refusal.empty()) {
            m_message->SetText(m_refusal.c_str());
            // Returns before Store and Destroy: the model is unchanged and the typed texts stay
            // for correction.
            return true;
        }
        Store();
    }
    // Reached by Cancel and by an Ok that has stored its values.
    Destroy();
    return true;
}
