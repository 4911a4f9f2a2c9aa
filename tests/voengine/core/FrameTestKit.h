#pragma once

// Shared pieces of the tests of start-up, the frame and the driver setup:
// a data root made of the generated data, a folder of chosen test driver
// modules, captured message boxes and dialogs, and a screen that records
// what reaches it.
#include "TempFolder.h"
#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "platform/ScratchDir.h"
#include "platform/dialog/Dialog.h"
#include "platform/sys/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace frametest {

// A scratch data root holding links to the generated data (packages,
// package list, language table, fonts), so that what the framework writes
// there ("system.ini", "user.ini") stays with the test.
inline void LinkGeneratedData(const ScratchDir& dir)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), (dir.Path() + "/" + name).c_str()), 0) << name;
    }
}

// A folder of test driver modules, by name ("gttest", "gtother", ...),
// that the setup and the driver loader look in while it lives.
class DriverFolder {
public:
    explicit DriverFolder(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const std::string from = std::string(VO_TEST_DRIVERS) + "/" + name + ".so";
            EXPECT_EQ(access(from.c_str(), F_OK), 0) << "missing test driver " << from;
            EXPECT_EQ(symlink(from.c_str(), m_folder.File(std::string(name) + ".so").c_str()), 0);
        }
        GtSetDriverDirectoryForTests(m_folder.Path().c_str());
    }
    ~DriverFolder() { GtSetDriverDirectoryForTests(nullptr); }
    const std::string& Path() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
};

// Message boxes, answered with the default and remembered.
class BoxCapture {
public:
    BoxCapture() { m_previous = pl::SetMessageBoxHandler(&Handler, this, &m_previousUser); }
    ~BoxCapture() { pl::SetMessageBoxHandler(m_previous, m_previousUser); }
    std::vector<std::string> texts;

private:
    static int Handler(const char* caption, const char* text, unsigned flags, void* user)
    {
        static_cast<BoxCapture*>(user)->texts.push_back(std::string(caption) + ": " + text);
        return pl::MessageBoxDefault(flags);
    }
    pl::MessageBoxHandler m_previous = nullptr;
    void* m_previousUser = nullptr;
};

// What each dialog showed when it opened: its caption, and each control's
// text and list entries.
struct SeenDialog {
    std::string caption;
    std::vector<pl::Dialog::Control> controls;

    const pl::Dialog::Control* Find(int id) const
    {
        for (const pl::Dialog::Control& c : controls)
            if (c.desc.id == id)
                return &c;
        return nullptr;
    }
    std::vector<std::string> Items(int id) const
    {
        const pl::Dialog::Control* c = Find(id);
        return c ? c->items : std::vector<std::string>();
    }
};

// Installs a scripted answer and watches the dialogs while it lives.
class DialogScript {
public:
    explicit DialogScript(const char* script)
    {
        pl::SetDialogScript(script);
        pl::SetDialogWatcher(&Watch, this);
    }
    ~DialogScript()
    {
        pl::SetDialogWatcher(nullptr, nullptr);
        pl::SetDialogScript(nullptr);
    }
    std::vector<SeenDialog> seen;

private:
    static void Watch(const pl::Dialog& dialog, void* user)
    {
        static_cast<DialogScript*>(user)->seen.push_back({dialog.GetCaption(), dialog.Controls()});
    }
};

// What reached a screen, in order.
struct Drawn {
    enum Kind { kClear, kFlip, kFill, kBlit } kind;
    float x = 0, y = 0, w = 0, h = 0;
    uint32_t colour = 0;
    int alpha = -1;
    const GtTexture* texture = nullptr;
};

class RecordingScreen : public GtScreen {
public:
    RecordingScreen(int w, int h)
    {
        width = w;
        height = h;
        fwidth = float(w);
        fheight = float(h);
    }
    void ScreenClear() override { drawn.push_back({Drawn::kClear}); }
    void ScreenFlip() override
    {
        drawn.push_back({Drawn::kFlip});
        flipsSynched.push_back(synch);
    }
    void SetSynch(bool on) override { synch = on; }
    bool GetSynch() override { return synch; }
    void Fill(EkColorInt c, float x, float y, float w, float h, GT_ALPHA a) override
    {
        drawn.push_back({Drawn::kFill, x, y, w, h, c.GetValue(), int(a), nullptr});
    }
    void Fill(EkColorInt c, float x, float y, float w, float h) override { Fill(c, x, y, w, h, GT_ALPHA_NONE); }
    void Blit(GtTexture* t, float x, float y) override
    {
        drawn.push_back({Drawn::kBlit, x, y, float(t->GetOriginalWidth()), float(t->GetOriginalHeight()), 0, -1, t});
    }
    size_t Count(Drawn::Kind kind) const
    {
        size_t n = 0;
        for (const Drawn& d : drawn)
            n += d.kind == kind;
        return n;
    }
    std::vector<Drawn> drawn;
    bool synch = true;
    // For each flip: whether it waited for the vertical blank.
    std::vector<bool> flipsSynched;
};

} // namespace frametest
