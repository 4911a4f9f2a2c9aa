/*
 * Lets a game be driven and inspected by console lines. Commands either act at once (input, attack
 * events, throttle, seed, picture), print a listing of the current state, or put a line aside in
 * m_waiting. Lines put aside run only from Poll, once their time has come or their text has turned
 * up in the console output. That output reaches m_printed through the listener set in the
 * constructor, and Poll trims it again. Most listings close with an "end" line, which a "when" can
 * wait for.
 */
#include "PlayCommands.h"

#include "platform/cli/CommandLine.h"
#include "FrameShot.h"
#include "Runner.h"

#include "platform/sys/Clock.h"
#include "platform/sys/Random.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/gui/VoGui.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/scenery/placed/IaDoor.h"
#include "voengine/objects/scenery/placed/IaLightSwitch.h"

#include <algorithm>
#include <cstdlib>

namespace vorun {
namespace {

// These ids tie the table below to the switch in ConsoleCommand; a new command needs an entry in
// both.
enum : unsigned { kWhen = 1, kPlayAfter, kInput, kPrimary, kSecondary, kWindows, kMessages, kPlayShot, kThrottle, kSeed, kActors, kHealth, kPlayers, kLevel };

struct PlayCommand {
    const char* name;
    unsigned id;
    const char* usage;
};

const PlayCommand kCommands[] = {
    {"when", kWhen, "usage: when <text> <console line>\n"},
    {"after", kPlayAfter, "usage: after <milliseconds> <console line>\n"},
    {"input", kInput, "usage: input <scripted input step>\n"},
    {"primattack", kPrimary, "usage: primattack 0|1\n"},
    {"secattack", kSecondary, "usage: secattack 0|1\n"},
    {"windows", kWindows, "usage: windows\n"},
    {"messages", kMessages, "usage: messages\n"},
    {"shot", kPlayShot, "usage: shot <file.tga>\n"},
    {"throttle", kThrottle, "usage: throttle 0..255\n"},
    {"srand", kSeed, "usage: srand <seed 0..4294967295>\n"},
    {"actors", kActors, "usage: actors\n"},
    {"health", kHealth, "usage: health\n"},
    {"players", kPlayers, "usage: players\n"},
    {"level", kLevel, "usage: level\n"},
};

// The arguments from first on as one console line, each quoted again so
// that the line reads back as it was given.
std::string Rejoin(int argc, char** argv, int first)
{
    std::string line;
    for (int i = first; i < argc; ++i) {
        // Quoted arguments keep their blanks: the words say and "x y" must come back as two
        // arguments, not three, when the line is run later.
        char quoted[NfConsoleLine::kMaxLine + 1];
        NfConsoleLine::Quote(argv[i], quoted, int(sizeof quoted));
        if (!line.empty())
            line += ' ';
        // The command word stays bare: the console finds commands by it.
        line += i == first ? std::string(argv[i]) : std::string(quoted);
    }
    return line;
}

// The steps as written, with blanks between the arguments.
std::string Plain(int argc, char** argv)
{
    std::string text;
    for (int i = 0; i < argc; ++i)
        text += (i ? " " : "") + std::string(argv[i]);
    return text;
}

// Takes exactly "0" or "1"; "01" or "on" fails and leaves out untouched.
bool ReadFlag(const char* text, int* out)
{
    if (std::string(text) == "0" || std::string(text) == "1") {
        *out = text[0] - '0';
        return true;
    }
    return false;
}

} // namespace

PlayCommands::PlayCommands(NfMain* main, Runner* runner) : m_main(main), m_runner(runner)
{
    NfConsole* console = main->GetConsole();
    for (const PlayCommand& c : kCommands)
        console->AddCommand(c.name, this, c.id, NFCMD_PLAIN);
    // The listener holds a bare pointer to this object, which is why the destructor clears it
    // before anything else.
    console->SetOutputListener(&PlayCommands::Printed, this);
}

PlayCommands::~PlayCommands()
{
    if (NfConsole* console = m_main->GetConsole()) {
        console->SetOutputListener(nullptr, nullptr);
        for (const PlayCommand& c : kCommands)
            console->DelCommand(c.name);
    }
}

// Multiplying before dividing keeps the milliseconds: 2500000 ticks at 1000000 a second give 2500,
// where dividing first would give 2000.
int64_t PlayCommands::NowMs() { return pl::PerfCounter() * 1000 / pl::PerfFrequency(); }

// Collects output only while some "when" is pending, so that the text does not grow without a
// reader. Entries with an empty text are the timed ones of "after" and do not count.
void PlayCommands::Printed(const char* text, void* user)
{
    auto* self = static_cast<PlayCommands*>(user);
    if (std::none_of(self->m_waiting.begin(), self->m_waiting.end(),
                     [](const Waiting& w) { return !w.text.empty(); }))
        return;
    self->m_printed += text;
}

// Works in three steps: takes the ready entries out of m_waiting, trims m_printed to what the
// remaining ones can still match, then runs the lines taken out. Lines ready in the same call run
// in the order they were put aside.
void PlayCommands::Poll()
{
    const int64_t now = NowMs();
    std::vector<std::string> due;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        // An empty text marks a timed entry. For the others the search starts at from, so output
        // older than the "when" itself cannot set it off.
        const bool ready = it->text.empty() ? now >= it->dueMs : m_printed.find(it->text, it->from) != std::string::npos;
        if (ready) {
            due.push_back(it->line);
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    // What no pending "when" can still look at goes; a text may have begun
    // just before the end of what was printed.
    size_t keepFrom = m_printed.size();
    // The earliest position still needed by a pending text wins. If kMaxText were 100 and 500
    // characters were printed, an entry with from 450 needs 450 onward, one with from 200 only 400
    // onward, so 400 is kept. With no text pending keepFrom stays at the end and everything goes.
    for (Waiting& w : m_waiting)
        if (!w.text.empty())
            keepFrom = std::min(keepFrom, std::max(w.from, m_printed.size() > kMaxText ? m_printed.size() - kMaxText : 0));
    if (keepFrom > 0) {
        m_printed.erase(0, keepFrom);
        // Positions move with the erased front: after 400 characters go, 450 becomes 50 and 200
        // becomes 0.
        for (Waiting& w : m_waiting)
            w.from = w.from > keepFrom ? w.from - keepFrom : 0;
    }
    // Run last: a line may add waiting lines of its own.
    NfConsole* console = m_main->GetConsole();
    // The line is passed as an argument and not as the format, so a percent sign in it stays plain
    // text. What these lines print can be matched by the next Poll at the earliest.
    for (const std::string& line : due)
        console->Execute("%s", line.c_str());
}

// Bad arguments print the usage line of the command or a message of its own, and the answer is
// true in every case, even for an id that is not in the table.
bool PlayCommands::ConsoleCommand(unsigned id, int argc, char** argv, bool restricted)
{
    const PlayCommand* command = nullptr;
    for (const PlayCommand& c : kCommands)
        if (c.id == id)
            command = &c;
    if (!command)
        return true;
    int flag = 0;
    switch (id) {
    case kWhen: {
        // A text longer than kMaxText is refused because Poll may trim the output down to that
        // length, and a match could then be cut at its front.
        if (argc < 2 || std::string(argv[0]).size() > kMaxText) {
            m_main->Write("%s", command->usage);
            break;
        }
        Waiting w;
        w.text = argv[0];
        w.line = Rejoin(argc, argv, 1);
        // Counts from the end of the present output, so only what is printed after this point can
        // match.
        w.from = m_printed.size();
        m_waiting.push_back(w);
        break;
    }
    case kPlayAfter: {
        long long ms = 0;
        // The delay must lie in 0..kMaxDelayMs. Leaving w.text empty is what makes the entry a
        // timed one.
        if (argc < 2 || !cli::ParseInt(argv[0], 0, kMaxDelayMs, &ms)) {
            m_main->Write("%s", command->usage);
            break;
        }
        Waiting w;
        w.dueMs = NowMs() + ms;
        w.line = Rejoin(argc, argv, 1);
        m_waiting.push_back(w);
        break;
    }
    case kInput: {
        std::string error;
        // The step is joined with plain blanks and no quoting, since the runner's script reader
        // takes it and not the console.
        if (argc < 1 || !m_runner->Script(Plain(argc, argv).c_str(), &error))
            m_main->Write("input: %s\n", argc < 1 ? "no step" : error.c_str());
        break;
    }
    case kPrimary:
    case kSecondary: {
        if (argc != 1 || !ReadFlag(argv[0], &flag)) {
            m_main->Write("%s", command->usage);
            break;
        }
        // Both attack commands share this path and differ only in the event type; 1 and 0 are sent
        // on as the event's value.
        NfEventInteger attack(TARGET_LOCAL_PLAYER, id == kPrimary ? EVENT_PRIMARY_ATTACK : EVENT_SECONDARY_ATTACK);
        attack.SetValue(flag);
        attack.Process(m_main);
        break;
    }
    case kWindows:
        // Walks the top windows through their sibling links and leaves out those no longer alive;
        // ListWindow goes down into each.
        for (VoWindow* w = m_main->GetFirstTopWindow(); w; w = w->GetSibblingWin())
            if (w->IsAlive())
                ListWindow(w, 0);
        m_main->Write("windows: end\n");
        break;
    case kMessages: {
        NfMission* mission = m_main->GetCurrentMission();
        // Without a mission the loop does not start and only the end line is printed, so a reader
        // waiting for that line still gets it.
        for (NfMessage* m = mission ? mission->GetHistory() : nullptr; m; m = m->GetNext())
            m_main->Write("message \"%s\"\n", m->GetMessageA());
        m_main->Write("messages: end\n");
        break;
    }
    case kPlayShot: {
        // Only the one running the program names files to write.
        if (restricted) {
            m_main->Write("shot: not allowed here\n");
            break;
        }
        if (argc != 1) {
            m_main->Write("%s", command->usage);
            break;
        }
        std::string error;
        // The window is tested first because WriteFrameShot takes it by reference; error stays
        // empty when there is none, which selects the "no window" text.
        if (m_runner->GetWindow() && WriteFrameShot(*m_runner->GetWindow(), m_main->GetScreen(), argv[0], &error))
            m_main->Write("shot: %s written\n", argv[0]);
        else
            m_main->Write("shot: cannot write %s: %s\n", argv[0], error.empty() ? "no window" : error.c_str());
        break;
    }
    case kThrottle: {
        long long value = 0;
        if (argc != 1 || !cli::ParseInt(argv[0], 0, 255, &value)) {
            m_main->Write("%s", command->usage);
            break;
        }
        NfEventInteger throttle(TARGET_LOCAL_PLAYER, EVENT_THRUST_SET);
        throttle.SetValue(int(value));
        throttle.Process(m_main);
        break;
    }
    case kSeed: {
        long long seed = 0;
        // The range is that of 32 bits without a sign, so the cast below loses nothing.
        if (argc != 1 || !cli::ParseInt(argv[0], 0, 0xFFFFFFFFll, &seed)) {
            m_main->Write("%s", command->usage);
            break;
        }
        pl::SRand(uint32_t(seed));
        break;
    }
    case kActors: {
        // Each actor of the engine with its object id (whose top byte names
        // the peer that owns it), type and name.
        NfEngine* engine = m_main->GetEngine();
        // A missing engine counts as an empty list. Missing types show as "-" and missing names as
        // an empty string, which keeps the number of fields the same.
        for (NfActor* a = engine ? engine->GetFirstActor() : nullptr; a; a = a->GetNextActor()) {
            const NfType* type = a->GetType();
            const char* name = a->Name().GetString();
            m_main->Write("actor %08x %s \"%s\"\n", a->GetUID(), type ? type->GetName() : "-", name ? name : "");
        }
        m_main->Write("actors: end\n");
        break;
    }
    case kHealth: {
        // What the host's damage left of the local player's vehicle (a
        // client hears of it from the host).
        NfServer* server = m_main->GetServer();
        // Each link of the chain may be null; any gap ends in "no vehicle".
        NfPlayer* player = server ? server->GetLocalPlayer() : nullptr;
        NfActor* actor = player ? player->GetPrimaryActor() : nullptr;
        if (argc != 0)
            m_main->Write("%s", command->usage);
        else if (!actor)
            m_main->Write("health: no vehicle\n");
        else
            m_main->Write("health %.1f\n", double(actor->GetHealth()));
        break;
    }
    case kPlayers: {
        // The score of every player this peer knows of.
        NfServer* server = m_main->GetServer();
        if (argc != 0) {
            m_main->Write("%s", command->usage);
            break;
        }
        // A null argument asks for the first player, and each player then leads to the next;
        // server is not null once the loop has a player.
        for (NfPlayer* p = server ? server->GetNextPlayer(nullptr) : nullptr; p; p = server->GetNextPlayer(p))
            m_main->Write("player %u \"%s\" frags %d deaths %d\n", p->GetID(), p->GetName() ? p->GetName() : "",
                          p->GetFrags(), p->stats.deaths);
        m_main->Write("players: end\n");
        break;
    }
    case kLevel:
        if (argc != 0)
            m_main->Write("%s", command->usage);
        else
            ListLevel();
        break;
    default:
        break;
    }
    return true;
}

// Prints the level's name and checksum, then each actor of the engine, then the doors and light
// switches of the mission. Engine and mission may each be absent, and their part is then left out.
void PlayCommands::ListLevel()
{
    NfConsole* console = m_main->GetConsole();
    const char* checksum = console ? console->GetStringVariable("nl_checksum") : nullptr;
    const char* userLevel = console ? console->GetStringVariable("userlevel") : nullptr;
    const char* netUserLevel = console ? console->GetStringVariable("netuserlevel") : nullptr;
    // userlevel goes before netuserlevel when both are set; with neither the name is empty.
    m_main->Write("level \"%s\" nl_checksum %s\n", userLevel ? userLevel : netUserLevel ? netUserLevel : "",
                  checksum ? checksum : "-");
    NfEngine* engine = m_main->GetEngine();
    for (NfActor* a = engine ? engine->GetFirstActor() : nullptr; a; a = a->GetNextActor()) {
        const NfType* type = a->GetType();
        const char* name = a->Name().GetString();
        const EkCoord3d at = a->GetPos();
        m_main->Write("level actor %08x %s \"%s\" team %d at %.1f %.1f %.1f\n", a->GetUID(),
                      type ? type->GetName() : "-", name ? name : "", a->GetTeamId(), double(at.x), double(at.y),
                      double(at.z));
    }
    NfMission* mission = m_main->GetCurrentMission();
    for (NfUID* o = mission ? mission->GetNextUID(nullptr) : nullptr; o; o = mission->GetNextUID(o)) {
        // The mission's list holds objects of several kinds, so the casts sort them out; one that
        // is neither door nor light switch prints nothing.
        auto* instance = dynamic_cast<NfTypeInstance*>(o);
        const char* name = instance ? instance->Name().GetString() : nullptr;
        if (auto* door = dynamic_cast<IaDoor*>(o))
            m_main->Write("level door \"%s\" open %d locked %d\n", name ? name : "", int(door->IsOpen()),
                          int(door->IsLocked()));
        else if (auto* light = dynamic_cast<IaLightSwitch*>(o))
            m_main->Write("level switch \"%s\" dark %d\n", name ? name : "", int(light->IsDark()));
    }
    m_main->Write("level: end\n");
}

// Prints a top window's caption and the entries of the list boxes at any depth below it. depth
// only tells the top window from the rest.
void PlayCommands::ListWindow(VoWindow* window, int depth)
{
    if (depth == 0)
        m_main->Write("window \"%s\"\n", window->GetCaption() ? window->GetCaption() : "");
    // A list box is shown by its entries, and its child windows are not visited. An entry that is
    // not a GadText prints an empty text but keeps its sort string.
    if (auto* list = dynamic_cast<GadListbox*>(window)) {
        for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry()) {
            auto* text = dynamic_cast<GadText*>(e);
            const char* shown = text ? text->GetText() : nullptr;
            const char* key = e->GetSortString();
            m_main->Write("  entry \"%s\" \"%s\"\n", shown ? shown : "", key ? key : "");
        }
        return;
    }
    for (VoWindow* child = window->GetFirstChildWin(); child; child = child->GetSibblingWin())
        ListWindow(child, depth + 1);
}

} // namespace vorun
