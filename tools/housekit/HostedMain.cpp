/*
 * Starts the framework in order, from packages over database and engine to the server, and ends
 * the game again.
 */
#include "HostedMain.h"

#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"

HostedMain::HostedMain() : NfMain(VoAssembly::MakeLayers()) {}

bool HostedMain::Open()
{
    LoadPackages("Packlist.ini");
    m_database = new NfDatabase(this);
    m_engine = new NfEngine(this);
    m_server = new NfServer(this);
    return m_server->Connect("bench", true);
}

void HostedMain::Close()
{
    // Null when Open was never called.
    if (m_server)
        m_server->FreePlayerUIDs();
    delete m_mission;
    // Cleared so that a second Close deletes nothing twice.
    m_mission = nullptr;
}
