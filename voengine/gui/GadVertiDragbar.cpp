/*
 * Supplies the vertical axis settings to the shared drag bar and, on destruction, clears the
 * parent's reference to this bar.
 */
#include "voengine/gui/GadVertiDragbar.h"

namespace {

// Cursor up steps it down, cursor down up.
const GadDragbar::Axis kVertical = {true, VOWINDOWTEXTURE_VERTI_MARKER,
                                    {"scrollbarmarker_2", "scroll_up", "scroll_down", "scrollbar_vert"},
                                    200, 208, "GadVertiDragbar"};

} // namespace

GadVertiDragbar::GadVertiDragbar(float x, float y, float length, unsigned parentHandle, VoWindowCallback* callback)
    : GadDragbar(x, y, length, parentHandle, callback, kVertical)
{
}

GadVertiDragbar::~GadVertiDragbar()
{
    // The slot is cleared only while it still holds this bar, so a successor stays in place.
    if (VoWindow* parent = GetParentWin())
        if (parent->GetVertiScrollbar() == this)
            parent->SetVertiScrollbar(nullptr);
}
