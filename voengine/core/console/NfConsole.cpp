#include "voengine/core/console/NfConsole.h"

#include "ek/render/image/GtFont.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"
#include "kivpack/KpFile.h"
#include "platform/sys/Path.h"
#include "platform/sys/PlainPath.h"
#include "voengine/core/console/NfConfig.h"
#include "voengine/core/console/NfConfigString.h"
#include "voengine/core/console/NfConsoleCommand.h"
#include "voengine/core/console/NfConsoleLine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/console/NfParse.h"
#include "voengine/core/console/NfText.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

enum BuiltIn : unsigned {
    kSet = 1,
    kSets = 2,
    kExec = 3,
    kLog = 4,
    kConsole = 5,
    kChangeFont = 6,
};

// Batch files that run batch files: deeper than this is a loop.
constexpr int kMaxExecDepth = 16;

// Calls shown(c) for each character of text the font draws: the colour
// codes (0x01-0x08, and 0xA4 with the byte after it) show nothing.
template <typename Shown>
void ForEachShown(const char* text, Shown shown)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p >= 0x01 && *p <= 0x08)
            continue;
        if (*p == 0xA4) {
            if (!p[1])
                break;
            ++p;
            continue;
        }
        shown(*p);
    }
}

// Width of a text as the font draws it, at any length (GtFont's own measure
// stops at 255 characters).
int TextWidth(const GtFont* font, const char* text)
{
    int width = 0;
    ForEachShown(text, [&](unsigned char c) {
        const GtFontChar* g = font->GetChar(c);
        width += g ? g->width + font->GetHSpace() : font->GetHSpace() + 4;
    });
    return width;
}

// Two names of one file on disk (links and ".." taken out).
bool IsSameFile(const char* a, const char* b)
{
    const std::string first = pl::CanonicalPath(a);
    return !first.empty() && first == pl::CanonicalPath(b);
}

} // namespace

NfConsole::NfConsole()
{
    for (char*& line : m_history)
        line = new char[kLineSize]();
    m_input = new char[kLineSize]();
    AddCommand("set", this, kSet, false);
    AddCommand("sets", this, kSets, false);
    AddCommand("exec", this, kExec, false);
    AddCommand("log", this, kLog, false);
    AddCommand("console", this, kConsole, false);
    AddCommand("console_changefont", this, kChangeFont, false);
    Output("Console initialized...\n");
}

NfConsole::~NfConsole()
{
    Close();
    while (m_variables) {
        NfConsoleVariable* next = m_variables->m_next;
        delete m_variables;
        m_variables = next;
    }
    while (m_commands) {
        NfConsoleCommand* next = m_commands->m_next;
        delete m_commands;
        m_commands = next;
    }
    for (char*& line : m_history)
        delete[] line;
    delete[] m_input;
    delete[] m_logPath;
}

bool NfConsole::Open(GtTextureBank* bank, const char* fontFile, const char* backgroundTexture)
{
    Close();
    m_font = new GtFont(bank, "Graphics\\Fonts");
    if (fontFile)
        m_font->Load(fontFile);
    if (backgroundTexture) {
        // The picture is named by its path in the data root, without ".gti".
        m_backgroundGroup = new GtTextureGroup(bank);
        m_backgroundGroup->AddSearchPath(".");
        m_background = m_backgroundGroup->AddTexture(backgroundTexture, false, false);
    }
    // The tallest glyph of the whole character set sets the line pitch.
    char every[256];
    for (int i = 1; i < 256; ++i)
        every[i - 1] = char(i);
    every[255] = 0;
    m_lineHeight = m_font->GetStringHeight("%s", every);
    m_shown = false;
    m_offset = 1024.0f;
    return true;
}

void NfConsole::OpenMirror(std::FILE* terminal)
{
    m_mirror = terminal;
    m_mirrorLine.clear();
}

void NfConsole::Close()
{
    if (m_mirror && !m_mirrorLine.empty()) {
        std::fputs((m_mirrorLine + "\n").c_str(), m_mirror);
        std::fflush(m_mirror);
    }
    m_mirror = nullptr;
    m_mirrorLine.clear();
    ClearSuggestion();
    delete m_backgroundGroup; // with its reference
    m_backgroundGroup = nullptr;
    m_background = nullptr;
    delete m_font;
    m_font = nullptr;
}

bool NfConsole::ChangeFont(const char* path)
{
    if (!m_font || !path)
        return false;
    return m_font->Load(path) != 0;
}

template <class Entry> void NfConsole::LinkSorted(Entry*& head, Entry* entry)
{
    Entry* after = nullptr;
    for (Entry* e = head; e && nftext::CompareNoCase(e->m_name, entry->m_name) < 0; e = e->m_next)
        after = e;
    entry->m_prev = after;
    entry->m_next = after ? after->m_next : head;
    if (entry->m_next)
        entry->m_next->m_prev = entry;
    if (after)
        after->m_next = entry;
    else
        head = entry;
}

template <class Entry> void NfConsole::Unlink(Entry*& head, Entry* entry)
{
    if (entry->m_prev)
        entry->m_prev->m_next = entry->m_next;
    else
        head = entry->m_next;
    if (entry->m_next)
        entry->m_next->m_prev = entry->m_prev;
}

NfConsoleCommand* NfConsole::FindCommand(const char* name) const
{
    for (NfConsoleCommand* c = m_commands; c; c = c->m_next)
        if (pl::EqualNoCase(c->m_name, name))
            return c;
    return nullptr;
}

bool NfConsole::AddCommand(const char* name, NfConsoleCallback* owner, unsigned id, bool hidden)
{
    if (!name || FindCommand(name))
        return false;
    LinkSorted(m_commands, new NfConsoleCommand(this, name, owner, id, hidden));
    return true;
}

void NfConsole::DelCommand(const char* name)
{
    NfConsoleCommand* c = name ? FindCommand(name) : nullptr;
    if (!c)
        return;
    Unlink(m_commands, c);
    delete c;
}

NfConsoleVariable* NfConsole::GetVariable(const char* name)
{
    if (!name)
        return nullptr;
    for (NfConsoleVariable* v = m_variables; v; v = v->m_next)
        if (pl::EqualNoCase(v->m_name, name))
            return v;
    return nullptr;
}

bool NfConsole::AddVariable(const char* name, NFVARTYPE type, NfConsoleCallback* owner, unsigned id,
                            NFVARFLAGS flags)
{
    const bool hidden = (flags & NFVAR_HIDDEN) != 0;
    const bool save = (flags & NFVAR_SAVED) != 0;
    if (!name)
        return false;
    if (NfConsoleVariable* existing = GetVariable(name)) {
        if (save)
            existing->m_save = true;
        return false;
    }
    LinkSorted(m_variables, new NfConsoleVariable(this, name, type, owner, id, hidden, save));
    return true;
}

void NfConsole::DelVariable(const char* name)
{
    NfConsoleVariable* v = GetVariable(name);
    if (!v)
        return;
    Unlink(m_variables, v);
    delete v;
}

int NfConsole::GetValueVariable(const char* name)
{
    NfConsoleVariable* v = GetVariable(name);
    if (!v)
        return 0;
    switch (v->m_type) {
    case NFVAR_INTEGER:
    case NFVAR_BOOLEAN:
        return v->m_int;
    case NFVAR_STRING:
        return nfparse::Atoi(v->m_string);
    }
    return 0;
}

bool NfConsole::GetBooleanVariable(const char* name)
{
    NfConsoleVariable* v = GetVariable(name);
    if (!v)
        return false;
    switch (v->m_type) {
    case NFVAR_INTEGER:
    case NFVAR_BOOLEAN:
        return v->m_int != 0;
    case NFVAR_STRING:
        return Str2Bool(v->m_string);
    }
    return false;
}

const char* NfConsole::ValueText(NfConsoleVariable* v, char* buffer)
{
    switch (v->m_type) {
    case NFVAR_INTEGER:
        snprintf(buffer, 16, "%d", v->m_int);
        return buffer;
    case NFVAR_BOOLEAN:
        return v->m_int ? "true" : "false";
    case NFVAR_STRING:
        return v->m_string;
    }
    return "";
}

const char* NfConsole::GetStringVariable(const char* name)
{
    NfConsoleVariable* v = GetVariable(name);
    return v ? ValueText(v, m_intText) : nullptr;
}

const char* NfConsole::GetVariableByPrefix(const char* prefix, NfConsoleVariable** cursor)
{
    if (!cursor)
        return nullptr;
    if (!prefix)
        prefix = "";
    for (NfConsoleVariable* v = *cursor ? (*cursor)->m_next : m_variables; v; v = v->m_next)
        if (nftext::StartsWithNoCase(v->m_name, prefix)) {
            *cursor = v;
            return ValueText(v, m_prefixText);
        }
    *cursor = nullptr;
    return nullptr;
}

const char* NfConsole::FindVariable(const char* prefix, const char* after)
{
    if (!prefix)
        prefix = "";
    NfConsoleVariable* from = m_variables;
    if (after)
        for (NfConsoleVariable* v = m_variables; v; v = v->m_next)
            if (!v->m_hidden && pl::EqualNoCase(v->m_name, after)) {
                from = v->m_next;
                break;
            }
    for (NfConsoleVariable* v = from; v; v = v->m_next)
        if (!v->m_hidden && nftext::StartsWithNoCase(v->m_name, prefix))
            return v->m_name;
    return nullptr;
}

bool NfConsole::SetVariable(const char* name, const char* text)
{
    NfConsoleVariable* v = GetVariable(name);
    return v ? v->Set(text, m_restricted) : false;
}

bool NfConsole::ShowVariable(const char* name)
{
    if (!name) {
        for (NfConsoleVariable* v = m_variables; v; v = v->m_next)
            v->Show();
        return true;
    }
    NfConsoleVariable* v = GetVariable(name);
    if (!v)
        return false;
    v->Show();
    return true;
}

void NfConsole::Execute(const char* format, ...)
{
    char line[kLineSize + 1];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    if (n > NfConsoleLine::kMaxLine) {
        Output("\001Error, line too long (%d characters).\007\n", n);
        return;
    }
    RunLine(line);
}

void NfConsole::RunLine(const char* line)
{
    NfConsoleLine parsed;
    switch (parsed.Parse(line)) {
    case NfConsoleLine::kNothing:
        return;
    case NfConsoleLine::kTooManyArguments:
        Output("\001Error, too many arguments (%s).\007\n", parsed.GetWord());
        return;
    case NfConsoleLine::kCommand:
        break;
    }
    if (NfConsoleCommand* command = FindCommand(parsed.GetWord()))
        command->Execute(parsed.GetArgc(), parsed.GetArgv(), m_restricted);
    else
        Output("Error, no such command (%s).\n", parsed.GetWord());
}

bool NfConsole::Read(const char* path)
{
    if (!path)
        return false;
    NfMain* main = NfMain::Get();
    KpFile file(path, main ? main->GetPackageList() : nullptr);
    if (!file.IsValid())
        return false;
    if (m_execDepth >= kMaxExecDepth) {
        Output("\001Error, batch files nested too deeply (%s).\007\n", path);
        return true;
    }
    // Every line run would append to the file being read: it would never end.
    if (m_logPath && IsSameFile(path, m_logPath)) {
        Output("\001Error, %s is the log file being written and is not run.\007\n", path);
        return true;
    }
    ++m_execDepth;
    std::string line;
    bool tooLong = false;
    int number = 0;
    while (nftext::ReadLine(file, &line, size_t(NfConsoleLine::kMaxLine) + 1, &tooLong)) {
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        if (tooLong || line.size() > size_t(NfConsoleLine::kMaxLine)) {
            Output("\001Error, %s(%d): line too long, skipped.\007\n", path, number);
            continue;
        }
        if (line.empty())
            continue;
        m_restricted = true;
        RunLine(line.c_str());
        m_restricted = false;
    }
    --m_execDepth;
    return true;
}

void NfConsole::Output(const char* format, ...)
{
    char text[kLineSize];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return;
    LogText(text);
    OutputText(text);
    m_redraw = true;
    if (m_mirror)
        MirrorText(text);
    if (m_listener)
        m_listener(text, m_listenerUser);
}

void NfConsole::MirrorText(const char* text)
{
    // Whole lines only: whatever else writes to the terminal never lands in
    // the middle of one. The colour codes mean nothing on a terminal.
    ForEachShown(text, [this](unsigned char c) { m_mirrorLine += char(c); });
    const size_t end = m_mirrorLine.rfind('\n');
    if (end != std::string::npos) {
        std::fwrite(m_mirrorLine.data(), 1, end + 1, m_mirror);
        std::fflush(m_mirror);
        m_mirrorLine.erase(0, end + 1);
    }
    // A line that never ends is cut where a history line would be.
    if (m_mirrorLine.size() >= size_t(kLineSize)) {
        std::fputs((m_mirrorLine + "\n").c_str(), m_mirror);
        std::fflush(m_mirror);
        m_mirrorLine.clear();
    }
}

void NfConsole::LogText(const char* text)
{
    if (!m_logPath)
        return;
    // Opened and closed for every text, so the log is complete whenever the
    // program stops.
    if (FILE* f = pl::FOpen(m_logPath, "ab")) {
        fputs(text, f);
        fclose(f);
    }
}

void NfConsole::OutputText(const char* text)
{
    char* open = m_history[kHistoryLines - 1];
    size_t length = std::strlen(open);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        switch (*p) {
        case '\n': {
            char* oldest = m_history[0];
            std::memmove(m_history, m_history + 1, sizeof(char*) * (kHistoryLines - 1));
            oldest[0] = 0;
            m_history[kHistoryLines - 1] = open = oldest;
            length = 0;
            break;
        }
        case '\r':
            open[0] = 0;
            length = 0;
            break;
        case '\b':
            if (length)
                open[--length] = 0;
            break;
        default:
            if (length < size_t(kLineSize - 1)) {
                open[length++] = char(*p);
                open[length] = 0;
            }
            break;
        }
    }
}

const char* NfConsole::GetHistoryLine(int n) const
{
    return n >= 0 && n < kHistoryLines ? m_history[n] : "";
}

bool NfConsole::Log(const char* path)
{
    delete[] m_logPath;
    m_logPath = nullptr;
    if (!path)
        return false;
    m_logPath = nftext::CopyText(path);
    if (FILE* f = pl::FOpen(m_logPath, "wb")) {
        fputs("\n", f);
        fclose(f);
    }
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char clock[16], date[16];
    strftime(clock, sizeof clock, "%H:%M:%S", &local);
    strftime(date, sizeof date, "%m/%d/%y", &local);
    Output("Logging enabled (%s %s)\n", clock, date);
    return true;
}

void NfConsole::Activate(float heightFraction)
{
    m_height = heightFraction;
    m_shown = true;
}

void NfConsole::Hide()
{
    m_shown = false;
    NfMain* main = NfMain::Get();
    if (GtScreen* screen = main ? main->GetScreen() : nullptr)
        m_offset = m_height * float(screen->height);
}

void NfConsole::Input(const char* format, ...)
{
    if (!m_shown)
        return;
    char text[kLineSize];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return;
    InputText(text);
}

void NfConsole::Input(int key, bool)
{
    if (key == 41)
        Deactivate();
}

void NfConsole::ClearSuggestion()
{
    delete[] m_suggestion;
    m_suggestion = nullptr;
    m_suggestionPending = false;
}

void NfConsole::TakeSuggestion()
{
    if (m_suggestionPending && m_suggestion) {
        const size_t have = std::strlen(m_input);
        snprintf(m_input + have, size_t(kLineSize) - have, "%s", m_suggestion);
    }
    ClearSuggestion();
}

void NfConsole::CompleteTab()
{
    int count = 0;
    NfConsoleCommand* only = nullptr;
    for (NfConsoleCommand* c = m_commands; c; c = c->m_next)
        if (!c->m_hidden && nftext::StartsWithNoCase(c->m_name, m_input)) {
            ++count;
            only = c;
        }
    if (count == 0)
        return;
    if (count == 1) {
        ClearSuggestion();
        snprintf(m_input, kLineSize, "%s ", only->m_name);
        return;
    }
    const size_t typed = std::strlen(m_input);
    for (NfConsoleCommand* c = m_commands; c; c = c->m_next) {
        if (c->m_hidden || !nftext::StartsWithNoCase(c->m_name, m_input))
            continue;
        const char* rest = c->m_name + typed;
        if (m_suggestionPending && nftext::CompareNoCase(rest, m_suggestion) <= 0)
            continue;
        const std::string suggestion = std::string(rest) + " ";
        ClearSuggestion();
        m_suggestion = nftext::CopyText(suggestion.c_str());
        m_suggestionPending = true;
        return;
    }
}

void NfConsole::InputText(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        size_t length = std::strlen(m_input);
        switch (*p) {
        case 8:
            TakeSuggestion();
            length = std::strlen(m_input);
            if (length)
                m_input[length - 1] = 0;
            break;
        case 9:
            CompleteTab();
            break;
        case 13: {
            TakeSuggestion();
            if (!m_input[0])
                break;
            const char* start = m_input;
            while (*start == ' ')
                ++start;
            const std::string line = start;
            m_input[0] = 0;
            if (!line.empty()) {
                Output("> %s\n", line.c_str());
                m_restricted = true;
                RunLine(line.c_str());
                m_restricted = false;
            }
            break;
        }
        case 27:
            if (m_suggestionPending)
                ClearSuggestion();
            else
                m_input[0] = 0;
            break;
        default:
            TakeSuggestion();
            length = std::strlen(m_input);
            if (length < size_t(kLineSize - 1)) {
                m_input[length] = char(*p);
                m_input[length + 1] = 0;
            }
            break;
        }
    }
    m_redraw = true;
}

bool NfConsole::Save(const char* path)
{
    NfConfig config(path, true);
    while (NfConfigString* line = config.FindString("%s", "sets"))
        config.DelString(line);
    char buffer[16];
    char quoted[2 * kLineSize];
    for (NfConsoleVariable* v = m_variables; v; v = v->m_next) {
        if (!v->m_save)
            continue;
        const std::string key = std::string("sets ") + v->m_name;
        NfConsoleLine::Quote(ValueText(v, buffer), quoted, int(sizeof quoted));
        config.ReplaceString(key.c_str(), "%s %s", key.c_str(), quoted);
    }
    return config.Save();
}

bool NfConsole::ConsoleCommand(unsigned id, int argc, char** argv, bool restricted)
{
    switch (id) {
    case kSet:
    case kSets: {
        const char* usage = id == kSet ? "Usage: set [variable] [value]\n" : "Usage: sets [variable] [value]\n";
        if (argc == 2) {
            if (!GetVariable(argv[0]))
                AddVariable(argv[0], NFVAR_STRING, nullptr, 0, id == kSets ? NFVAR_SAVED : NFVAR_PLAIN);
            SetVariable(argv[0], argv[1]);
        } else if (argc == 1) {
            if (!ShowVariable(argv[0]))
                Output("Error: No such variable (%s).\n", argv[0]);
        } else {
            ShowVariable(nullptr);
            Output("%s", usage);
        }
        return true;
    }
    case kExec:
        if (argc == 1)
            Read(argv[0]);
        else
            Output("Usage: \003exec\007 <batchfile>\n");
        return true;
    case kLog:
        if (argc == 1 && restricted && !pl::IsPlainRelativePath(argv[0])) {
            Output("\001Error, a log file from a batch file is a plain name below the data root (%s).\007\n",
                   argv[0]);
            return true;
        }
        Log(argc == 1 ? argv[0] : nullptr);
        return true;
    case kConsole:
        if (argc == 1 && IsBoolean(argv[0])) {
            if (Str2Bool(argv[0]))
                Activate(0.9f);
            else
                Deactivate();
        }
        return true;
    case kChangeFont:
        if (argc == 1) {
            char path[kLineSize];
            snprintf(path, sizeof path, "%s\\%s.fnt", "Graphics\\Fonts", argv[0]);
            if (!ChangeFont(path))
                Output("Error: Unable to load font (%s).\n", argv[0]);
        } else {
            Output("Usage: console_changefont [font name]\n");
        }
        return true;
    default:
        return false;
    }
}

void NfConsole::Render(GtScreen* screen)
{
    if (!m_font || !screen)
        return;
    m_font->SetScreen(screen);
    const float h = m_height * float(screen->height);
    int lines = m_lineHeight > 0 ? int(h) / m_lineHeight - 1 : 0;
    if (lines < 0)
        lines = 0;
    if (lines > kHistoryLines)
        lines = kHistoryLines;

    if (m_offset < 1.0f)
        m_offset = 0.0f;
    if (m_offset > h - 1.0f) {
        m_offset = h;
        if (!m_shown)
            return;
    }
    const int offset = int(m_offset);

    if (GtTexture* picture = GtTextureReference::GetTexture(m_background)) {
        screen->BlitStretch(picture, 0.0f, -m_offset, float(screen->width), h);
    } else {
        const int alpha = 127 - offset > 0 ? 127 - offset : 0;
        screen->Fill(EkColorInt(uint32_t(alpha) << 24), 0.0f, -m_offset, float(screen->width), h, GT_ALPHA_BLEND);
    }

    for (int i = 0; i < lines; ++i)
        m_font->Print(0, i * m_lineHeight - offset, m_history[kHistoryLines - lines + i]);

    const int y = lines * m_lineHeight - offset;
    std::string prompt = std::string("> ") + m_input;
    m_font->SetColor(EkColorInt(0xFFCCFF00u));
    m_font->Print(0, y, prompt.c_str());
    int x = TextWidth(m_font, prompt.c_str());
    if (m_suggestionPending && m_suggestion) {
        m_font->SetColor(EkColorInt(0xFFFF0000u));
        m_font->Print(x, y, m_suggestion);
        x += TextWidth(m_font, m_suggestion);
    }

    m_blink += 0.1f;
    const GtFontChar* blank = m_font->GetChar(' ');
    const float w = blank ? float(blank->width) : 4.0f;
    const float ch = blank ? float(blank->height) : 4.0f;
    const int cursorAlpha = std::abs(int(std::sin(m_blink) * 255.0f));
    screen->Fill(EkColorInt((uint32_t(cursorAlpha) << 24) | 0xFFFFFFu), float(x), float(y), w, ch, GT_ALPHA_BLEND);
    m_font->SetColor(EkColorInt(0xFFFFFFFFu));

    if (m_shown && m_offset > 0.0f)
        m_offset *= 0.5f;
    else if (!m_shown && m_offset < h)
        m_offset += (h - m_offset) * 0.5f;
    m_redraw = false;
}
