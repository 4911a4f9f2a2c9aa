/*
 * Sets up the shared drag bar with the horizontal axis data and gives up the parent's slot on
 * destruction.
 */
#include "voengine/gui/GadHorizDragbar.h"

namespace {

// Cursor left steps it down, cursor right up.
const GadDragbar::Axis kHorizontal = {false, VOWINDOWTEXTURE_HORIZ_MARKER,
                                      {"scrollbarmarker", "scroll_left", "scroll_right", "scrollbar_horiz"},
                                      203, 205, "GadHorizDragbar"};

} // namespace

GadHorizDragbar::GadHorizDragbar(float x, float y, float length, unsigned parentHandle, VoWindowCallback* callback)
    : GadDragbar(x, y, length, parentHandle, callback, kHorizontal)
{
}

GadHorizDragbar::~GadHorizDragbar()
{
    // Cleared only while it still holds this bar, so another bar set there since stays attached.
    if (VoWindow* parent = GetParentWin())
        if (parent->GetHorizScrollbar() == this)
            parent->SetHorizScrollbar(nullptr);
}
