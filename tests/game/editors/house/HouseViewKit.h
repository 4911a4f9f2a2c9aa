#pragma once
// The house view on the generated demo house, headless: a data root of the
// test's own, a render driver on a 640 x 480 window, the framework's main
// object and a host that records what the view asks of its editor.
#include "editors/house/view/HouseView.h"
#include "editors/house/view/HouseViewHost.h"

#include "drivers/DriverScenes.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/ScratchDir.h"
#include "platform/video/Window.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/root/InputEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace housekit {

struct Host : HouseViewHost {
    bool cheats[2] = {false, false};
    bool exitEnabled = true;
    bool panelEnabled = true;
    std::vector<std::string> messages;
    std::vector<Dialog> dialogs;

    bool IsCheatActive(int id) const override { return id >= 0 && id < 2 && cheats[id]; }
    void SetExitEnabled(bool on) override { exitEnabled = on; }
    void SetObjectPanelEnabled(bool on) override { panelEnabled = on; }
    void ShowMessage(const char* text, const char* caption) override
    {
        messages.push_back(std::string(caption) + ": " + text);
    }
    void OpenDialog(Dialog dialog) override { dialogs.push_back(dialog); }
};

// One render driver: its module, card and screen depth.
struct Driver {
    const char* name;
    const char* card;
    int bits;
};
constexpr Driver kDrivers[] = {{"gthal", "Vorlane Software Rasterizer", 32}, {"gtglide", "3Dfx", 16}};

class DemoHouse {
public:
    // Opens the driver and loads the view on the demo house (without
    // withView, only the framework for a screen of the test's own); the
    // error, or empty.
    std::string Open(const Driver& driver = kDrivers[0], bool withView = true)
    {
        if (!m_dir.Ok())
            return "no scratch folder";
        for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics"}) {
            const std::string from = std::string(VO_DATA_DIR) + "/" + name;
            if (access(from.c_str(), F_OK) != 0)
                return "the generated data lacks " + from;
            if (symlink(from.c_str(), (m_dir.Path() + "/" + name).c_str()) != 0)
                return std::string("cannot link ") + name;
        }
        pl::Window::SetHeadless(true);
        if (!m_window.Create("house view", 640, 480, false))
            return "no window";
        const std::string opened = m_host.Open(m_window, driver.name, driver.card, driver.bits);
        if (!opened.empty())
            return opened;
        main = std::make_unique<coretest::TestMain>();
        main->GetTextureBank()->AttachTo(m_host.device);
        main->SetScreen(m_host.screen);
        main->LoadPackages("Packlist.ini");
        main->GetZone().Load("english.loc");
        main->MakeDatabase();
        // The editor shows the pointer while it is shown.
        main->ShowMouseCursor();
        if (!withView)
            return std::string();
        view = std::make_unique<HouseView>(main.get(), &host);
        if (!view->GetWorld() || !view->GetCamera())
            return "the demo house did not load";
        return std::string();
    }

    ~DemoHouse()
    {
        view.reset();
        if (main) {
            main->SetScreen(nullptr);
            main->GetTextureBank()->Detach();
        }
        main.reset();
        m_host.Close();
        m_window.Destroy();
        pl::Window::SetHeadless(false);
    }

    // Frames of the view at 50 a second.
    void Frames(int n, float seconds = 0.02f)
    {
        for (int i = 0; i < n; ++i)
            view->Update(seconds);
    }
    void Send(uint32_t kind, int code)
    {
        InputEvent e;
        e.kind = kind;
        e.code = code;
        view->Input(&e);
    }
    void Key(int code)
    {
        Send(INPUT_KEY_DOWN, code);
        view->Update(0.02f);
        Send(INPUT_KEY_UP, code);
        view->Update(0.02f);
    }
    void ClickAt(float x, float y, int button = 0)
    {
        main->SetMousePos(x, y);
        Send(INPUT_MOUSE_X, 0);
        Send(INPUT_MOUSE_DOWN, button);
        Send(INPUT_MOUSE_UP, button);
        view->Update(0.02f);
    }
    // What the editor draws of the view: the 3D view or the map, then the
    // view's buttons; the frame at half size (320 x 240).
    std::vector<uint32_t> Draw()
    {
        return DrawWith([this](GtScreen* screen) {
            if (view->GetMap().IsShown())
                view->DrawMap(screen);
            else
                view->RenderView(screen);
            view->Render(screen);
            if (overlay)
                overlay(screen);
        });
    }
    // What render draws, at half size.
    template <class Render> std::vector<uint32_t> DrawWith(Render render)
    {
        GtScreen* screen = m_host.screen;
        screen->ScreenClear();
        render(screen);
        screen->ScreenFlip();
        int w = 0, h = 0;
        const uint32_t* frame = m_window.GetFrame(&w, &h);
        std::vector<uint32_t> half;
        if (!frame || w != 640 || h != 480)
            return half;
        half.assign(320 * 240, 0);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                unsigned sum[3] = {0, 0, 0};
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += (frame[size_t(y * 2 + j) * size_t(w) + size_t(x * 2 + i)] >> (16 - 8 * c)) & 0xFF;
                half[size_t(y) * 320 + size_t(x)] =
                    0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
            }
        return half;
    }
    EkRoom* Room(const char* name) const
    {
        EkName n;
        n.SetName(name);
        return view->GetWorld()->GetRoomByName(n);
    }

    Host host;
    // What the test draws over the view's buttons (panels, windows).
    std::function<void(GtScreen*)> overlay;
    std::unique_ptr<coretest::TestMain> main;
    std::unique_ptr<HouseView> view;

private:
    ScratchDir m_dir;
    pl::Window m_window;
    scenes::SceneHost m_host;
};

} // namespace housekit
