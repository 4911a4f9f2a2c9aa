/*
 * Holds the state of one dialog: the controls copied from its template, each with its current
 * text, list entries and selection. Calls look a control up by id and leave the dialog unchanged
 * when the id or kind does not fit. Notify passes events to the handler until End has stored the
 * result code.
 */
#include "platform/dialog/Dialog.h"

namespace pl {

Dialog::Dialog(const DialogTemplate& dialogTemplate, DialogHandler* handler)
    : m_template(dialogTemplate), m_handler(handler), m_caption(dialogTemplate.caption ? dialogTemplate.caption : "")
{
    for (int i = 0; i < dialogTemplate.count; ++i) {
        Control c;
        c.desc = dialogTemplate.controls[i];
        c.text = c.desc.text ? c.desc.text : "";
        m_controls.push_back(c);
    }
}

// The first match wins, so among labels sharing an id only the first can be reached.
Dialog::Control* Dialog::Find(int id)
{
    for (Control& c : m_controls)
        if (c.desc.id == id)
            return &c;
    return nullptr;
}

const Dialog::Control* Dialog::Find(int id) const
{
    for (const Control& c : m_controls)
        if (c.desc.id == id)
            return &c;
    return nullptr;
}

void Dialog::SetCaption(const char* text) { m_caption = text ? text : ""; }

bool Dialog::SetText(int id, const char* text)
{
    Control* c = Find(id);
    if (!c)
        return false;
    c->text = text ? text : "";
    return true;
}

// Null means no such control, while an empty text gives "". The pointer lasts only until that
// control's text changes.
const char* Dialog::GetText(int id) const
{
    const Control* c = Find(id);
    return c ? c->text.c_str() : nullptr;
}

void Dialog::ResetList(int id)
{
    Control* c = Find(id);
    if (!c || c->desc.kind != DialogControlKind::DropDown)
        return;
    c->items.clear();
    // The old position would point into the cleared list; AddItem selects nothing, so the choice
    // stays empty until SetSelection.
    c->selection = -1;
}

int Dialog::AddItem(int id, const char* text)
{
    Control* c = Find(id);
    if (!c || c->desc.kind != DialogControlKind::DropDown)
        return -1;
    c->items.push_back(text ? text : "");
    return int(c->items.size()) - 1;
}

int Dialog::GetCount(int id) const
{
    const Control* c = Find(id);
    return c && c->desc.kind == DialogControlKind::DropDown ? int(c->items.size()) : 0;
}

const char* Dialog::GetItem(int id, int index) const
{
    const Control* c = Find(id);
    if (!c || index < 0 || index >= int(c->items.size()))
        return nullptr;
    return c->items[size_t(index)].c_str();
}

bool Dialog::SetSelection(int id, int index)
{
    Control* c = Find(id);
    if (!c || c->desc.kind != DialogControlKind::DropDown || index < -1 || index >= int(c->items.size()))
        return false;
    c->selection = index;
    return true;
}

int Dialog::GetSelection(int id) const
{
    const Control* c = Find(id);
    return c ? c->selection : -1;
}

void Dialog::Notify(int id, DialogNotify notify)
{
    if (m_handler && !m_ended)
        m_handler->OnCommand(*this, id, notify);
}

void Dialog::End(int code)
{
    // The first code stands: later calls change nothing, and Notify no longer reaches the handler.
    if (m_ended)
        return;
    m_ended = true;
    m_code = code;
}

} // namespace pl
