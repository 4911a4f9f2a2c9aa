#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <functional>

class GadFileListbox;
class GadTextEdit;
class PaintCanvas;

// The save dialog of the sticker editor: a name field that takes only what
// a sticker name may hold, the stickers saved so far, Save and Cancel. An
// existing sticker is never replaced: its name is answered with
// "MySticker" in the field.
class PrSaveSticker : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 310, kHeight = 200;

    // closed runs when a button closes the dialog (the editor releases its
    // save button).
    PrSaveSticker(PaintCanvas& canvas, std::function<void()> closed);
    bool WindowEvent(VoWindowEvent* event) override;

    GadTextEdit* GetField() const { return m_field; }
    GadFileListbox* GetList() const { return m_list; }
    unsigned GetSaveHandle() const { return m_save; }
    unsigned GetCancelHandle() const { return m_cancel; }

private:
    void Save();
    void Close();

    PaintCanvas& m_canvas;
    std::function<void()> m_closed;
    GadTextEdit* m_field = nullptr;
    GadFileListbox* m_list = nullptr;
    unsigned m_save = 0, m_cancel = 0;
};
