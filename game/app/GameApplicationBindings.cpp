// Key, mouse and joystick bindings: editing, listing, defaults, running and
// "user.ini".
#include "app/GameApplication.h"

#include "app/GameMain.h"
#include "app/input/BindingTable.h"
#include "app/input/BindingText.h"
#include "app/input/KeyNameTable.h"

#include "platform/input/KeyCodes.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/console/NfCommandTable.h"
#include "voengine/core/console/VoConsole.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// "mbutton" or "jbutton" and a number from 0 to last; -1 otherwise.
int ButtonOf(const char* key, const char* prefix, int last)
{
    const size_t n = std::strlen(prefix);
    // At least one character must follow the prefix, or a bare "mbutton" would read as button 0.
    // The length test also keeps the loop below inside the key.
    if (std::strlen(key) <= n)
        return -1;
    // Only the key's letters are lowered, so callers have to pass the prefix in lower case.
    for (size_t i = 0; i < n; ++i)
        if (pl::AsciiLower(static_cast<unsigned char>(key[i])) != static_cast<unsigned char>(prefix[i]))
            return -1;
    // atoi of a text that is no number is 0, as the key names were always
    // read; numbers beyond an int are no button.
    char* end = nullptr;
    // "mbutton7" gives 7 and "mbuttonx" gives 0. A number too large for a long comes back as the
    // largest long, which the range test turns away like a negative one.
    const long v = std::strtol(key + n, &end, 10);
    return v >= 0 && v <= last ? int(v) : -1;
}

// DefaultBindings stores these texts as they stand, without the Normalize pass that Bind makes.
// The sums such as Digit1 + 3 rely on the codes of the digit row and of F1 and F2 being
// consecutive.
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

// The position is the button number: the first text goes to jbutton0, the fifth to jbutton4.
const char* const kDefaultJoystick[] = {"+primattack", "+secattack", "use next", "+camera_rear", "togglecamera"};

} // namespace

// RunBinding hands this to Binding::Make as its word lookup. Since 0 means no match, no row of
// Commands() can use 0 as its id and still be found.
unsigned GameApplication::CommandOf(const char* word)
{
    for (const auto& row : Commands())
        if (pl::EqualNoCase(row.name, word))
            return row.id;
    return 0;
}

// Tries key names first, then mouse buttons, then joystick buttons. On false, table and index are
// left untouched, so callers must not use them.
bool GameApplication::FindEntry(const char* key, NFBINDINGS* table, int* index) const
{
    if (!key)
        return false;
    // A code of 0 counts as no such name, so entry 0 of the key table can't be reached by name.
    if (const int code = KeyNameTable::CodeOf(key)) {
        *table = NFBINDINGS::Keys, *index = code;
        return true;
    }
    if (const int b = ButtonOf(key, "mbutton", BindingTable::kMouseButtons - 1); b >= 0) {
        *table = NFBINDINGS::MouseButtons, *index = b;
        return true;
    }
    if (const int b = ButtonOf(key, "jbutton", BindingTable::kJoystickButtons - 1); b >= 0) {
        *table = NFBINDINGS::JoystickButtons, *index = b;
        return true;
    }
    return false;
}

// A null text skips normalizing and reaches the table as null. An unknown key or a refused text
// returns before anything changes, m_bindingsKept included.
bool GameApplication::Bind(const char* key, const char* text)
{
    NFBINDINGS table = NFBINDINGS::Keys;
    int index = 0;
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
    // This points into normal's buffer, which is why normal is declared outside the block above:
    // it has to live until Set returns.
    const char* line = text ? normal.c_str() : nullptr;
    m_bindingsKept = true;
    return m_bindings->Set(table, index, line);
}

const char* GameApplication::GetBinding(const char* key)
{
    NFBINDINGS table = NFBINDINGS::Keys;
    int index = 0;
    return FindEntry(key, &table, &index) ? m_bindings->Get(table, index) : nullptr;
}

void GameApplication::ShowBinding(const char* key)
{
    NFBINDINGS table = NFBINDINGS::Keys;
    int index = 0;
    // GetBinding returns null both for an unknown key and for an unbound one, so the key is looked
    // up here first to tell the two apart.
    if (!FindEntry(key, &table, &index)) {
        m_main->Write("No such key '%s'.\n", key ? key : "");
        return;
    }
    if (const char* text = GetBinding(key))
        m_main->Write("%s bound to \"%s\"\n", key, text);
    else
        m_main->Write("%s isn't bound\n", key);
}

// The format must hold exactly one int conversion, for the index. "MButton%2d  " with 3 gives
// "MButton 3  ", 11 characters, the same width as the key names' column in ListBindings.
void GameApplication::ListTable(NFBINDINGS table, const char* format)
{
    for (int i = 0; i < m_bindings->Size(table); ++i) {
        const char* text = m_bindings->Get(table, i);
        if (!text)
            continue;
        char name[32]; // room for any int the format prints
        std::snprintf(name, sizeof name, format, i);
        m_main->Write("\1%s\2%s\a\n", name, text);
    }
}

void GameApplication::ListBindings()
{
    m_main->Write("Key        Binding\n---------- ----------------------------\n");
    for (int code = 0; code < BindingTable::kKeys; ++code) {
        const char* text = m_bindings->Get(NFBINDINGS::Keys, code);
        const char* name = KeyNameTable::NameOf(code);
        if (text && name)
            m_main->Write("\1%-10s \2%s\a\n", name, text);
    }
    ListTable(NFBINDINGS::MouseButtons, "MButton%2d  ");
    ListTable(NFBINDINGS::JoystickButtons, "JButton%2d  ");
}

// Leaves m_bindingsKept and the mouse flags as they were; only the tables are emptied.
void GameApplication::ResetBindings() { m_bindings->Clear(); }

bool GameApplication::HasAnyBinding() const { return !m_bindings->IsEmpty(); }

void GameApplication::DefaultBindings()
{
    // Clearing first also drops bindings on keys the defaults don't mention, and leaves the mouse
    // buttons with none.
    ResetBindings();
    m_bindingsKept = true;
    for (const auto& d : kDefaultKeys)
        m_bindings->Set(NFBINDINGS::Keys, d.key, d.binding);
    for (int b = 0; b < int(sizeof kDefaultJoystick / sizeof kDefaultJoystick[0]); ++b)
        m_bindings->Set(NFBINDINGS::JoystickButtons, b, kDefaultJoystick[b]);
    m_mouseView = true;
    m_mouseInvert = true;
}

// Edits the lines of "user.ini" one by one, found by their prefix. m_bindingsKept is not consulted
// here, so a call while the tables are still empty blanks the bind lines the file has.
void GameApplication::SaveBindings()
{
    NfConfig ini("user.ini", true);
    // Every prefix ends in a blank, so that "bind jbutton1 " never takes
    // the line of button 10.
    auto save = [&ini](const std::string& prefix, const char* text) {
        if (text) {
            ini.ReplaceString(prefix.c_str(), "%s %s", prefix.c_str(), binding::Quoted(text).c_str());
        } else if (NfConfigString* line = ini.FindString("%s", prefix.c_str())) {
            // An unbound key's line is emptied, and one that has no line gets none added.
            ini.ReplaceString(line, "%s", "");
        }
    };
    // Goes by name, not by code: should two rows share a code, both names' lines get the same
    // binding and no stale one stays behind.
    for (int row = 0; row < KeyNameTable::kRows; ++row) {
        const KeyNameTable::Row& r = KeyNameTable::RowAt(row);
        save(std::string("bind ") + r.name + " ", m_bindings->Get(NFBINDINGS::Keys, r.code));
    }
    char prefix[32];
    for (int b = 0; b < BindingTable::kMouseButtons; ++b) {
        std::snprintf(prefix, sizeof prefix, "bind mbutton%d ", b);
        save(prefix, m_bindings->Get(NFBINDINGS::MouseButtons, b));
    }
    for (int b = 0; b < BindingTable::kJoystickButtons; ++b) {
        std::snprintf(prefix, sizeof prefix, "bind jbutton%d ", b);
        save(prefix, m_bindings->Get(NFBINDINGS::JoystickButtons, b));
    }
    // Both are deleted before being added again, so that repeated saves don't pile up lines.
    ini.DelString("MouseView");
    ini.DelString("MouseInvert");
    ini.AddString("MouseView %s", m_mouseView ? "true" : "false");
    ini.AddString("MouseInvert %s", m_mouseInvert ? "true" : "false");
}

// Parses the text on each call, while RunBound takes a binding already parsed from the table. Both
// end in RunSteps.
void GameApplication::RunBinding(const char* text, bool press)
{
    if (text)
        RunSteps(Binding::Make(text, &CommandOf), press);
}

void GameApplication::RunBound(NFBINDINGS table, int index, bool press)
{
    // Held while it runs: a step may bind the key anew.
    if (const std::shared_ptr<const Binding> binding = m_bindings->Find(table, index))
        RunSteps(*binding, press);
}

// Takes the steps in order. State steps act on press and release, the others on press only, so
// releasing a key bound to a plain command does nothing.
void GameApplication::RunSteps(const Binding& binding, bool press)
{
    NfConsole* console = m_main->GetConsole();
    // A binding's lines run as the system's own (restricted flag clear);
    // the command they name still knows they came from a key.
    auto run = [&](const std::string& line) {
        const size_t start = line.find_first_not_of(' ');
        const size_t end = start == std::string::npos ? start : line.find_first_of(" =", start);
        // The word ends at a blank or an equals sign: "MouseView=true" leaves "MouseView". With
        // neither, the count runs past the end and substr takes the whole rest.
        m_bindingWord = start == std::string::npos ? std::string() : line.substr(start, end - start);
        // The former flag is put back afterwards instead of a fixed value, because a binding may
        // run while a restricted line is being handled.
        const bool restricted = console->IsRestricted();
        console->SetRestriction(false);
        console->Execute("%s", line.c_str());
        console->SetRestriction(restricted);
        // Cleared even if no handler looked at it, so that a later line isn't taken for the
        // binding's.
        m_bindingWord.clear();
    };
    // A state part the game resolved goes straight to its handler, as the
    // console would hand it on: one argument, from the user.
    auto give = [&](unsigned command, int state) {
        // The string owns the writable characters argv points to, so it must outlive the Run call.
        std::string argument = std::to_string(state);
        char* argv[] = {argument.data()};
        const bool restricted = console->IsRestricted();
        console->SetRestriction(false);
        m_bindingWord.clear();
        Commands().Run(*this, command, 1, argv, true);
        console->SetRestriction(restricted);
        m_bindingWord.clear();
    };
    for (const Binding::Step& step : binding.steps) {
        if (step.kind == Binding::Step::KIND::State) {
            // A release sends 0 whatever the press value is: a step with press 1 sends 1, then 0.
            const int state = press ? step.press : 0;
            // Without a command id the state is appended to the text, and the console finds the
            // command by its word.
            if (step.command)
                give(step.command, state);
            else
                run(step.text + " " + std::to_string(state));
        } else if (press) {
            run(step.text);
        }
    }
}
