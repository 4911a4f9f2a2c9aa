/*
 * Draws one row of the controls list and turns input into a new binding for it. The keys and the
 * capturing flag live in the shared ControlsPageModel, while the row keeps only its index and
 * three text gadgets that Refresh fills from the model. Input first arms the capture, then hands
 * the next key or button to the model, and calls m_changed if the bindings changed.
 */
#include "app/options/ControlBindingEntry.h"

#include "app/options/ControlsPageModel.h"

#include "ek/render/device/GtScreen.h"
#include "ek/scene/math/EkColorInt.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/gui/VoGui.h"

#include <algorithm>
#include <utility>

ControlBindingEntry::ControlBindingEntry(GadListbox* listbox, ControlsPageModel* model, int row, NfZone* zone,
                                         std::function<void()> changed)
    : GadListboxEntry(listbox, listbox, listbox->GetHandle()), m_model(model), m_row(row), m_zone(zone),
      m_changed(std::move(changed))
{
    const unsigned me = GetHandle();
    auto* label = new GadText(NfZone::GetText(zone, model->RowAt(row).label), 0, 0, nullptr, me);
    // A row is as high as a line of the window font: lower, the rows of the
    // list would be drawn over each other.
    SetSize(EkCoord2d(kRowWidth, std::max(kMinRowHeight, label->GetSize().y)));
    m_first = new GadText("", kFirstX, 0, nullptr, me);
    m_separator = new GadText("", kSeparatorX, 0, nullptr, me);
    m_second = new GadText("", kSecondX, 0, nullptr, me);
    // Needs all three texts to exist, since it writes to each of them.
    Refresh();
}

bool ControlBindingEntry::IsCapturing() const { return m_model->RowAt(m_row).capturing; }

void ControlBindingEntry::Refresh()
{
    const ControlsPageModel::Row& r = m_model->RowAt(m_row);
    m_first->SetText(ControlsPageModel::KeyText(r.first, m_zone).c_str());
    m_second->SetText(ControlsPageModel::KeyText(r.second, m_zone).c_str());
    // A key of 0 means none, so the separator appears only between two real keys: 28 and 0 show no
    // separator.
    m_separator->SetText(r.first && r.second ? NfZone::GetText(m_zone, 489) : "");
}

void ControlBindingEntry::Select()
{
    m_model->CancelCapture(m_row);
    GadListboxEntry::Select();
}

void ControlBindingEntry::Deselect()
{
    m_model->CancelCapture(m_row);
    GadListboxEntry::Deselect();
}

// While a capture runs the row refuses to give up activation, and the base class is not even
// asked.
bool ControlBindingEntry::ReqDeactivate() { return !IsCapturing() && GadListboxEntry::ReqDeactivate(); }

void ControlBindingEntry::Input(InputEvent* event)
{
    if (!event)
        return;
    if (!IsCapturing()) {
        const bool start = (event->kind == INPUT_KEY_DOWN && event->code == 28) || event->kind == INPUT_MOUSE_DOWN;
        // The row must already be the selected one; on another row the same click goes to the base
        // class as ordinary list input.
        if (start && GetListbox() && GetListbox()->GetSelected() == this) {
            m_model->RowAt(m_row).capturing = true;
            // Returning here keeps the Enter or click that armed the capture from being taken as
            // its result.
            return;
        }
        GadListboxEntry::Input(event);
        return;
    }
    bool changed = false;
    // During a capture nothing reaches the base class, so Enter is offered as a binding like other
    // keys. A mouse press cancels, and other events, such as a key release, leave the capture
    // waiting.
    switch (event->kind) {
    case INPUT_KEY_DOWN: changed = m_model->CaptureKey(m_row, event->code, false); break;
    case INPUT_JOY_DOWN: changed = m_model->CaptureKey(m_row, event->code, true); break;
    case INPUT_MOUSE_DOWN: m_model->CancelCapture(m_row); break;
    default: break;
    }
    // The key may have left another row, of this list or another.
    if (changed && m_changed)
        m_changed();
}

void ControlBindingEntry::Render(GtScreen* screen)
{
    GadListboxEntry::Render(screen);
    if (!screen || !IsCapturing())
        return;
    // Covers the wider of row and list, so the highlight reaches across the list even when the row
    // is narrower.
    const float width = std::max(GetSize().x, GetListbox() ? GetListbox()->GetSize().x : 0.0f);
    const EkCoord2d at = GetClientScreenPos();
    screen->Fill(EkColorInt(0x7f0000ffu), at.x, at.y, width, GetSize().y, GT_ALPHA_BLEND);
}
