/*
 * Keeps the lists of types and missions, fills them from plug-in modules and settles with the host
 * of a network game which types are usable and under which ids. AddTypes walks the module folder,
 * each module registers its types in m_types, and Sync then verifies their files before it sees to
 * their ids. Most lookups pass over types whose dependencies are not verified, so a type that was
 * loaded but not synchronised stays hidden from them. ProcessEvent serves both ends of the
 * exchange: it answers requests on the host and takes in the answers on a client. DownloadType
 * waits on m_typesAdded and m_dllAnswered, which other methods set while it polls.
 */
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfTypeIdExchange.h"

#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "kivpack/KpFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FindFile.h"
#include "platform/sys/Module.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventType.h"
#include "voengine/core/types/NfMissionInfo.h"
#include "voengine/core/types/NfPlugin.h"
#include "voengine/core/types/NfModuleFile.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/types/NfTypeSession.h"
#include "voengine/core/console/NfText.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/types/NfLayers.h"
#include "voengine/core/types/NfTypeHost.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Language texts of the synchronisation's message boxes.
enum SyncText : int {
    kTextError = 92,       // caption of the failure
    kTextSyncing = 270,    // what is going on
    kTextSyncWait = 271,   // asking for patience
    kTextSyncCaption = 272,
    kTextSyncType = 273,   // in front of the type's name
};

// The longest display name taken from a mode module.
constexpr size_t kMaxModeName = 255;
// How long a client waits for the host's answer about a type.
constexpr int kAnswerSeconds = 5;

// Turns a null name into an empty one, so that comparisons and "%s" are not handed a null pointer.
const char* Named(const char* name) { return name ? name : ""; }

// Files of a folder matching "*.<extension>", or only the pattern's file
// name part when a pattern is given.
std::string SearchPattern(const char* folder, const char* extension, const char* pattern)
{
    // Folders in the pattern are dropped, so the search stays in the given folder: "types" with
    // "other\car.type" gives "types\car.type".
    if (pattern)
        return std::string(folder) + "\\" + nfmodule::FileName(pattern);
    return std::string(folder) + "\\*." + extension;
}

// The module files a search finds, in the order the file system gives
// them; with progress, the loading screen counts them first and then shows
// how far the walk has come.
class ModuleSearch {
public:
    // Without progress m_host stays null, which switches off both the counting pass and the
    // loading screen. The constructor already stands on the first match, so Found can be asked
    // before Next.
    ModuleSearch(NfTypeHost* host, const std::string& search, bool progress, const char* searching,
                 const char* loading)
        : m_host(progress ? host : nullptr), m_loading(loading)
    {
        if (!m_find.FindFirst(search.c_str()))
            return;
        if (m_host) {
            m_host->BeginLoadingScreen();
            m_shown = true;
            m_host->UpdateLoadingScreen(0, searching);
            for (bool more = true; more; more = m_find.FindNext())
                m_count += !m_find.IsDirectory();
            // Counting ran the search to its end, so it has to start again. If nothing is found
            // this time, m_found stays false, but m_shown is already set and the destructor still
            // closes the screen.
            if (!m_find.FindFirst(search.c_str()))
                return;
        }
        m_found = true;
    }
    ~ModuleSearch()
    {
        if (m_shown)
            m_host->EndLoadingScreen();
    }
    // A copy would end the same loading screen a second time.
    ModuleSearch(const ModuleSearch&) = delete;
    ModuleSearch& operator=(const ModuleSearch&) = delete;

    bool Found() const { return m_found; }
    // The next file's name; null at the end.
    const char* Next()
    {
        // The search runs one entry ahead: the name is copied to m_name before FindNext moves on,
        // and m_found already tells whether another entry follows. The returned pointer therefore
        // holds until the next call that finds a file.
        while (m_found) {
            const bool directory = m_find.IsDirectory();
            if (!directory)
                m_name = m_find.Name();
            m_found = m_find.FindNext();
            if (directory)
                continue;
            // m_index counts the files handed out before this one, so the third of four shows 100
            // * 2 / 4 = 50. Directories are left out of both numbers.
            if (m_shown && m_count > 0)
                m_host->UpdateLoadingScreen(100 * m_index / m_count, m_loading);
            ++m_index;
            return m_name.c_str();
        }
        return nullptr;
    }

private:
    NfTypeHost* m_host;
    const char* m_loading;
    pl::FindFile m_find;
    bool m_shown = false;
    bool m_found = false;
    int m_count = 0;
    int m_index = 0;
    std::string m_name;
};
} // namespace

// Without a host the database starts with an empty type list.
NfDatabase::NfDatabase(NfTypeHost* host) : m_host(host), m_root(new EkRoot)
{
    // The framework's own types (the interactive house scenery and the
    // ground base) come with the game objects and are made here, in order.
    if (m_host)
        m_host->GetLayers().CreateBuiltinTypes(this);
}

NfMain* NfDatabase::GetMain() const { return m_host ? m_host->GetRoot() : nullptr; }

NfDatabase::~NfDatabase()
{
    // Both loops look at the list head again after each step, so they end only because a deleted
    // mission and a released type take themselves off their list.
    while (m_missions)
        delete m_missions;
    while (m_types)
        m_types->Release();
    delete m_root;
}

// Returns either buffer, filled with the folder, or an empty string, which callers take as "load
// nothing". The buffer must hold kMaxFolder + 1 characters. The fallback goes through the same
// checks as a folder set in the console.
const char* NfDatabase::ModuleFolder(const char* variable, const char* fallback, char* buffer) const
{
    NfConsole* console = m_host ? m_host->GetConsole() : nullptr;
    const char* value = console ? console->GetStringVariable(variable) : nullptr;
    if (!value)
        value = fallback;
    // Has to come before the strcpy below: a folder of exactly kMaxFolder characters still fits,
    // with the last place of the buffer left for the terminator.
    if (std::strlen(value) > size_t(kMaxFolder)) {
        NfPrintError("%s is longer than %d characters; no modules are loaded from it", variable, kMaxFolder);
        return "";
    }
    if (!nfmodule::IsOwnFolder(value)) {
        NfPrintError("%s \"%s\" is no module folder of this program; no modules are loaded from it", variable,
                     value);
        return "";
    }
    std::strcpy(buffer, value);
    return buffer;
}

// True means that the search matched something, not that a plug-in was accepted: a refused module
// is reported and the walk goes on. The loading screen appears only when no pattern is given.
bool NfDatabase::AddTypes(const char* pattern)
{
    char buffer[kMaxFolder + 1];
    const char* folder = ModuleFolder("typepath", kTypeFolder, buffer);
    if (!*folder)
        return false;
    const std::string search = SearchPattern(folder, "type", pattern);
    ModuleSearch find(m_host, search, !pattern, "Searching for types...", "Loading types...");
    if (!find.Found())
        return false;
    while (const char* name = find.Next()) {
        const std::string modulePath = std::string(folder) + "\\" + name;
        AddTypeModule(modulePath.c_str());
    }
    // Also one of the signals that end the wait in DownloadType.
    m_typesAdded = true;
    return true;
}

bool NfDatabase::AddTypeModule(const char* modulePath)
{
    std::string why;
    // Asked before the module is opened, because opening a library can already run code in it. The
    // exported version is compared again once the module is open.
    if (!nfmodule::HasVersion(modulePath, &why)) {
        NfPrintError("Type plug-in %s is not loaded: %s", modulePath, why.c_str());
        return false;
    }
    void* module = pl::ModuleOpen(modulePath);
    if (!module) {
        NfPrintError("Type plug-in %s cannot be loaded: %s", modulePath, pl::ModuleError());
        return false;
    }
    const int* version = static_cast<const int*>(pl::ModuleSymbol(module, nfmodule::kVersionExport));
    const auto create = reinterpret_cast<NfTypeCreate>(pl::ModuleSymbol(module, nfmodule::kTypeCreateExport));
    if (!version || *version != nfmodule::kVersion || !create) {
        NfPrintError("Type plug-in %s is not loaded: %s", modulePath, create ? "no nfVersion 101" : "no typeCreate");
        pl::ModuleClose(module);
        return false;
    }
    // New types go in front of the list, so whatever stands before this old head after the call
    // came from this module.
    NfType* before = m_types;
    if (!create(this, module, modulePath)) {
        // A plug-in that gives up may not leave types behind: their code
        // goes with the module.
        while (m_types && m_types != before)
            delete m_types;
        // Must follow the deletion above, since the destructors of those types may lie in the
        // module. On success the module is left open, because its types go on using its code.
        pl::ModuleClose(module);
        return false;
    }
    for (NfType* type = m_types; type; type = type->GetNext())
        if (type->IsNew()) {
            // The dependency is given the type's own list, and no pointer to it is kept here.
            // Clearing the new mark afterwards stops the pass for a later module from adding that
            // module's path to this type as well.
            new NfDependency(type->GetDependencies(), modulePath, 0);
            type->SetNew(false);
        }
    return true;
}

// Works like AddTypes, but the modules are only read for their description and closed again. The
// bare file name is passed along too, because the mode's lookup name is made from it.
bool NfDatabase::AddMissions(const char* pattern)
{
    char buffer[kMaxFolder + 1];
    const char* folder = ModuleFolder("missionpath", kModeFolder, buffer);
    if (!*folder)
        return false;
    const std::string search = SearchPattern(folder, "mode", pattern);
    ModuleSearch find(m_host, search, !pattern, "Searching for missions...", "Loading missions...");
    if (!find.Found())
        return false;
    while (const char* name = find.Next()) {
        const std::string modulePath = std::string(folder) + "\\" + name;
        AddMissionModule(modulePath.c_str(), name);
    }
    m_missionsAdded = true;
    return true;
}

// Lists a mode without running it: the module is opened, its exported name and multiplayer mark
// are read, and it is closed on both outcomes. The exports point into the module, so nothing may
// read them after ModuleClose.
void NfDatabase::AddMissionModule(const char* modulePath, const char* fileName)
{
    std::string why;
    if (!nfmodule::HasVersion(modulePath, &why)) {
        NfPrintError("Mode module %s is not listed: %s", modulePath, why.c_str());
        return;
    }
    void* module = pl::ModuleOpen(modulePath);
    if (!module) {
        NfPrintError("Mode module %s cannot be loaded: %s", modulePath, pl::ModuleError());
        return;
    }
    const int* version = static_cast<const int*>(pl::ModuleSymbol(module, nfmodule::kVersionExport));
    const char* name = static_cast<const char*>(pl::ModuleSymbol(module, nfmodule::kModeNameExport));
    const auto* multiplayer =
        static_cast<const unsigned char*>(pl::ModuleSymbol(module, nfmodule::kMultiplayerExport));
    if (version && *version == nfmodule::kVersion && name) {
        NfMissionInfo* info = new NfMissionInfo(this);
        // strnlen looks at no more than kMaxModeName characters, so an exported name without a
        // terminator in that range is cut rather than read further: 300 characters become the
        // first 255.
        info->SetName(std::string(name, strnlen(name, kMaxModeName)).c_str());
        info->SetPath(modulePath);
        const size_t n = std::strlen(fileName);
        // Cuts the five characters of ".mode": "arena.mode" has 10, so the first 5 remain and
        // GetMission finds it as "arena". A name of five characters or fewer becomes empty.
        info->SetDllName(std::string(fileName, n > 5 ? n - 5 : 0).c_str());
        // A module without this export is listed as not multiplayer.
        info->SetMultiplayer(multiplayer && *multiplayer != 0);
    } else {
        NfPrintError("Mode module %s is not listed: %s", modulePath, name ? "no nfVersion 101" : "no missionName");
    }
    pl::ModuleClose(module);
}

// The first match in list order wins, regardless of case. With verifiedOnly an unverified type of
// that name is passed over and the search goes on, so a verified one further down is still found.
NfType* NfDatabase::GetType(const char* name, bool verifiedOnly) const
{
    for (NfType* type = m_types; type; type = type->GetNext())
        if (pl::EqualNoCase(type->GetName(), Named(name)) &&
            (!verifiedOnly || type->GetDependencies()->IsVerified()))
            return type;
    return nullptr;
}

// Unlike the lookup by name, this one has no way to ask for unverified types.
NfType* NfDatabase::GetType(int id) const
{
    for (NfType* type = m_types; type; type = type->GetNext())
        if (type->GetTypeID() == id && type->GetDependencies()->IsVerified())
            return type;
    return nullptr;
}

// Null starts the walk and a null result ends it. The previous type must still be in the list when
// the next is asked for.
NfType* NfDatabase::GetNextType(NfType* previous) const { return previous ? previous->GetNext() : m_types; }

NfMissionInfo* NfDatabase::GetMission(const char* modeName) const
{
    for (NfMissionInfo* info = m_missions; info; info = info->GetNext())
        if (pl::EqualNoCase(info->GetDllName(), Named(modeName)))
            return info;
    return nullptr;
}

NfMissionInfo* NfDatabase::GetNextMission(NfMissionInfo* previous) const
{
    return previous ? previous->GetNext() : m_missions;
}

// False covers both a name with no verified type and a type whose own Load failed.
bool NfDatabase::LoadType(const char* name)
{
    NfType* type = GetType(name, true);
    return type && type->Load();
}

// A null prefix matches every type. The types themselves stay in the list: the loop asks each one
// for its successor after its Free has run.
void NfDatabase::Free(const char* prefix)
{
    for (NfType* type = m_types; type; type = type->GetNext())
        if (!prefix || nftext::StartsWithNoCase(type->GetName(), prefix))
            type->Free();
}

// Returns true only if all files were verified and the ids were settled. One failing file does not
// stop the types before it from getting their ids, but the result is still false.
bool NfDatabase::Sync()
{
    if (m_host)
        m_host->Write("Syncronizing database.\n");
    const NfZone* zone = m_host ? &m_host->GetZone() : nullptr;
    NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
    // A client asks the host for every type: the player sees how far it is.
    std::unique_ptr<NfMessageBox> box;
    // In a local game or without a session box stays null, and show does nothing.
    if (server && !server->IsLocal())
        box = m_host->GetLayers().ShowMessage(NfZone::GetText(zone, kTextSyncCaption), NfZone::GetText(zone, kTextSyncing));
    auto show = [&](int percent, const NfType* type) {
        if (!box)
            return;
        char text[1024];
        // An octal escape takes at most three digits, so "\2443" is the character \244 followed by
        // the digit 3. Text beyond the buffer is cut by snprintf.
        std::snprintf(text, sizeof text, "\2443%s (\2444%d%%\2443)\n\2443%s %s\n\n\2444%s",
                      NfZone::GetText(zone, kTextSyncing), percent, NfZone::GetText(zone, kTextSyncType),
                      type ? type->GetName() : "", NfZone::GetText(zone, kTextSyncWait));
        box->SetMessage(text);
    };
    // The type must not be null. The progress box is closed before the failure is shown, and the
    // result is false so that callers can return it directly.
    auto refuse = [&](const NfType* type) {
        box.reset();
        char text[320];
        std::snprintf(text, sizeof text, "Failed to verify '%s'.", type->GetName());
        NfPrintError("Error: %s", text);
        // Left for the player to close; the framework deletes it then.
        if (m_host)
            m_host->GetLayers().ShowMessage(NfZone::GetText(zone, kTextError), text).release();
        return false;
    };
    std::vector<NfType*> types;
    for (NfType* type = m_types; type; type = type->GetNext())
        types.push_back(type);
    const int count = int(types.size());
    // The files first (a client downloads what it lacks), then the ids of
    // the types before the first that fails: the first half of the way,
    // then the second.
    int failed = -1;
    for (int index = 0; index < count && failed < 0; ++index) {
        // Runs from 0 towards 50: the third of eight types shows 50 * 2 / 8 = 12.
        show(50 * index / count, types[size_t(index)]);
        if (!types[size_t(index)]->GetDependencies()->VerifyFiles())
            failed = index;
    }
    // With a failure at index 2 this holds types 0 and 1; with one at index 0 it is empty.
    const std::vector<NfType*> ready(types.begin(), failed < 0 ? types.end() : types.begin() + failed);
    if (!server || server->IsLocal()) {
        // Only types still at kNoID obtain an id, so a repeated Sync leaves ids already given as
        // they are.
        for (NfType* type : ready)
            if (type->GetTypeID() == NfType::kNoID && !type->ObtainID())
                return refuse(type);
    } else {
        NfTypeIdExchange exchange(*m_host, *server);
        // The second half of the display: one answer of four gives 50 + 50 * 1 / 4 = 62. If the
        // exchange fails, GetMissing has to name a type, because refuse reads its name.
        if (!exchange.Run(ready, [&](int done, int asked, const NfType* waiting) {
                show(50 + 50 * done / asked, waiting);
            }))
            return refuse(exchange.GetMissing());
    }
    // Reached only when the ids went well, so a type that failed over its id is reported ahead of
    // the one whose files failed.
    return failed < 0 || refuse(types[size_t(failed)]);
}

// Looks in the host's packages as well when there is a host. A result of 0 stands for no path, a
// file that cannot be opened and an empty file alike.
int NfDatabase::FileSize(NfTypeHost* host, const char* path)
{
    if (!path || !*path)
        return 0;
    KpFile file(path, host ? host->GetPackageList() : nullptr);
    if (!file.IsValid())
        return 0;
    const unsigned size = file.GetSize();
    // A plain cast would turn large sizes negative; 3000000000 comes back as 2147483647 instead.
    return size > unsigned(INT_MAX) ? INT_MAX : int(size);
}

// The answer is the size in bytes, so an empty file counts as absent.
int NfDatabase::FileExist(const char* path) const { return FileSize(m_host, path); }

// Returns 0 without asking the host when there is no remote session, no path, or the path names a
// module.
int NfDatabase::DownloadFile(const char* path, bool toCache)
{
    NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
    if (!server || server->IsLocal() || !path)
        return 0;
    // Code from a peer never runs here: modules are not fetched.
    const char* name = nfmodule::FileName(path);
    const size_t n = std::strlen(name);
    for (const char* extension : {".type", ".mode", ".so", ".dll"}) {
        const size_t e = std::strlen(extension);
        // Compares the end of the name regardless of case: for "car.TYPE" the last five of eight
        // characters are tested. The length test keeps the pointer from starting before the name.
        if (n >= e && pl::EqualNoCase(name + n - e, extension)) {
            NfPrintError("%s is a module; modules are never downloaded", path);
            return 0;
        }
    }
    return server->GetRemoteFile(path, toCache);
}

// Makes the folder in front of each separator, outermost first: "a\b\c.txt" makes "a" and then
// "a\b". The last part is taken as a file name and not made, unless a separator follows it. A
// separator at the very start is skipped, as nothing stands before it.
void NfDatabase::CreatePath(const char* path)
{
    if (!path)
        return;
    if (std::strlen(path) > size_t(kMaxPath)) {
        NfPrintError("CreatePath: a path of more than %d characters is refused", kMaxPath);
        return;
    }
    for (const char* p = path; *p; ++p)
        if ((*p == '\\' || *p == '/') && p != path)
            pl::MakeDirs(std::string(path, size_t(p - path)).c_str());
}

// Asks the host which plug-in holds the type and waits for the answer, blocking the caller for
// about kAnswerSeconds at most. The result is null unless a verified type of that name is present
// afterwards.
NfType* NfDatabase::DownloadType(const char* name)
{
    NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
    if (!server || server->IsLocal())
        return nullptr;
    // Both flags must be cleared before the request goes out: one left over from an earlier call
    // would end the wait at once.
    m_typesAdded = false;
    m_dllAnswered = false;
    NfEventString ask(TARGET_DATABASE, EVENT_TYPE_REQDLL);
    ask.SetString(name);
    ask.SendToServerOnly(server->AsServer(), true);
    const int64_t start = pl::PerfCounter();
    const int64_t limit = kAnswerSeconds * pl::PerfFrequency();
    // The loop drives the session itself, so that the request can leave and the answer can arrive
    // while the caller is blocked. A lost connection ends it early.
    while (!m_typesAdded && !m_dllAnswered && server->IsConnected() && pl::PerfCounter() - start <= limit) {
        server->Flush();
        server->PollRemote();
        server->Idle();
    }
    // Runs however the wait ended. Its result is not used, because the lookup below decides about
    // this one type while Sync may have failed over another.
    Sync();
    return GetType(name, true);
}

// The player's id is the top byte of the sender: 0x03000012 belongs to player 3. A non-null result
// also proves that there is a host object and a session, which ProcessEvent relies on.
NfPlayer* NfDatabase::Asker(const NfEvent* event) const
{
    NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
    return server ? server->GetPlayerByID(int(event->GetSender() >> 24)) : nullptr;
}

// Can be true only where the session is local. On a client it is false, so the host's answers
// pass; on the host it picks out events sent by players who are not local. Sender 0 does not count
// as a remote player.
bool NfDatabase::FromRemotePlayer(const NfEvent* event) const
{
    NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
    if (!server || !server->IsLocal())
        return false;
    const unsigned from = event->GetSender() >> 24;
    return from != 0 && !server->IsLocalPlayerID(from);
}

// Requests are answered only by a local session, while answers and the id reset are dropped when a
// remote player sent them to the host. An event whose content is not of the expected class is
// ignored.
void NfDatabase::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
    switch (event->GetType()) {
    case EVENT_TYPE_REQID: {
        const NfEventString* ask = event->As<NfEventString>();
        NfPlayer* asker = ask ? Asker(event) : nullptr;
        // The asker is tested first: if it is set, server and m_host cannot be null, so both are
        // used below without a further check.
        if (!asker || !server->IsLocal())
            break;
        NfEventType answer(TARGET_DATABASE, EVENT_TYPE_SETID);
        answer.SetName(ask->GetString());
        if (NfType* type = GetType(ask->GetString(), true)) {
            m_host->Write("TypeID Request for %s\n", ask->GetString());
            answer.SetTypeID(type->GetTypeID());
        } else {
            m_host->Write("TypeID Request for unknown type\n");
            // An unknown name is answered too, so the asking client gets a reply instead of
            // silence.
            answer.SetTypeID(NfType::kUnknownID);
        }
        answer.SendToClient(server->AsServer(), asker, true);
        break;
    }
    case EVENT_TYPE_REQDLL: {
        const NfEventString* ask = event->As<NfEventString>();
        NfPlayer* asker = ask ? Asker(event) : nullptr;
        NfType* type = ask ? GetType(ask->GetString(), true) : nullptr;
        // Here an unknown type gets no answer, and the wait in DownloadType then lasts until its
        // time limit or a lost connection.
        if (!asker || !type || !server->IsLocal())
            break;
        NfEventString answer(TARGET_DATABASE, EVENT_TYPE_SETDLL);
        answer.SetString(type->GetModulePath());
        answer.SendToClient(server->AsServer(), asker, true);
        break;
    }
    case EVENT_TYPE_SETID: {
        const NfEventType* answer = event->As<NfEventType>();
        if (!answer || FromRemotePlayer(event))
            break;
        // Only a verified type takes the id; an answer for any other name is dropped without a
        // message.
        if (NfType* type = GetType(answer->GetName(), true)) {
            if (m_host)
                m_host->Write("Got TypeID for %s\n", answer->GetName());
            type->SetTypeID(answer->GetTypeID());
        }
        break;
    }
    case EVENT_TYPE_SETDLL: {
        const NfEventString* answer = event->As<NfEventString>();
        if (!answer || FromRemotePlayer(event))
            break;
        // The host names its plug-in; code from a peer is never fetched or
        // run, so the type stays missing unless the plug-in is installed.
        NfPrintError("Type plug-in %s of the host is not installed here; plug-ins are never downloaded",
                     answer->GetString());
        // Ends the wait in DownloadType early, as nothing more will come for this request.
        m_dllAnswered = true;
        break;
    }
    case EVENT_DATABASE_FLUSHIDS:
        // Only the host's own game may reset the ids every peer agrees on.
        if (FromRemotePlayer(event))
            break;
        // Unverified types are reset as well, so that no old id stays in use when numbering starts
        // again at 1.
        for (NfType* type = m_types; type; type = type->GetNext())
            type->SetTypeID(NfType::kUnknownID);
        m_nextTypeId = 1;
        break;
    default:
        break;
    }
}

// Prints the scene tree to the console, with indentation showing what belongs to what. Passing
// null to a GetNext call asks for the first entry, and unnamed entries appear with an empty name.
void NfDatabase::DumpEkInfo()
{
    for (EkWorld* world = m_root->GetNextWorld(nullptr); world; world = m_root->GetNextWorld(world)) {
        NfPrint("[World: %s]\n", Named(world->name.GetName()));
        for (EkRoom* room = world->GetFirstRoom(); room; room = room->GetNextRoom()) {
            NfPrint(" [Room: %s]\n", Named(room->name.GetName()));
            for (EkObject* object = room->GetNextObject(nullptr); object; object = room->GetNextObject(object))
                NfPrint("  [Object: %s]\n", Named(object->name.GetName()));
            for (EkLight* light = world->GetNextLight(nullptr); light; light = world->GetNextLight(light))
                NfPrint("  [Light: %s]\n", Named(light->name.GetName()));
        }
        for (EkMaterial* material = world->GetNextMaterial(nullptr); material;
             material = world->GetNextMaterial(material))
            NfPrint(" [Material: %s]\n", Named(material->name.GetName()));
    }
}
