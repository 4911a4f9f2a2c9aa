/*
 * Keeps a queue of text steps that answer dialogs without a person. SetDialogScript cuts the
 * script into steps, DialogRunner takes them one at a time with Next and hands them to Apply,
 * which turns them into the notifications a user's clicks would cause. The queue is shared by the
 * whole program, so one script can run through several dialogs in turn.
 */
#include "platform/dialog/DialogScript.h"

#include "platform/dialog/Dialog.h"
#include "platform/sys/MessageBox.h"
#include "platform/sys/NoCase.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <sstream>

namespace pl {
namespace {

std::deque<std::string> g_steps;
// Stays true after the last step is taken, so later dialogs are still answered by their default
// button rather than waiting for a person.
bool g_installed = false;

// Accepts a decimal number only if it is the whole text: "12" passes, "12x" does not. On failure
// *out is left alone.
bool Whole(const std::string& text, long* out)
{
    if (text.empty())
        return false;
    // strtol sets errno on overflow but never clears it, so an older error would otherwise be
    // taken for this one.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Callers narrow the result to int, so anything beyond that range is refused even where long
    // is wider.
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX)
        return false;
    *out = v;
    return true;
}

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    // For text of blanks alone, substr would throw on npos.
    if (a == std::string::npos)
        return std::string();
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool HasButton(const Dialog& dialog, int id)
{
    for (const Dialog::Control& c : dialog.Controls())
        if (c.desc.id == id && c.desc.kind == DialogControlKind::Button)
            return true;
    return false;
}

bool Press(Dialog& dialog, int id, std::string* error)
{
    if (!HasButton(dialog, id)) {
        *error = "the dialog has no button " + std::to_string(id);
        return false;
    }
    dialog.Notify(id, DialogNotify::Clicked);
    return true;
}

} // namespace

void SetDialogScript(const char* script)
{
    g_steps.clear();
    g_installed = script && *script;
    if (!g_installed)
        return;
    std::string step;
    for (const char* p = script;; ++p) {
        // The closing zero counts as a separator too, so the last step is stored without a
        // trailing ";". Empty steps are dropped: "ok; ;click 5" gives two.
        if (*p == ';' || *p == '\n' || *p == '\0') {
            step = Trim(step);
            if (!step.empty())
                g_steps.push_back(step);
            step.clear();
            if (*p == '\0')
                break;
        } else {
            step += *p;
        }
    }
}

bool HasDialogScript() { return g_installed; }

// Joins the steps not yet taken in a form that SetDialogScript would split into the same steps
// again.
std::string GetDialogScriptRest()
{
    std::string rest;
    for (const std::string& s : g_steps)
        rest += (rest.empty() ? "" : "; ") + s;
    return rest;
}

namespace dialogscript {

bool Next(std::string* step)
{
    if (g_steps.empty())
        return false;
    *step = g_steps.front();
    // The step is gone before it is applied, so one that fails is not tried again.
    g_steps.pop_front();
    return true;
}

void PressDefault(Dialog& dialog)
{
    for (const Dialog::Control& c : dialog.Controls())
        if (c.desc.kind == DialogControlKind::Button && c.desc.isDefault) {
            dialog.Notify(c.desc.id, DialogNotify::Clicked);
            return;
        }
    dialog.End(IdOk);
}

bool Apply(Dialog& dialog, const std::string& step, std::string* error)
{
    std::istringstream in(step);
    std::string verb, id;
    in >> verb;
    if (EqualNoCase(verb.c_str(), "ok") || EqualNoCase(verb.c_str(), "cancel")) {
        std::string extra;
        if (in >> extra) {
            *error = "\"" + verb + "\" takes nothing after it";
            return false;
        }
        // These need a real button with that id; "cancel" fails on a dialog that has none instead
        // of just ending it.
        return Press(dialog, EqualNoCase(verb.c_str(), "ok") ? IdOk : IdCancel, error);
    }
    long control = 0;
    if (!(in >> id) || !Whole(id, &control)) {
        *error = "\"" + step + "\" names no control";
        return false;
    }
    std::string rest;
    // The rest of the line keeps its inner blanks, so "choose 12 Light Blue" looks for "Light
    // Blue". With nothing after the id it stays empty.
    std::getline(in, rest);
    rest = Trim(rest);
    if (EqualNoCase(verb.c_str(), "click") && rest.empty())
        return Press(dialog, int(control), error);
    if (EqualNoCase(verb.c_str(), "select") || EqualNoCase(verb.c_str(), "choose")) {
        long index = -1;
        if (EqualNoCase(verb.c_str(), "select")) {
            if (!Whole(rest, &index)) {
                *error = "\"" + rest + "\" is no list position";
                return false;
            }
        } else {
            // Verbs ignore case but the entry must match exactly; the first of several equal
            // entries wins. Without a match index stays -1 and fails the range check below.
            for (int i = 0; i < dialog.GetCount(int(control)); ++i)
                if (rest == dialog.GetItem(int(control), i)) {
                    index = i;
                    break;
                }
        }
        if (index < 0 || index >= dialog.GetCount(int(control))) {
            *error = "list " + id + " has no entry \"" + rest + "\"";
            return false;
        }
        dialog.SetSelection(int(control), int(index));
        // Sent even when that entry was already selected, unlike a choice made by hand in
        // DialogRunner.
        dialog.Notify(int(control), DialogNotify::SelectionChanged);
        return true;
    }
    *error = "unknown step \"" + step + "\"";
    return false;
}

} // namespace dialogscript
} // namespace pl
