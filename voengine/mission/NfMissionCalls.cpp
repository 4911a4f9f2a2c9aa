// The script's built-in functions that the mission carries out, the
// predefined names, and reading a script file.
#include "voengine/mission/NfMission.h"

#include "ek/render/image/GtFont.h"
#include "ek/scene/nodes/EkWorld.h"
#include "kivpack/KpFile.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/session/NfTransferName.h"
#include "voengine/core/types/NfType.h"
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoProcess.h"
#include "voengine/mission/script/VoSharedString.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

// Call receives one of these ids and switches on it; an id that is not listed goes on to
// CallServer. DescribeBuiltin is asked with the same number, so the values are fixed one by one
// and must not be renumbered.
enum Builtin : int {
    kLoadScript = 2,
    kCall = 4,
    kLog = 5,
    kWrite = 6,
    kMessage = 7,
    kConsole = 8,
    kVariable = 9,
    kAddStartPos = 10,
    kLoadLevel = 73,
    kLoadUserLevel = 74,
    kLoadType = 75,
};

// A script is read only from the mission folders, so its listing lands
// beside it there and nowhere else.
bool IsMissionScriptPath(const char* path)
{
    // The whole name has to pass the transfer rule before its folder is looked at; a null path is
    // refused here too.
    if (!path || !NfTransferName::IsSafe(path))
        return false;
    // Only this copy gets backslashes, so that "Game/Missions/a.c" can match the first folder; the
    // caller's path stays as it was.
    std::string text = path;
    for (char& c : text)
        if (c == '/')
            c = '\\';
    for (const char* folder : {"game\\missions\\", "user\\save\\levels\\"}) {
        const size_t n = std::strlen(folder);
        // The length must exceed the folder's, so the bare folder name is refused.
        // "Game\Missions\a.c" has 17 characters against the folder's 14 and matches, as case is
        // ignored.
        if (text.size() > n && pl::EqualNoCase(text.substr(0, n).c_str(), folder))
            return true;
    }
    return false;
}

// Scripts are a few kilobytes; a file beyond this is not one.
constexpr unsigned kMaxScript = 16u << 20;

} // namespace

// Looks the name up among the console's string variables. The result is null without a main
// object, a console or a name, and CallVariable passes that null on as a string without text.
const char* NfMission::GetPredef(const char* name)
{
    NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
    return console && name ? console->GetStringVariable(name) : nullptr;
}

// Runs one built-in. Arguments lie in args from cell 0, and a result is written over them from
// cell 0 as well; the return value is the number of result cells. A string argument arrives as a
// handle that the called branch has to release.
int NfMission::Call(int id, VoCell* args)
{
    switch (id) {
    case kLoadScript:
        return CallLoadScript(args);
    case kCall:
        return CallCall(args);
    case kLog: {
        VoStringTable& strings = m_database.GetStrings();
        if (args[0].Handle() && m_main)
            m_main->GetConsole()->Output("%s", strings.GetText(args[0].Handle()));
        // The release follows the output because the printed text belongs to the string table.
        strings.Release(args[0].Handle());
        return 0;
    }
    case kWrite:
        return CallWrite(args);
    case kMessage:
        return CallMessage(args);
    case kConsole: {
        VoStringTable& strings = m_database.GetStrings();
        const uint32_t handle = args[0].Handle();
        // The text is copied before its handle is released, since the console line is still needed
        // afterwards.
        const std::string line = strings.GetText(handle);
        strings.Release(handle);
        if (!handle || !m_main)
            return 0;
        // Ending the game now would delete this mission, its scripts and
        // the thread asking while they run.
        NfConsole* console = m_main->GetConsole();
        if (console->EndsGame(line.c_str()))
            m_main->ExecuteAfterFrame(line);
        else
            console->Execute("%s", line.c_str());
        return 0;
    }
    case kVariable:
        return CallVariable(args);
    case kAddStartPos:
        return CallAddStartPos(args);
    case kLoadLevel:
        return CallLoadLevel(args, false);
    case kLoadUserLevel:
        return CallLoadLevel(args, true);
    case kLoadType:
        return CallLoadType(args);
    default: {
        bool handled = false;
        // The count alone cannot say whether the id was known, as a built-in without a result also
        // gives 0; the flag tells the two apart.
        const int cells = CallServer(id, args, &handled);
        if (handled)
            return cells;
        break;
    }
    }
    // An id that is no built-in of this mission: the strings of a declared
    // one released, its result cells zero.
    eTypes result = VOTYPE_NONE;
    eTypes types[16];
    int count = 0;
    // An undeclared id leaves the cells untouched, because nothing is known about which of them
    // hold strings.
    if (!DescribeBuiltin(id, &result, types, 16, &count))
        return 0;
    // The cell index runs apart from the argument index because an argument may fill several
    // cells: after a first argument of three cells, the second starts at cell 3.
    int cell = 0;
    for (int i = 0; i < count; ++i) {
        if (types[i] == VOTYPE_STRING)
            m_database.GetStrings().Release(args[cell].Handle());
        cell += VoTypeCells(types[i]);
    }
    // The result shares its cells with the arguments, so it may be zeroed only after the strings
    // have been released.
    const int cells = result == VOTYPE_NONE ? 0 : VoTypeCells(result);
    for (int i = 0; i < cells; ++i)
        args[i].SetBits(0);
    return cells;
}

int NfMission::CallLoadScript(VoCell* args)
{
    VoStringTable& strings = m_database.GetStrings();
    const uint32_t handle = args[0].Handle();
    const std::string path = strings.GetText(handle);
    strings.Release(handle);
    if (!handle)
        return 0;
    // True means that the file was read and given to the compiler; LoadScript itself reports
    // compile errors.
    const bool ok = LoadScript(path.c_str());
    if (m_main)
        m_main->Write("Loading script %s...  %s\n", path.c_str(), ok ? "Ok" : "Error");
    return 0;
}

// Starts an event, named by text, on an object, also named by text, in a process of its own. A
// missing name, object or event makes the call do nothing.
int NfMission::CallCall(VoCell* args)
{
    VoStringTable& strings = m_database.GetStrings();
    const std::string objectName = strings.GetText(args[0].Handle());
    const std::string eventName = strings.GetText(args[1].Handle());
    const bool given = args[0].Handle() && args[1].Handle();
    strings.Release(args[0].Handle());
    strings.Release(args[1].Handle());
    if (!given)
        return 0;
    VoObject* object = m_database.GetObjectByName(objectName.c_str());
    int offset = 0;
    VoObjectEvent* event = object ? object->FindEvent(eventName.c_str(), &offset) : nullptr;
    VoEventType* declaration = event ? event->GetDeclaration() : nullptr;
    // Only events without parameters can be started this way, since StartEvent below is given no
    // arguments.
    if (!declaration || declaration->GetArgumentCount() != 0)
        return 0;
    if (VoProcess* process = m_database.NewProcess("@CreatedBy:FID_CALL", object, this))
        process->StartEvent(eventName.c_str(), nullptr, false);
    return 0;
}

// Cells 0 and 1 hold the position and cell 2 the text.
int NfMission::CallWrite(VoCell* args)
{
    VoStringTable& strings = m_database.GetStrings();
    const uint32_t handle = args[2].Handle();
    if (handle && m_font && m_main) {
        // The font gets the current screen at each call, even a null one, so it does not go on
        // holding an earlier screen; printing needs a real one.
        m_font->SetScreen(m_main->GetScreen());
        if (m_main->GetScreen())
            m_font->Print(args[0].Int(), args[1].Int(), strings.GetText(handle));
    }
    // Released on both paths, and after Print, which reads the text straight from the table.
    strings.Release(handle);
    return 0;
}

// Cell 0 is the index into the language table and cell 2 a float handed to AddMessage. The string
// in cell 1 only decides whether there is a message at all.
int NfMission::CallMessage(VoCell* args)
{
    const uint32_t handle = args[1].Handle();
    m_database.GetStrings().Release(handle);
    if (!handle)
        return 0;
    // The text shown is the language table's; a negative or too large
    // index reads "---------".
    const NfZone* zone = m_main ? &m_main->GetZone() : nullptr;
    AddMessage(NfZone::GetText(zone, args[0].Int()), NFMESSAGE_HUD, args[2].Float());
    return 0;
}

int NfMission::CallVariable(VoCell* args)
{
    VoStringTable& strings = m_database.GetStrings();
    const uint32_t handle = args[0].Handle();
    const std::string name = strings.GetText(handle);
    strings.Release(handle);
    uint32_t result = 0;
    if (handle) {
        // Without such a variable: a string without text.
        const char* value = GetPredef(name.c_str());
        result = strings.New(value);
    }
    // The argument's handle was released above, so overwriting it loses no reference. The script
    // now holds the new string, or handle 0 if it passed none.
    args[0].SetHandle(result);
    return 1;
}

// Cell 0 names the room, cells 1 to 3 give the position and cells 4 to 6 the angles about x, y and
// z.
int NfMission::CallAddStartPos(VoCell* args)
{
    VoStringTable& strings = m_database.GetStrings();
    const uint32_t handle = args[0].Handle();
    const std::string roomName = strings.GetText(handle);
    strings.Release(handle);
    // Rooms exist only once a level is loaded, so a script has to load the level before it adds
    // start positions.
    if (!m_levelLoaded || !handle || !m_world)
        return 0;
    EkName name;
    name.SetName(roomName.c_str());
    EkRoom* room = m_world->GetRoomByName(name);
    if (!room)
        return 0;
    EkOrientation start;
    start = EkCoord3d(args[1].Float(), args[2].Float(), args[3].Float());
    start.room = room;
    const float rx = args[4].Float(), ry = args[5].Float(), rz = args[6].Float();
    // The order z, x, y is part of the result, because rotations about different axes do not
    // commute. An angle of zero is skipped.
    if (rz != 0.0f)
        start.RotateByZAxis(rz);
    if (rx != 0.0f)
        start.RotateByXAxis(rx);
    if (ry != 0.0f)
        start.RotateByYAxis(ry);
    if (!AddStartPosition(start))
        NfPrintError("AddStartPos: no more than %d start positions; '%s' is not added.", kMaxStartPositions,
                     roomName.c_str());
    return 0;
}

int NfMission::CallLoadLevel(VoCell* args, bool userLevel)
{
    VoStringTable& strings = m_database.GetStrings();
    const uint32_t handle = args[0].Handle();
    const std::string name = strings.GetText(handle);
    strings.Release(handle);
    if (!handle)
        return 0;
    // LoadLevel may fetch files, and the mission can be deleted meanwhile. This local copy of the
    // flag can still be read then, while no member may be touched.
    auto alive = m_alive;
    const bool ok = LoadLevel(name.c_str(), userLevel);
    if (!*alive)
        return 0;
    // Set after the call, because LoadLevel reads the old value to decide whether the files have
    // to be loaded.
    m_levelLoaded = ok;
    if (m_main) {
        m_main->Write("Loading %s...  %s\n", name.c_str(), ok ? "Ok" : "Error");
        if (NfServer* server = m_main->GetServer())
            server->UpdateInfo();
    }
    return 0;
}

int NfMission::CallLoadType(VoCell* args)
{
    VoStringTable& strings = m_database.GetStrings();
    const uint32_t handle = args[0].Handle();
    const std::string name = strings.GetText(handle);
    strings.Release(handle);
    if (!handle || !m_main)
        return 0;
    NfDatabase* database = m_main->GetDatabase();
    // An unknown type is only reported; the script runs on.
    NfType* type = database ? database->GetType(name.c_str(), true) : nullptr;
    if (type) {
        m_main->Write("Preloading type %s\n", name.c_str());
        type->Load();
    } else {
        m_main->Write("Error preloading type %s\n", name.c_str());
    }
    return 0;
}

// Reads a script in one piece, compiles it and writes the compiler's text beside it. False means
// the file was refused or could not be read; a script with errors still gives true.
bool NfMission::LoadScript(const char* path)
{
    if (!path)
        return false;
    if (m_main)
        m_main->Write("Loading script: %s\n", path);
    if (!IsMissionScriptPath(path))
        return false;
    // Never from the cache, where a former host may have left a replacement.
    KpFile file(path, m_main ? m_main->GetPackageList() : nullptr, KPFILE_NOCACHE);
    if (!file.IsValid())
        return false;
    const unsigned size = file.GetSize();
    // The limit is tested before memory is requested, and it also keeps size + 1 from wrapping
    // round to 0.
    if (size > kMaxScript)
        return false;
    std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1]);
    if (!text || file.Read(text.get(), 1, size) != size)
        return false;
    // Compile gets no length, so the text must end in a zero; the extra byte was allocated for it.
    text[size] = '\0';
    const std::string listingPath = std::string(path) + ".log";
    // Opening with "wb" empties an older listing even if the compiler returns no text. A listing
    // that cannot be opened does not stop the compilation.
    FILE* listing = pl::FOpen(listingPath.c_str(), "wb");
    const char* result = m_database.Compile(text.get(), path);
    if (result) {
        // The compiler's text is not necessarily an error: without one it goes to the listing
        // alone.
        if (m_database.IsError() && m_main)
            m_main->Write("\n*** Script error:\n%s\n", result);
        if (listing)
            std::fputs(result, listing);
    }
    if (listing)
        std::fclose(listing);
    return true;
}
