#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

// The paint room's notice: one text and an "Ok" button, sized to the
// text, made the forced active window. The framework deletes it when Ok
// closes it.
class PrMessageWindow : public VoWindow, public VoWindowCallback {
public:
    PrMessageWindow(const char* text, const char* caption);
    bool WindowEvent(VoWindowEvent* event) override;

    unsigned GetOkHandle() const { return m_ok; }

private:
    unsigned m_ok = 0;
};
