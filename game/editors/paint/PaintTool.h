#pragma once
#include "editors/paint/PaintCanvas.h"

class PaintToolHost;

// The hot-area ids of the tool buttons; each tool is bound to one.
enum PAINT_TOOL_AREA : int {
    PAINT_TOOL_ERASER = 23,
    PAINT_TOOL_PEN = 24,
    PAINT_TOOL_LINE = 25,
    PAINT_TOOL_SQUARE = 26,
    PAINT_TOOL_CIRCLE = 27,
    PAINT_TOOL_FILL = 28,
};

// Brush sizes: one texel, the small and the large brush.
enum PAINT_BRUSH : int { PAINT_BRUSH_PIXEL = 0, PAINT_BRUSH_SMALL = 1, PAINT_BRUSH_LARGE = 2 };

// One drawing tool of the sticker editor. The editor hands it every event
// of the canvas area (Press) and lets the active tool draw once a frame
// (Draw); positions are screen pixels, which the canvas maps through its
// view.
class PaintTool {
public:
    // Language-table text of the message a tool without brush sizes shows.
    static constexpr int kTextNoOptions = 240;

    PaintTool(PaintToolHost& host, int areaId) : m_host(host), m_areaId(areaId) {}
    virtual ~PaintTool() = default;
    PaintTool(const PaintTool&) = delete;
    PaintTool& operator=(const PaintTool&) = delete;

    int GetAreaId() const { return m_areaId; }
    void Activate() { m_active = true; }
    void Deactivate() { m_active = false; }
    bool IsActive() const { return m_active; }

    // Every frame while the tool is active.
    virtual void Draw() = 0;
    // An event of the canvas area (HOTAREA_EVENT), with the pointer where
    // it was when the event happened (a press and its release may both be
    // handed over at the end of one frame, the pointer gone on by then).
    virtual void Press(int event, float x, float y) = 0;
    // A right press on the tool's button: its size window, or a message for
    // a tool without sizes.
    virtual void OpenOptions();
    // The name of the size window; null for a tool without sizes.
    virtual const char* GetSizeWindowName() const { return nullptr; }

    int GetSize() const { return m_size; }
    // Sizes outside the three brushes are not taken.
    void SetSize(int size);
    // The size window remembers the size when it opens and gives it back
    // when it is cancelled.
    void RememberSize() { m_rememberedSize = m_size; }
    void RestoreSize() { m_size = m_rememberedSize; }

    float GetReferenceX() const { return m_refX; }
    float GetReferenceY() const { return m_refY; }

protected:
    PaintCanvas* Canvas() const;
    const PaintCanvas::BrushMask* Brush() const;
    // On a left press: save the canvas's undo copy and take the press's
    // point as the reference point.
    void PressStroke(int event, float x, float y);
    void TakeMouseAsReference();
    void TakeReference(float x, float y);

    PaintToolHost& m_host;

private:
    int m_areaId;
    bool m_active = false;
    float m_refX = 0, m_refY = 0;
    int m_size = PAINT_BRUSH_PIXEL;
    int m_rememberedSize = PAINT_BRUSH_PIXEL;
};
