#pragma once
// The console command "gui_demo": opens a dialog holding every kind of
// gadget of the GUI toolkit, usable with mouse and keyboard; its status
// line tells what each gadget last reported.
#include "voengine/core/console/VoConsole.h"
#include "voengine/gui/VoGui.h"

class NfMain;
class GadCounter;
class GadText;
class GadListbox;
class GadTextEdit;
class GadScene;
class EkNamedSrtNode;

namespace vorun {

class GuiDemoDialog : public VoWindow, public VoWindowCallback {
public:
    // A top-level dialog at (x, y); not yet active.
    GuiDemoDialog(float x, float y);
    ~GuiDemoDialog() override;

    bool WindowEvent(VoWindowEvent* event) override;
    const char* GetStatus() const;
    // The scene view and the aircraft it shows (null without the demo data).
    GadScene* GetView() const { return m_view; }
    EkNamedSrtNode* GetModel() const { return m_model; }

private:
    void Status(const char* format, ...) __attribute__((format(printf, 2, 3)));

    GadButtonGroup m_level;
    GadText* m_status = nullptr;
    GadCounter* m_score = nullptr;
    GadListbox* m_list = nullptr;
    GadTextEdit* m_name = nullptr;
    GadScene* m_view = nullptr;
    EkNamedSrtNode* m_model = nullptr;
    unsigned m_okHandle = 0;
    unsigned m_cancelHandle = 0;
};

class GuiDemoCommand : public NfConsoleCallback {
public:
    explicit GuiDemoCommand(NfMain* main);
    ~GuiDemoCommand() override;
    GuiDemoCommand(const GuiDemoCommand&) = delete;
    GuiDemoCommand& operator=(const GuiDemoCommand&) = delete;

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

private:
    NfMain* m_main;
};

} // namespace vorun
