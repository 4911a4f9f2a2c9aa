/*
 * Keeps a mode module's record in the database's list and opens the module on demand.
 * CreateMission and SetupServer both go through Load, look up an export by name and call it, and
 * give the module up again through Unload when the export is absent. ShowInfo and EndInfo work
 * only with a module that is already open. The handle m_module is the shared state: null means not
 * loaded.
 */
#include "voengine/core/types/NfMissionInfo.h"

#include "platform/sys/Module.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfPlugin.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/types/NfTypeHost.h"
#include "voengine/core/types/NfModuleFile.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/console/NfText.h"

#include <cassert>
#include <string>

namespace {
void Replace(char*& field, const char* text)
{
    // Copied before the old text is freed, so text may point into the field being replaced.
    char* copy = nftext::CopyText(text);
    delete[] field;
    field = copy;
}
} // namespace

NfMissionInfo::NfMissionInfo(NfDatabase* database) : m_database(database)
{
    assert(database && "a descriptor lives in a database");
    m_next = database->m_missions;
    if (m_next)
        m_next->m_prev = this;
    database->m_missions = this;
}

NfMissionInfo::~NfMissionInfo()
{
    if (m_next)
        m_next->m_prev = m_prev;
    if (m_prev)
        m_prev->m_next = m_next;
    else if (m_database->m_missions == this)
        m_database->m_missions = m_next;
    // Closes without Unload's test for a running mission, so a mission made by this module must be
    // gone before its record is deleted.
    if (m_module)
        pl::ModuleClose(m_module);
    m_module = nullptr;
    delete[] m_name;
    delete[] m_baseName;
    delete[] m_path;
}

void NfMissionInfo::SetName(const char* name) { Replace(m_name, name); }
void NfMissionInfo::SetDllName(const char* baseName) { Replace(m_baseName, baseName); }
void NfMissionInfo::SetPath(const char* path) { Replace(m_path, path); }

bool NfMissionInfo::Load()
{
    // Repeated calls keep the one handle, so a single ModuleClose matches it.
    if (m_module)
        return true;
    std::string why;
    if (!nfmodule::HasVersion(GetPath(), &why)) {
        NfPrintError("Mode module %s is not loaded: %s", GetPath(), why.c_str());
        return false;
    }
    m_module = pl::ModuleOpen(GetPath());
    if (!m_module)
        NfPrintError("Mode module %s cannot be loaded: %s", GetPath(), pl::ModuleError());
    return m_module != nullptr;
}

void NfMissionInfo::Unload()
{
    // The mission's code lives in the module: it stays while one lives.
    NfTypeHost* host = m_database->GetHost();
    NfMissionHost* running = host ? host->GetMissionHost() : nullptr;
    // Only a mission whose GetInfo is this very record holds the module; one of another mode does
    // not.
    if (!m_module || (running && running->GetInfo() == this))
        return;
    pl::ModuleClose(m_module);
    m_module = nullptr;
}

NfMissionHost* NfMissionInfo::CreateMission(NfMain* main)
{
    if (!Load())
        return nullptr;
    // The cast checks nothing: the export must really have the signature of NfModeCreate.
    auto create = reinterpret_cast<NfModeCreate>(pl::ModuleSymbol(m_module, nfmodule::kModeCreateExport));
    if (!create) {
        Unload();
        return nullptr;
    }
    NfMissionHost* mission = create(main, this);
    if (!mission)
        Unload();
    return mission;
}

VoWindow* NfMissionInfo::SetupServer()
{
    if (!Load())
        return nullptr;
    auto setup = reinterpret_cast<NfModeWindowEntry>(pl::ModuleSymbol(m_module, nfmodule::kSetupServerExport));
    if (!setup) {
        Unload();
        return nullptr;
    }
    // The module stays loaded after the call, since a window it made may run code from it.
    return setup();
}

VoWindow* NfMissionInfo::ShowInfo()
{
    if (!m_module)
        return nullptr;
    if (auto show = reinterpret_cast<NfModeWindowEntry>(pl::ModuleSymbol(m_module, nfmodule::kShowInfoExport)))
        return show();
    return nullptr;
}

VoWindow* NfMissionInfo::EndInfo()
{
    if (!m_module)
        return nullptr;
    // Without the export the module stays loaded, unlike in SetupServer, because this call did not
    // load it.
    if (auto end = reinterpret_cast<NfModeWindowEntry>(pl::ModuleSymbol(m_module, nfmodule::kEndInfoExport)))
        return end();
    return nullptr;
}
