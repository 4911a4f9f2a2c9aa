#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

// A short message of the house editor with one Ok button, sized to its
// text, made active and centred.
class HeMessageWindow : public VoWindow, public VoWindowCallback {
public:
    HeMessageWindow(const char* text, const char* caption);
    bool WindowEvent(VoWindowEvent* event) override;

    unsigned GetOkHandle() const { return m_ok; }

private:
    unsigned m_ok = 0;
};
