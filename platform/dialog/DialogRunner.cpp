// Running a dialog: with a person in front of a window, or by the scripted
// answer.
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogCanvas.h"
#include "platform/dialog/DialogScript.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/MessageBox.h"
#include "platform/video/Window.h"

#include <SDL.h>

#include <algorithm>

namespace pl {
namespace {

DialogWatcher g_watcher = nullptr;
// Set together with g_watcher and passed back to it unchanged by Run.
void* g_watcherUser = nullptr;

// Dialog units: a quarter of the font's average width across, an eighth of
// its height down, for the 8-point face the resources were laid out with.
int UnitsX(int du) { return du * 3 / 2; }
// Both conversions round down: 50 units across become 75 pixels, 14 units down become 182 / 8 =
// 22.
int UnitsY(int du) { return du * 13 / 8; }

constexpr int kCaptionHeight = 18;
constexpr int kFieldHeight = 20; // a closed drop-down list
constexpr int kItemHeight = 12;

constexpr uint32_t kScreen = 0xFF1C2430u;
constexpr uint32_t kFace = 0xFFC8C8C8u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kCaption = 0xFF102870u;
constexpr uint32_t kFocus = 0xFF2050C0u;
constexpr uint32_t kShadow = 0xFF707070u;
constexpr uint32_t kButton = 0xFFDCDCDCu;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    // The right and bottom edges are outside, so two rectangles that touch never both claim a
    // point.
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

} // namespace

// Runs one dialog until it has ended, from script steps or from window events, and reports what
// was chosen through Dialog::Notify. Hit tests and drawing take their rectangles from the same
// Field and Popup, so a change there moves both together. While m_popup is set, the open list gets
// keys and clicks before the controls do.
class DialogRunner {
public:
    DialogRunner(Dialog& dialog, Window* window) : m_dialog(dialog), m_window(window)
    {
        for (size_t i = 0; i < dialog.m_controls.size(); ++i)
            if (dialog.m_controls[i].desc.kind != DialogControlKind::Label)
                m_focusable.push_back(int(i));
        // The focus starts on the first list or button, as resources do.
        m_focus = m_focusable.empty() ? -1 : 0;
    }

    // Steps are taken only while the dialog is open, so those left over when it ends stay queued
    // for the next dialog. A step that does not fit cancels the dialog, which keeps the loop from
    // going on with a script that is out of step.
    int RunScripted()
    {
        while (!m_dialog.m_ended) {
            std::string step, error;
            if (!dialogscript::Next(&step)) {
                dialogscript::PressDefault(m_dialog);
                // Pressing the button only notifies the handler, which may keep the dialog open.
                // With no steps left nothing else could end it, so it is cancelled here.
                if (!m_dialog.m_ended) {
                    Log("Dialog \"%s\": the default button did not end it", m_dialog.m_caption.c_str());
                    m_dialog.End(IdCancel);
                }
            } else if (!dialogscript::Apply(m_dialog, step, &error)) {
                Log("Dialog \"%s\": %s", m_dialog.m_caption.c_str(), error.c_str());
                m_dialog.End(IdCancel);
            }
        }
        return m_dialog.m_code;
    }

    int RunInteractive()
    {
        void* previousUser = nullptr;
        // The window's own handler is kept and put back after the loop, on either way out of it.
        // This runner lives on the stack of Dialog::Run, so the window must not keep a pointer to
        // it.
        const Window::EventHandler previous = m_window->GetEventHandler(&previousUser);
        m_window->SetEventHandler(&Handler, this);
        while (!m_dialog.m_ended) {
            Draw();
            if (!m_window->PumpEvents()) {
                m_dialog.End(IdCancel);
                break;
            }
            // Every pass redraws the whole window, so the pause keeps an idle dialog from taking a
            // full processor core.
            SleepMs(10);
        }
        m_window->SetEventHandler(previous, previousUser);
        return m_dialog.m_code;
    }

private:
    static void Handler(const void* event, void* user)
    {
        static_cast<DialogRunner*>(user)->OnEvent(*static_cast<const SDL_Event*>(event));
    }

    Dialog::Control& ControlAt(int index) { return m_dialog.m_controls[size_t(index)]; }

    // The dialog is centred in the window, with the caption added above the template's height. A
    // template of 200 by 100 units gives 300 by 162 + 18 = 180 pixels, placed at (170, 150) in a
    // 640 by 480 window. It is worked out anew on each call, so it follows a change of window
    // size.
    Rect Box() const
    {
        Rect r;
        r.w = UnitsX(m_dialog.m_template.width);
        r.h = UnitsY(m_dialog.m_template.height) + kCaptionHeight;
        r.x = (m_window->GetWidth() - r.w) / 2;
        r.y = (m_window->GetHeight() - r.h) / 2;
        return r;
    }

    Rect Field(const Dialog::Control& c) const
    {
        const Rect box = Box();
        Rect r;
        r.x = box.x + UnitsX(c.desc.x);
        r.y = box.y + kCaptionHeight + UnitsY(c.desc.y);
        r.w = UnitsX(c.desc.width);
        // The template height of a drop-down covers the opened list too, so the closed field has a
        // fixed height instead.
        r.h = c.desc.kind == DialogControlKind::DropDown ? kFieldHeight : UnitsY(c.desc.height);
        return r;
    }

    int PopupRows(const Dialog::Control& c) const
    {
        // What the template height leaves below the closed field is room for rows: 60 units are 97
        // pixels, and (97 - 20) / 12 gives 6. At least one row is allowed for, but never more rows
        // than there are items.
        const int room = std::max(1, (UnitsY(c.desc.height) - kFieldHeight) / kItemHeight);
        return std::min(int(c.items.size()), room);
    }

    Rect Popup(const Dialog::Control& c) const
    {
        const Rect f = Field(c);
        // The 2 extra pixels hold the outline above and below the rows.
        return Rect{f.x, f.y + f.h, f.w, PopupRows(c) * kItemHeight + 2};
    }

    // Scrolls just far enough to show the highlight: with 6 rows and m_scroll 0, highlight 9 moves
    // m_scroll to 4, showing items 4 to 9.
    void KeepHighlightVisible(const Dialog::Control& c)
    {
        const int rows = PopupRows(c);
        if (m_highlight < m_scroll)
            m_scroll = m_highlight;
        if (m_highlight >= m_scroll + rows)
            m_scroll = m_highlight - rows + 1;
        m_scroll = std::max(0, m_scroll);
    }

    void Choose(int controlIndex, int item)
    {
        Dialog::Control& c = ControlAt(controlIndex);
        // Callers may pass a position past either end, such as an arrow key on the last item.
        // That, and choosing the current item again, does nothing and sends no notification.
        if (item < 0 || item >= int(c.items.size()) || item == c.selection)
            return;
        // Stored before the notification, so that the handler already finds the new selection.
        c.selection = item;
        m_dialog.Notify(c.desc.id, DialogNotify::SelectionChanged);
    }

    void OpenPopup(int controlIndex)
    {
        Dialog::Control& c = ControlAt(controlIndex);
        if (c.items.empty())
            return;
        m_popup = controlIndex;
        // A negative selection means that nothing is chosen yet; the highlight then starts on the
        // first item.
        m_highlight = std::max(0, c.selection);
        m_scroll = 0;
        KeepHighlightVisible(c);
    }

    void Press(int controlIndex) { m_dialog.Notify(ControlAt(controlIndex).desc.id, DialogNotify::Clicked); }

    // Does nothing when no button is marked as default, unlike dialogscript::PressDefault, which
    // then ends the dialog.
    void PressDefault()
    {
        for (size_t i = 0; i < m_dialog.m_controls.size(); ++i)
            if (m_dialog.m_controls[i].desc.kind == DialogControlKind::Button && m_dialog.m_controls[i].desc.isDefault) {
                Press(int(i));
                return;
            }
    }

    // Goes through the cancel button if there is one, so the handler gets its say; without one the
    // dialog ends directly.
    void PressCancel()
    {
        for (size_t i = 0; i < m_dialog.m_controls.size(); ++i)
            if (m_dialog.m_controls[i].desc.kind == DialogControlKind::Button && m_dialog.m_controls[i].desc.id == IdCancel) {
                Press(int(i));
                return;
            }
        m_dialog.End(IdCancel);
    }

    // Turns the position in m_focusable into an index into the dialog's controls, or -1 when
    // nothing can take the focus.
    int Focused() const { return m_focus >= 0 ? m_focusable[size_t(m_focus)] : -1; }

    void OnKey(SDL_Keycode key, Uint16 mod)
    {
        // An open list takes every key, so Tab here only closes it and does not move the focus.
        if (m_popup >= 0) {
            Dialog::Control& c = ControlAt(m_popup);
            switch (key) {
            case SDLK_UP: m_highlight = std::max(0, m_highlight - 1); break;
            case SDLK_DOWN: m_highlight = std::min(int(c.items.size()) - 1, m_highlight + 1); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE: {
                const int chosen = m_popup;
                // The list is closed before Choose calls the handler, so the runner is back in its
                // normal state by then. Choose needs the index, hence the copy.
                m_popup = -1;
                Choose(chosen, m_highlight);
                return;
            }
            case SDLK_ESCAPE:
            case SDLK_TAB: m_popup = -1; return;
            default: break;
            }
            KeepHighlightVisible(c);
            return;
        }
        const int focused = Focused();
        const bool isList = focused >= 0 && ControlAt(focused).desc.kind == DialogControlKind::DropDown;
        switch (key) {
        case SDLK_TAB:
            if (!m_focusable.empty()) {
                const int n = int(m_focusable.size());
                // Stepping back adds n - 1 rather than subtracting 1, which keeps the remainder
                // from going negative: with 3 controls, Shift+Tab on 0 gives 2.
                m_focus = (m_focus + ((mod & KMOD_SHIFT) ? n - 1 : 1)) % n;
            }
            break;
        case SDLK_UP:
        // Plain arrows change the selection of a closed list at once, notifying on each step; with
        // Alt they open it instead. From no selection (-1), Down picks item 0 and Up is rejected
        // by Choose.
        case SDLK_DOWN:
            if (isList && (mod & KMOD_ALT))
                OpenPopup(focused);
            else if (isList)
                Choose(focused, ControlAt(focused).selection + (key == SDLK_UP ? -1 : 1));
            break;
        case SDLK_F4:
            if (isList)
                OpenPopup(focused);
            break;
        case SDLK_SPACE:
            if (isList)
                OpenPopup(focused);
            else if (focused >= 0)
                Press(focused);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // A focused button wins over the default one; Enter on a list presses the default
            // button.
            if (focused >= 0 && ControlAt(focused).desc.kind == DialogControlKind::Button)
                Press(focused);
            else
                PressDefault();
            break;
        case SDLK_ESCAPE: PressCancel(); break;
        default: break;
        }
    }

    int ControlUnder(int x, int y) const
    {
        // Where fields overlap, the first control in template order gets the click.
        for (size_t i = 0; i < m_dialog.m_controls.size(); ++i) {
            const Dialog::Control& c = m_dialog.m_controls[i];
            if (c.desc.kind != DialogControlKind::Label && Field(c).Contains(x, y))
                return int(i);
        }
        return -1;
    }

    void Focus(int controlIndex)
    {
        for (size_t i = 0; i < m_focusable.size(); ++i)
            if (m_focusable[i] == controlIndex)
                m_focus = int(i);
    }

    void OnButton(int x, int y, bool down)
    {
        if (m_popup >= 0) {
            // The press that opened the list is followed by its release, which must not choose or
            // close anything.
            if (!down)
                return;
            Dialog::Control& c = ControlAt(m_popup);
            const Rect p = Popup(c);
            const int chosen = m_popup;
            // Any press closes the list, and one outside it is used up by that: it does not reach
            // the control underneath.
            m_popup = -1;
            if (p.Contains(x, y))
                Choose(chosen, m_scroll + (y - p.y - 1) / kItemHeight);
            return;
        }
        const int hit = ControlUnder(x, y);
        if (down) {
            m_pressed = hit;
            if (hit >= 0) {
                Focus(hit);
                if (ControlAt(hit).desc.kind == DialogControlKind::DropDown)
                    OpenPopup(hit);
            }
            return;
        }
        const int pressed = m_pressed;
        m_pressed = -1;
        // A button is pressed on release, and only if the pointer is still over the one it went
        // down on, so dragging off it takes the click back.
        if (pressed >= 0 && pressed == hit && ControlAt(hit).desc.kind == DialogControlKind::Button)
            Press(hit);
    }

    void OnMotion(int x, int y)
    {
        if (m_popup < 0)
            return;
        Dialog::Control& c = ControlAt(m_popup);
        const Rect p = Popup(c);
        // The bottom outline works out to one row past the last: with 5 items the height is 62,
        // and offset 61 gives 60 / 12 = 5, brought back to 4.
        if (p.Contains(x, y))
            m_highlight = std::min(int(c.items.size()) - 1, m_scroll + (y - p.y - 1) / kItemHeight);
    }

    void OnWheel(int steps)
    {
        if (m_popup < 0)
            return;
        Dialog::Control& c = ControlAt(m_popup);
        // The last scroll position that still fills all rows: 10 items in 6 rows stop at 4. The
        // wheel leaves the highlight where it is, even out of view; the next arrow key scrolls
        // back to it.
        const int most = std::max(0, int(c.items.size()) - PopupRows(c));
        m_scroll = std::clamp(m_scroll - steps, 0, most);
    }

    void OnEvent(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_KEYDOWN: OnKey(e.key.keysym.sym, e.key.keysym.mod); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                OnButton(e.button.x, e.button.y, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION: OnMotion(e.motion.x, e.motion.y); break;
        case SDL_MOUSEWHEEL: OnWheel(e.wheel.y); break;
        default: break;
        }
    }

    void DrawControl(DialogCanvas& canvas, int index)
    {
        const Dialog::Control& c = ControlAt(index);
        const Rect r = Field(c);
        const bool focused = index == Focused();
        switch (c.desc.kind) {
        case DialogControlKind::Label:
            canvas.WrappedText(r.x, r.y, r.w, std::max(1, r.h / (DialogCanvas::kCharHeight + 3)), c.text, kBlack);
            break;
        case DialogControlKind::DropDown: {
            canvas.Fill(r.x, r.y, r.w, r.h, kWhite);
            canvas.Frame(r.x, r.y, r.w, r.h, focused ? kFocus : kShadow);
            // Text starts 4 pixels in and ends by r.w - 18, clear of the arrow that starts at r.w
            // - 14.
            if (c.selection >= 0)
                canvas.Text(r.x + 4, r.y + (r.h - 8) / 2, c.items[size_t(c.selection)], kBlack, r.w - 22);
            // The arrow of the list.
            const int ax = r.x + r.w - 14, ay = r.y + r.h / 2 - 2;
            // Rows 9, 7, 5 and 3 pixels wide, each one pixel further in, make a triangle pointing
            // down.
            for (int i = 0; i < 4; ++i)
                canvas.Fill(ax + i, ay + i, 9 - 2 * i, 1, kBlack);
            break;
        }
        case DialogControlKind::Button: {
            const bool down = m_pressed == index;
            canvas.Fill(r.x, r.y, r.w, r.h, down ? kShadow : kButton);
            canvas.Frame(r.x, r.y, r.w, r.h, kBlack);
            if (c.desc.isDefault)
                canvas.Frame(r.x + 1, r.y + 1, r.w - 2, r.h - 2, kBlack);
            if (focused)
                canvas.Frame(r.x + 3, r.y + 3, r.w - 6, r.h - 6, kFocus);
            const int tw = DialogCanvas::TextWidth(c.text);
            // Centred, but never less than 2 pixels from the left, so a caption that is too long
            // loses its end and not its start.
            canvas.Text(r.x + std::max(2, (r.w - tw) / 2), r.y + (r.h - 8) / 2, c.text, kBlack, r.w - 4);
            break;
        }
        }
    }

    void Draw()
    {
        DialogCanvas canvas(m_window->GetWidth(), m_window->GetHeight());
        canvas.Fill(0, 0, canvas.Width(), canvas.Height(), kScreen);
        const Rect box = Box();
        canvas.Fill(box.x + 4, box.y + 4, box.w, box.h, 0xFF0A0E14u);
        canvas.Fill(box.x, box.y, box.w, box.h, kFace);
        canvas.Frame(box.x, box.y, box.w, box.h, kBlack);
        canvas.Fill(box.x + 1, box.y + 1, box.w - 2, kCaptionHeight - 2, kCaption);
        canvas.Text(box.x + 6, box.y + 5, m_dialog.m_caption, kWhite, box.w - 12);
        for (size_t i = 0; i < m_dialog.m_controls.size(); ++i)
            DrawControl(canvas, int(i));
        // The open list is drawn after all controls because it hangs over those below its field.
        if (m_popup >= 0) {
            const Dialog::Control& c = ControlAt(m_popup);
            const Rect p = Popup(c);
            canvas.Fill(p.x, p.y, p.w, p.h, kWhite);
            canvas.Frame(p.x, p.y, p.w, p.h, kBlack);
            for (int row = 0; row < PopupRows(c); ++row) {
                // Stays within the items because KeepHighlightVisible and OnWheel hold m_scroll to
                // at most the item count less the rows shown. That relies on the items not
                // changing while the list is open.
                const int item = m_scroll + row;
                const int y = p.y + 1 + row * kItemHeight;
                const bool lit = item == m_highlight;
                if (lit)
                    canvas.Fill(p.x + 1, y, p.w - 2, kItemHeight, kFocus);
                canvas.Text(p.x + 4, y + 2, c.items[size_t(item)], lit ? kWhite : kBlack, p.w - 8);
            }
        }
        m_window->Present(canvas.Pixels(), canvas.Width(), canvas.Height(), canvas.Width());
    }

    Dialog& m_dialog;
    Window* m_window;
    std::vector<int> m_focusable;
    // A position in m_focusable, while m_popup and m_pressed index the dialog's controls directly;
    // -1 means none in all three.
    int m_focus = -1;
    int m_popup = -1;
    int m_highlight = 0;
    int m_scroll = 0;
    int m_pressed = -1;
};

// Returns the code the dialog ended with, or -1 without showing anything when the handler or the
// controls are missing.
int Dialog::Run(Window* window, const DialogTemplate& dialogTemplate, DialogHandler* handler)
{
    if (!handler || !dialogTemplate.controls || dialogTemplate.count <= 0)
        return -1;
    Dialog dialog(dialogTemplate, handler);
    handler->OnInit(dialog);
    // Called after OnInit, so the watcher sees the dialog as the handler has set it up.
    if (g_watcher)
        g_watcher(dialog, g_watcherUser);
    DialogRunner runner(dialog, window);
    // The handler or the watcher may already have ended the dialog; no script step is then used up
    // and nothing is drawn.
    if (dialog.m_ended)
        return dialog.m_code;
    return DialogsAreScripted(window) ? runner.RunScripted() : runner.RunInteractive();
}

void SetDialogWatcher(DialogWatcher watcher, void* user)
{
    g_watcher = watcher;
    g_watcherUser = user;
}

bool DialogsAreScripted(const Window* window)
{
    // The null test comes first, so a missing window means a scripted run and RunInteractive can
    // rely on having one.
    return !window || !window->IsOpen() || window->IsHeadless() || HasDialogScript();
}

} // namespace pl
