/*
 * Runs text lines as commands and keeps the commands and variables those lines work on. Execute,
 * RunTyped and Read all end in RunLine, which parses a line, finds its command by name and passes
 * on the arguments with the current restriction. The console registers its own commands with
 * itself as owner, and ConsoleCommand sends their ids through the table in Commands to the Run
 * methods. Whatever is printed goes through Output to the log, the view and the listener, in that
 * order. Both lists are kept sorted by name, which Save relies on.
 */
#include "voengine/core/console/NfConsole.h"

#include "ek/render/device/GtScreen.h"
#include "kivpack/KpFile.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"
#include "platform/sys/PlainPath.h"
#include "voengine/core/console/NfConfig.h"
#include "voengine/core/console/NfCommandTable.h"
#include "voengine/core/console/NfConfigString.h"
#include "voengine/core/console/NfConsoleCommand.h"
#include "voengine/core/console/NfConsoleLine.h"
#include "voengine/core/console/NfCoreHost.h"
#include "voengine/core/console/NfParse.h"
#include "voengine/core/console/NfText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Each id joins a command name to its handler through a row in Commands.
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

// Two names of one file on disk (links and ".." taken out).
bool IsSameFile(const char* a, const char* b)
{
    // An empty result counts as no match, so two paths that both fail to resolve are not taken for
    // the same file.
    const std::string first = pl::CanonicalPath(a);
    return !first.empty() && first == pl::CanonicalPath(b);
}

// What a batch file may log into: a file not there yet, or an old log
// (a ".log" file in a "logs" folder). Anything else that exists (a roster,
// "user.ini", a package) would be emptied.
constexpr const char* kLogExtension = ".log";
constexpr const char* kLogFolder = "logs";

bool MayLogInto(const char* path)
{
    if (!pl::FileExists(path))
        return true;
    std::string dir, ext;
    // For "data/logs/run.log" the folder part is "data/logs/", and what is left after the last
    // separator is "logs", so the file is accepted. An existing "run.log" without a folder is
    // refused.
    pl::SplitPath(path, nullptr, &dir, nullptr, &ext);
    if (!pl::EqualNoCase(ext.c_str(), kLogExtension) || dir.empty())
        return false;
    dir.pop_back(); // its separator
    const size_t cut = dir.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? dir : dir.substr(cut + 1);
    return pl::EqualNoCase(folder.c_str(), kLogFolder);
}

} // namespace

// The view is made before the body runs, because Output prints to it without a check.
NfConsole::NfConsole() : m_view(new NfConsoleView(*this))
{
    Commands().Register(*this, *this);
    Output("Console initialized...\n");
}

NfConsole::~NfConsole()
{
    Close();
    while (m_variables) {
        // The link is read before the entry that holds it is deleted.
        NfConsoleVariable* next = m_variables->m_next;
        delete m_variables;
        m_variables = next;
    }
    while (m_commands) {
        NfConsoleCommand* next = m_commands->m_next;
        delete m_commands;
        m_commands = next;
    }
}

const NfCommandTable<NfConsole>& NfConsole::Commands()
{
    // Rows and table are built once, on the first call, and shared by all consoles.
    static const NfCommandTable<NfConsole>::Row rows[] = {
        {"set", kSet, NFCMD_PLAIN, &NfConsole::RunSet},
        {"sets", kSets, NFCMD_PLAIN, &NfConsole::RunSets},
        // A batch file may hold any line, those that end the game too.
        {"exec", kExec, NFCMD_ENDS_GAME, &NfConsole::RunExec},
        {"log", kLog, NFCMD_PLAIN, &NfConsole::RunLog},
        {"console", kConsole, NFCMD_PLAIN, &NfConsole::RunConsole},
        {"console_changefont", kChangeFont, NFCMD_PLAIN, &NfConsole::RunChangeFont},
    };
    static const NfCommandTable<NfConsole> table(rows);
    return table;
}

// Expects a sorted list and puts the entry behind the last name that sorts before it. Adding "log"
// to "exec", "set" stops at "set" with after on "exec", so the entry goes between them. Names must
// be checked for duplicates beforehand, as nothing here refuses one.
template <class Entry> void NfConsole::LinkSorted(Entry*& head, Entry* entry)
{
    Entry* after = nullptr;
    for (Entry* e = head; e && nftext::CompareNoCase(e->m_name, entry->m_name) < 0; e = e->m_next)
        after = e;
    // A null after means the entry sorts first and becomes the new head.
    entry->m_prev = after;
    entry->m_next = after ? after->m_next : head;
    if (entry->m_next)
        entry->m_next->m_prev = entry;
    if (after)
        after->m_next = entry;
    else
        head = entry;
}

// Only the neighbours and the head are changed: the entry keeps its own links and still has to be
// deleted by the caller.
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

bool NfConsole::EndsGame(const char* line) const
{
    NfConsoleLine parsed;
    // The line is parsed but not run. One with too many arguments gives false, in keeping with
    // RunLine, which refuses to run it.
    if (!line || parsed.Parse(line) != NfConsoleLine::kCommand)
        return false;
    const NfConsoleCommand* command = FindCommand(parsed.GetWord());
    return command && command->EndsGame();
}

bool NfConsole::AddCommand(const char* name, NfConsoleCallback* owner, unsigned id, NFCMDFLAGS flags)
{
    // The first registration of a name stays, letter case aside. The list owns the new command
    // until DelCommand or the destructor deletes it.
    if (!name || FindCommand(name))
        return false;
    LinkSorted(m_commands, new NfConsoleCommand(this, name, owner, id, flags));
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
    if (!name)
        return false;
    // The variable already there keeps its type, value, owner and id. Only the saved flag can be
    // added, and the result is false even then.
    if (NfConsoleVariable* existing = GetVariable(name)) {
        if (flags & NFVAR_SAVED)
            existing->m_flags = existing->m_flags | NFVAR_SAVED;
        return false;
    }
    LinkSorted(m_variables, new NfConsoleVariable(this, name, type, owner, id, flags));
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
    // Integers and booleans share m_int, while a string is converted anew on each call. A result
    // of 0 can therefore also mean that the variable is missing.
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

// The buffer needs 16 bytes, enough for the longest integer, "-2147483648", with its terminator.
// It is used for integers alone: a boolean gives a literal and a string variable its own text, so
// callers must use the returned pointer and not the buffer.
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
    // The search goes on from the link of the variable in *cursor, so that variable must not be
    // deleted between two calls.
    for (NfConsoleVariable* v = *cursor ? (*cursor)->m_next : m_variables; v; v = v->m_next)
        if (nftext::StartsWithNoCase(v->m_name, prefix)) {
            *cursor = v;
            // A buffer apart from the one in GetStringVariable, so looking up another variable
            // during the walk leaves the current text intact.
            return ValueText(v, m_prefixText);
        }
    *cursor = nullptr;
    return nullptr;
}

const char* NfConsole::FindVariable(const char* prefix, const char* after)
{
    if (!prefix)
        prefix = "";
    // An unknown or hidden `after` leaves the start at the head of the list. If it names the last
    // variable, from becomes null and so does the result.
    NfConsoleVariable* from = m_variables;
    if (after)
        for (NfConsoleVariable* v = m_variables; v; v = v->m_next)
            if (!v->IsHidden() && pl::EqualNoCase(v->m_name, after)) {
                from = v->m_next;
                break;
            }
    for (NfConsoleVariable* v = from; v; v = v->m_next)
        if (!v->IsHidden() && nftext::StartsWithNoCase(v->m_name, prefix))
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
    // The return value is the full length even when the text was cut to fit, so an overlong line
    // is noticed and refused, not run in part.
    const int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    if (n > NfConsoleLine::kMaxLine) {
        Output("\001Error, line too long (%d characters).\007\n", n);
        return;
    }
    // Runs under the restriction in force at the moment, unlike RunTyped and Read, which switch it
    // on for each line.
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
    // Only commands are looked up here, so the bare name of a variable is an error: its value is
    // reached through set or sets.
    if (NfConsoleCommand* command = FindCommand(parsed.GetWord()))
        command->Execute(parsed.GetArgc(), parsed.GetArgv(), m_restricted);
    else
        Output("Error, no such command (%s).\n", parsed.GetWord());
}

bool NfConsole::Read(const char* path)
{
    if (!path)
        return false;
    const NfCoreHost* host = NfCoreHost::Current();
    KpFile file(path, host ? host->GetPackageList() : nullptr);
    if (!file.IsValid())
        return false;
    // Tested after opening, so false keeps meaning that the file could not be opened, while a
    // refused file is reported and gives true. The depth starts at 0: sixteen files may be open
    // inside one another and the seventeenth is refused.
    if (m_execDepth >= kMaxExecDepth) {
        Output("\001Error, batch files nested too deeply (%s).\007\n", path);
        return true;
    }
    // Every line run would append to the file being read: it would never end.
    if (m_logPath && IsSameFile(path, m_logPath.get())) {
        Output("\001Error, %s is the log file being written and is not run.\007\n", path);
        return true;
    }
    // Counted up only after the last early return, so each increase is matched by the decrease at
    // the end.
    ++m_execDepth;
    std::string line;
    bool tooLong = false;
    int number = 0;
    // The limit is one character above kMaxLine, which leaves room for a carriage return that is
    // trimmed before the length is tested.
    while (nftext::ReadLine(file, &line, size_t(NfConsoleLine::kMaxLine) + 1, &tooLong)) {
        // Empty and skipped lines count too, so the number in the message is the line's place in
        // the file.
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        if (tooLong || line.size() > size_t(NfConsoleLine::kMaxLine)) {
            Output("\001Error, %s(%d): line too long, skipped.\007\n", path, number);
            continue;
        }
        if (!line.empty())
            RunRestricted(line.c_str());
    }
    --m_execDepth;
    return true;
}

void NfConsole::RunRestricted(const char* line)
{
    m_restricted = true;
    RunLine(line);
    m_restricted = false;
}

void NfConsole::RunTyped(const char* line)
{
    // The line is passed as an argument and not as the format, so a percent sign typed by the user
    // is printed as it is.
    Output("> %s\n", line);
    RunRestricted(line);
}

void NfConsole::Output(const char* format, ...)
{
    char text[kLineSize];
    va_list args;
    va_start(args, format);
    // Text longer than the buffer is cut and still printed, where Execute would refuse it.
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return;
    LogText(text);
    m_view->Print(text);
    if (m_listener)
        m_listener(text, m_listenerUser);
}

void NfConsole::LogText(const char* text)
{
    if (!m_logPath)
        return;
    // Opened and closed for every text, so the log is complete whenever the
    // program stops.
    if (FILE* f = pl::FOpen(m_logPath.get(), "ab")) {
        fputs(text, f);
        fclose(f);
    }
}

bool NfConsole::Log(const char* path)
{
    // Dropped first, so a null path simply ends logging.
    m_logPath.reset();
    if (!path)
        return false;
    m_logPath.reset(nftext::CopyText(path));
    if (FILE* f = pl::FOpen(m_logPath.get(), "wb")) {
        fputs("\n", f);
        fclose(f);
    }
    // The path is already set at this point, so the message below goes into the new log as well.
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char clock[16], date[16];
    strftime(clock, sizeof clock, "%H:%M:%S", &local);
    strftime(date, sizeof date, "%m/%d/%y", &local);
    Output("Logging enabled (%s %s)\n", clock, date);
    return true;
}

void NfConsole::Hide()
{
    const NfCoreHost* host = NfCoreHost::Current();
    m_view->Hide(host ? host->GetScreen() : nullptr);
}

void NfConsole::Input(const char* format, ...)
{
    if (!m_view->IsShown())
        return;
    char text[kLineSize];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return;
    m_view->Type(text);
}

void NfConsole::Input(int key, bool)
{
    if (key == 41)
        Deactivate();
}

bool NfConsole::Save(const char* path)
{
    NfConfig config(path, true);
    // Each pass deletes the first match until none is left, so a variable that is gone or no
    // longer saved leaves no old line behind.
    while (NfConfigString* line = config.FindString("%s", "sets"))
        config.DelString(line);
    // A local buffer, so text returned earlier by GetStringVariable outlasts a save.
    char buffer[16];
    char quoted[2 * kLineSize];
    for (NfConsoleVariable* v = m_variables; v; v = v->m_next) {
        if (!v->IsSaved())
            continue;
        const std::string key = std::string("sets ") + v->m_name;
        NfConsoleLine::Quote(ValueText(v, buffer), quoted, int(sizeof quoted));
        // The key is matched as a prefix, so order matters. The old lines are gone and a shorter
        // name sorts before a longer one that begins with it: "sets fov" is added before "sets
        // fov_max" exists and cannot overwrite it. In the opposite order the shorter key would
        // replace the longer one's line.
        config.ReplaceString(key.c_str(), "%s %s", key.c_str(), quoted);
    }
    // Written here and not left to the destructor, which could not report a failure.
    return config.Save();
}

bool NfConsole::ConsoleCommand(unsigned id, int argc, char** argv, bool restricted)
{
    return Commands().Run(*this, id, argc, argv, restricted);
}

void NfConsole::SetOrShow(int argc, char** argv, NFVARFLAGS created, const char* usage)
{
    // The command word is not counted: "set fov 90" arrives with argc 2, "fov" in argv[0] and "90"
    // in argv[1].
    if (argc == 2) {
        // An unknown name becomes a string variable without an owner. If a subsystem registers the
        // same name later, AddVariable keeps this one, string type included.
        if (!GetVariable(argv[0]))
            AddVariable(argv[0], NFVAR_STRING, nullptr, 0, created);
        SetVariable(argv[0], argv[1]);
    } else if (argc == 1) {
        if (!ShowVariable(argv[0]))
            Output("Error: No such variable (%s).\n", argv[0]);
    } else {
        // No arguments, or more than two, list the variables and then print the usage.
        ShowVariable(nullptr);
        Output("%s", usage);
    }
}

void NfConsole::RunSet(int argc, char** argv, bool)
{
    SetOrShow(argc, argv, NFVAR_PLAIN, "Usage: set [variable] [value]\n");
}

void NfConsole::RunSets(int argc, char** argv, bool)
{
    SetOrShow(argc, argv, NFVAR_SAVED, "Usage: sets [variable] [value]\n");
}

void NfConsole::RunExec(int argc, char** argv, bool)
{
    if (argc == 1)
        Read(argv[0]);
    else
        Output("Usage: \003exec\007 <batchfile>\n");
}

void NfConsole::RunLog(int argc, char** argv, bool restricted)
{
    // The form of the path is tested first, so MayLogInto looks on disk only for a plain relative
    // one. Both tests must come before Log, which empties the file at once, and both are passed
    // over for unrestricted lines.
    if (argc == 1 && restricted && !pl::IsPlainRelativePath(argv[0])) {
        Output("\001Error, a log file from a batch file is a plain name below the data root (%s).\007\n", argv[0]);
        return;
    }
    if (argc == 1 && restricted && !MayLogInto(argv[0])) {
        Output("\001Error, a batch file logs only into a new file or a .log file in a logs folder (%s).\007\n",
               argv[0]);
        return;
    }
    // Any count other than one argument stops logging.
    Log(argc == 1 ? argv[0] : nullptr);
}

void NfConsole::RunConsole(int argc, char** argv, bool)
{
    // A word that is not a boolean is ignored without a message, so the console stays as it was.
    if (argc != 1 || !IsBoolean(argv[0]))
        return;
    if (Str2Bool(argv[0]))
        Activate(0.9f);
    else
        Deactivate();
}

void NfConsole::RunChangeFont(int argc, char** argv, bool)
{
    if (argc != 1) {
        Output("Usage: console_changefont [font name]\n");
        return;
    }
    char path[kLineSize];
    // The argument is a bare font name: "small" becomes "Graphics\Fonts\small.fnt".
    snprintf(path, sizeof path, "%s\\%s.fnt", "Graphics\\Fonts", argv[0]);
    if (!ChangeFont(path))
        Output("Error: Unable to load font (%s).\n", argv[0]);
}
