// Key, mouse and joystick bindings: editing, listing, defaults, running and
// "user.ini".
#include "GameApplication.h"

#include "BindingText.h"
#include "GameMain.h"
#include "KeyNameTable.h"

#include "platform/input/KeyCodes.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/console/VoConsole.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum BindingTable { kKeys, kMouse, kJoystick };

// "mbutton" or "jbutton" and a number from 0 to last; -1 otherwise.
int ButtonOf(const char* key, const char* prefix, int last)
{
    const size_t n = std::strlen(prefix);
    if (std::strlen(key) <= n)
        return -1;
    for (size_t i = 0; i < n; ++i)
        if (pl::AsciiLower(static_cast<unsigned char>(key[i])) != static_cast<unsigned char>(prefix[i]))
            return -1;
    // atoi of a text that is no number is 0, as the key names were always
    // read; numbers beyond an int are no button.
    char* end = nullptr;
    const long v = std::strtol(key + n, &end, 10);
    return v >= 0 && v <= last ? int(v) : -1;
}

const struct {
    uint8_t key;
    const char* binding;
} kDefaultKeys[] = {
    {pl::key::P, "pause_toggle"},      {pl::key::F1, "togglecamera"},    {pl::key::LeftShift, "+camera_rear"},
    {pl::key::Tab, "status"},          {pl::key::F1 + 1, "msgwin"},      {pl::key::F12, "screenshot"},
    {pl::key::Up, "+pitchup"},         {pl::key::Down, "+pitchdown"},    {pl::key::Left, "+bankleft"},
    {pl::key::Right, "+bankright"},    {pl::key::D, "+thrustinc"},       {pl::key::C, "+thrustdec"},
    {pl::key::Pad0, "use next"},       {pl::key::Digit1, "use cannon"},  {pl::key::Digit1 + 1, "use rocket"},
    {pl::key::Digit1 + 2, "use bomb"}, {pl::key::Digit1 + 3, "use teslacoil"},
    {pl::key::Digit1 + 4, "use particlebeam"}, {pl::key::Digit1 + 5, "use missile"},
    {pl::key::Digit1 + 6, "use paramine"},     {pl::key::Digit1 + 7, "use abomb"},
    {pl::key::Space, "+primattack"},   {pl::key::Z, "+secattack"},
};

const char* const kDefaultJoystick[] = {"+primattack", "+secattack", "use next", "+camera_rear", "togglecamera"};

} // namespace

bool GameApplication::FindEntry(const char* key, int* table, int* index) const
{
    if (!key)
        return false;
    if (const int code = KeyNameTable::CodeOf(key)) {
        *table = kKeys, *index = code;
        return true;
    }
    if (const int b = ButtonOf(key, "mbutton", NfMain::kMouseBindings - 1); b >= 0) {
        *table = kMouse, *index = b;
        return true;
    }
    if (const int b = ButtonOf(key, "jbutton", NfMain::kJoystickBindings - 1); b >= 0) {
        *table = kJoystick, *index = b;
        return true;
    }
    return false;
}

bool GameApplication::Bind(const char* key, const char* text)
{
    int table = 0, index = 0;
    if (!FindEntry(key, &table, &index)) {
        m_main->Write("No such key '%s'.\n", key ? key : "");
        return false;
    }
    std::string normal;
    if (text) {
        std::string reason;
        if (!binding::Normalize(text, &normal, &reason)) {
            m_main->Write("\1%s not bound: %s\a\n", key, reason.c_str());
            return false;
        }
    }
    const char* line = text ? normal.c_str() : nullptr;
    m_bindingsKept = true;
    switch (table) {
    case kKeys: return m_main->SetKeyBinding(index, line);
    case kMouse: return m_main->SetMouseBinding(index, line);
    default: return m_main->SetJoystickBinding(index, line);
    }
}

const char* GameApplication::GetBinding(const char* key)
{
    int table = 0, index = 0;
    if (!FindEntry(key, &table, &index))
        return nullptr;
    switch (table) {
    case kKeys: return m_main->GetKeyBinding(index);
    case kMouse: return m_main->GetMouseBinding(index);
    default: return m_main->GetJoystickBinding(index);
    }
}

void GameApplication::ShowBinding(const char* key)
{
    int table = 0, index = 0;
    if (!FindEntry(key, &table, &index)) {
        m_main->Write("No such key '%s'.\n", key ? key : "");
        return;
    }
    if (const char* text = GetBinding(key))
        m_main->Write("%s bound to \"%s\"\n", key, text);
    else
        m_main->Write("%s isn't bound\n", key);
}

void GameApplication::ListTable(int table, int count, const char* format)
{
    for (int i = 0; i < count; ++i) {
        const char* text = table == kMouse ? m_main->GetMouseBinding(i) : m_main->GetJoystickBinding(i);
        if (!text)
            continue;
        char name[16];
        std::snprintf(name, sizeof name, format, i);
        m_main->Write("\1%s\2%s\a\n", name, text);
    }
}

void GameApplication::ListBindings()
{
    m_main->Write("Key        Binding\n---------- ----------------------------\n");
    for (int code = 0; code < NfMain::kKeyBindings; ++code) {
        const char* text = m_main->GetKeyBinding(code);
        const char* name = KeyNameTable::NameOf(code);
        if (text && name)
            m_main->Write("\1%-10s \2%s\a\n", name, text);
    }
    ListTable(kMouse, NfMain::kMouseBindings, "MButton%2d  ");
    ListTable(kJoystick, NfMain::kJoystickBindings, "JButton%2d  ");
}

void GameApplication::ResetBindings()
{
    for (int i = 0; i < NfMain::kKeyBindings; ++i)
        m_main->SetKeyBinding(i, nullptr);
    for (int i = 0; i < NfMain::kMouseBindings; ++i)
        m_main->SetMouseBinding(i, nullptr);
    for (int i = 0; i < NfMain::kJoystickBindings; ++i)
        m_main->SetJoystickBinding(i, nullptr);
}

void GameApplication::DefaultBindings()
{
    ResetBindings();
    m_bindingsKept = true;
    for (const auto& d : kDefaultKeys)
        m_main->SetKeyBinding(d.key, d.binding);
    for (int b = 0; b < int(sizeof kDefaultJoystick / sizeof kDefaultJoystick[0]); ++b)
        m_main->SetJoystickBinding(b, kDefaultJoystick[b]);
    m_mouseView = true;
    m_mouseInvert = true;
}

void GameApplication::SaveBindings()
{
    NfConfig ini("user.ini", true);
    // Every prefix ends in a blank, so that "bind jbutton1 " never takes
    // the line of button 10.
    auto save = [&ini](const std::string& prefix, const char* text) {
        if (text) {
            ini.ReplaceString(prefix.c_str(), "%s %s", prefix.c_str(), binding::Quoted(text).c_str());
        } else if (NfConfigString* line = ini.FindString("%s", prefix.c_str())) {
            ini.ReplaceString(line, "%s", "");
        }
    };
    for (int row = 0; row < KeyNameTable::kRows; ++row) {
        const KeyNameTable::Row& r = KeyNameTable::RowAt(row);
        save(std::string("bind ") + r.name + " ", m_main->GetKeyBinding(r.code));
    }
    char prefix[32];
    for (int b = 0; b < NfMain::kMouseBindings; ++b) {
        std::snprintf(prefix, sizeof prefix, "bind mbutton%d ", b);
        save(prefix, m_main->GetMouseBinding(b));
    }
    for (int b = 0; b < NfMain::kJoystickBindings; ++b) {
        std::snprintf(prefix, sizeof prefix, "bind jbutton%d ", b);
        save(prefix, m_main->GetJoystickBinding(b));
    }
    ini.DelString("MouseView");
    ini.DelString("MouseInvert");
    ini.AddString("MouseView %s", m_mouseView ? "true" : "false");
    ini.AddString("MouseInvert %s", m_mouseInvert ? "true" : "false");
}

void GameApplication::RunBinding(const char* text, bool press)
{
    if (!text)
        return;
    NfConsole* console = m_main->GetConsole();
    auto run = [&](const std::string& line) {
        // A binding's lines run as the system's own (restricted flag
        // clear); the command they name still knows they came from a key.
        const size_t start = line.find_first_not_of(' ');
        const size_t end = start == std::string::npos ? start : line.find_first_of(" =", start);
        m_bindingWord = start == std::string::npos ? std::string() : line.substr(start, end - start);
        const bool restricted = console->IsRestricted();
        console->SetRestriction(false);
        console->Execute("%s", line.c_str());
        console->SetRestriction(restricted);
        m_bindingWord.clear();
    };
    for (const std::string& part : binding::Parts(text)) {
        if (part[0] == '+' || part[0] == '-') {
            const int value = !press ? 0 : part[0] == '+' ? 1 : -1;
            run(part.substr(1) + " " + std::to_string(value));
        } else if (press) {
            run(part);
        }
    }
}
