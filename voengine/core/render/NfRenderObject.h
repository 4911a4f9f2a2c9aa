#pragma once

class GtScreen;
class NfRenderHeap;

// Render layers: 0 is drawn before the world and again after the GUI
// windows, 1 after the world, 2 last (console, loading screens).
using RENDERTYPE = int;
constexpr RENDERTYPE RENDER_LAYER_0 = 0;
constexpr RENDERTYPE RENDER_LAYER_1 = 1;
constexpr RENDERTYPE RENDER_LAYER_2 = 2;

// Anything drawn every frame outside the 3D world, on one render layer.
class NfRenderObject {
public:
    NfRenderObject(const NfRenderObject&) = delete;
    NfRenderObject& operator=(const NfRenderObject&) = delete;

    virtual void Render(GtScreen* screen);

    NfRenderHeap* GetRenderHeap() const { return m_heap; }
    RENDERTYPE GetLayer() const { return m_layer; }

protected:
    NfRenderObject() = default;
    // Leaves the render list it is linked into.
    virtual ~NfRenderObject();

private:
    friend class NfRenderHeap;

    NfRenderObject* m_next = nullptr;
    NfRenderObject* m_prev = nullptr;
    NfRenderHeap* m_heap = nullptr;
    RENDERTYPE m_layer = RENDER_LAYER_0;
};
