// Switching the render driver and the screen mode.
#include "voengine/core/root/NfMain.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtStatistics.h"
#include "ek/render/device/GtTextureBank.h"
#include "platform/sys/Module.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/console/NfConsole.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Sets a device option from the text of its console variable.
void SetOption(GtOption* option, NfConsole* console, const char* variable)
{
    switch (option->type) {
    case GT_TYPE_BOOL:
        option->value.b = console->GetBooleanVariable(variable);
        break;
    case GT_TYPE_INT:
        option->value.i = console->GetValueVariable(variable);
        break;
    case GT_TYPE_INT_RANGE:
        option->value.intRange.value = console->GetValueVariable(variable);
        break;
    case GT_TYPE_FLOAT:
        option->value.f = float(std::atof(console->GetStringVariable(variable)));
        break;
    case GT_TYPE_FLOAT_RANGE:
        option->value.floatRange.value = float(std::atof(console->GetStringVariable(variable)));
        break;
    case GT_TYPE_LIST: {
        const char* text = console->GetStringVariable(variable);
        for (int i = 0; i < option->value.list.count && i < GtOption::kMaxEntries; ++i)
            if (option->value.list.entries[i] && pl::EqualNoCase(option->value.list.entries[i], text)) {
                option->value.list.index = i;
                break;
            }
        break;
    }
    default:
        break;
    }
}

// The card a driver is to open: the one asked for when the driver offers
// it, else the driver's first (a card of one driver means nothing to
// another); the one asked for when the driver lists none.
std::string CardOfDriver(const std::string& driver, const char* wanted)
{
    std::vector<std::string> cards;
    auto add = [](const char* name, void* user) {
        static_cast<std::vector<std::string>*>(user)->push_back(name ? name : "");
        return true;
    };
    GtEnumDriverCards((driver + pl::ModuleSuffix()).c_str(), add, &cards);
    if (cards.empty() || std::find(cards.begin(), cards.end(), wanted) != cards.end())
        return wanted;
    return cards.front();
}

} // namespace

bool NfMain::ChangeDevice(const char* name)
{
    if (!name || std::strlen(name) > kMaxDriverName) {
        Write("Device: Failed while attempting to open %s.\n", name ? name : "(null)");
        return false;
    }
    const std::string wanted = name;
    delete m_screen;
    m_screen = nullptr;
    m_screenMode = -1;
    if (m_device) {
        GtDevice::DiscardState(&m_deviceState);
        m_device->Release(&m_deviceState);
        m_device = nullptr;
    }
    const char* card = m_console->GetStringVariable("device_card");
    if (!card)
        return false;
    const std::string cardName = CardOfDriver(wanted, card);
    if (cardName != card)
        m_console->SetVariable("device_card", cardName.c_str());
    std::string opened = wanted;
    m_device = GtOpenDevice((wanted + pl::ModuleSuffix()).c_str(), m_window, cardName.c_str());
    if (!m_device) {
        Write("Device: Failed while attempting to open %s.\n", wanted.c_str());
        const char* previous = m_console->GetStringVariable("device");
        if (!previous || wanted == previous)
            return false;
        // The driver used before comes back (the variable changes only
        // after a successful switch).
        opened = previous;
        if (opened.size() > kMaxDriverName)
            return false;
        m_device = GtOpenDevice((opened + pl::ModuleSuffix()).c_str(), m_window, cardName.c_str());
        if (!m_device)
            return false;
    }
    m_device->Inherit(&m_deviceState);
    Write("Device: Using %s.\n", opened.c_str());

    // Console variables "<driver>.<option>" set the driver's options.
    std::string variable;
    for (const char* v = m_console->FindVariable(opened.c_str(), nullptr); v;
         v = m_console->FindVariable(opened.c_str(), variable.c_str())) {
        variable = v;
        if (variable.size() <= opened.size() + 1)
            continue;
        const char* optionName = variable.c_str() + opened.size() + 1;
        for (GtOption* o = m_device->GetOptions(); o; o = o->GetNext())
            if (o->name && pl::EqualNoCase(o->name, optionName)) {
                SetOption(o, m_console.get(), variable.c_str());
                break;
            }
    }
    m_device->ApplyOptions();
    delete m_device->statistics;
    m_device->statistics = new GtStatistics;
    m_textureBank->AttachTo(m_device);
    if (!m_console->SetVariable("device", opened.c_str()))
        m_console->Execute("set device \"%s\"", opened.c_str());
    return true;
}

bool NfMain::ChangeScreenSize(int width, int height, int depth)
{
    if (!m_device)
        return false;
    const int exact = m_device->FindResolution(width, height, depth);
    const int any = m_device->FindResolution(width, height, 0);
    if (exact == -1 && any == -1)
        return true;
    const int oldWidth = m_screen ? m_screen->width : 0, oldHeight = m_screen ? m_screen->height : 0;
    delete m_screen;
    m_screen = m_device->CreateScreen(exact, m_window);
    int shownDepth = depth;
    int mode = exact;
    if (!m_screen) {
        m_screen = m_device->CreateScreen(any, m_window);
        shownDepth = 0;
        mode = any;
    }
    if (!m_screen) {
        Write("Screen: Unable to set new resolution, restoring old.\n");
        if (m_screenMode == -1)
            return false;
        m_screen = m_device->CreateScreen(m_screenMode, m_window);
        if (m_screen)
            m_screen->SetSynch(m_console->GetBooleanVariable("screen_sync"));
        return m_screen != nullptr;
    }
    Write("Screen: %dx%d %dbpp.\n", width, height, shownDepth);
    m_console->Execute("set screen_width %d", width);
    m_console->Execute("set screen_height %d", height);
    m_console->Execute("set screen_depth %d", shownDepth);
    // The world container's command, once it has registered it.
    if (m_console->HasCommand("zclip_apply"))
        m_console->Execute("zclip_apply");
    m_screenMode = mode;
    if (m_desk && oldWidth > 0 && oldHeight > 0)
        m_desk->ScreenResized(oldWidth, oldHeight, m_screen->width, m_screen->height);
    m_console->Hide();
    // Both buffers start blank.
    m_screen->ScreenClear();
    m_screen->ScreenFlip();
    m_screen->ScreenClear();
    m_screen->ScreenFlip();
    m_screen->ScreenClear();
    // From its first frame on the screen waits for the refresh as the
    // player chose: an intro or a menu drawn unsynchronised only burns the
    // processor on frames nobody sees.
    m_screen->SetSynch(m_console->GetBooleanVariable("screen_sync"));
    return true;
}
