#pragma once

class GadListbox;

// The screens' lists: a vertical scroll bar attached, a fixed client size
// and no growing with the entries; a row too long for the list is cut
// with the cut mark.
class GuiScrollList {
public:
    static void Fit(GadListbox* list, float barLength, float width, float height);
};
