#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

#include <functional>
#include <string>

class GadFileListbox;
class GadImage;
class PaintCanvas;

// The load dialog of the sticker editor: the saved stickers with a preview
// of the chosen one; Load puts it on the canvas (the undo copy stays).
class PrLoadSticker : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 325, kHeight = 180;

    // Without a canvas the buttons only close the dialog. closed runs when
    // a button closes it (the editor releases its load button).
    PrLoadSticker(PaintCanvas* canvas, std::function<void()> closed);
    bool WindowEvent(VoWindowEvent* event) override;

    GadFileListbox* GetList() const { return m_list; }
    GadImage* GetPreview() const { return m_preview; }
    const std::string& GetChosen() const { return m_chosen; }
    unsigned GetLoadHandle() const { return m_load; }
    unsigned GetCancelHandle() const { return m_cancel; }

private:
    void Choose(const char* file);
    void Close();

    PaintCanvas* m_canvas;
    std::function<void()> m_closed;
    GadFileListbox* m_list = nullptr;
    GadImage* m_preview = nullptr;
    std::string m_chosen;
    unsigned m_load = 0, m_cancel = 0;
};
