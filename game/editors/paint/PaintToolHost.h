#pragma once
#include <cstdint>

#include "editors/paint/PaintCanvas.h"

class PaintTool;

// What the drawing tools ask of the sticker editor that owns them: its
// canvas, colour and brushes, and the state of the canvas area, the mouse
// and the keys this frame.
class PaintToolHost {
public:
    virtual ~PaintToolHost() = default;

    // Null while the editor runs without a canvas.
    virtual PaintCanvas* GetCanvas() = 0;
    // The current palette colour, A8R8G8B8.
    virtual uint32_t GetColour() const = 0;
    // The mask of a brush size (null for single texels).
    virtual const PaintCanvas::BrushMask* GetBrush(int size) const = 0;
    // The left button went down on the canvas area and is still held.
    virtual bool IsCanvasHeld() const = 0;
    virtual bool IsInsideCanvasArea(float x, float y) const = 0;
    virtual bool IsShiftDown() const = 0;
    virtual float GetMouseX() const = 0;
    virtual float GetMouseY() const = 0;

    // The brush-size window of a tool, and the message of a tool without one.
    virtual void OpenSizeWindow(PaintTool& tool) = 0;
    virtual void ShowMessage(int text) = 0;
};
