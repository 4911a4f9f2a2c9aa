/*
 * Records the local player's flight to the path file and plays it back, as two modes sharing one
 * VoPathRecord. Record or Playback creates the record and sets its flag, Refresh then adds samples
 * or reads the placement out, and the stop methods drop the record. A set flag means m_record is
 * held, which Refresh asserts. Each mode's methods return at once while the other mode runs.
 */
#include "voengine/mission/NfPathRecorder.h"

#include "platform/sys/Path.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfActor.h"

#include <cassert>

namespace {
// The folder of the path file, made when missing so that a flight is never
// lost for want of it.
constexpr const char* kPathFolder = "game\\missions";
} // namespace

NfPathRecorder::NfPathRecorder(NfMain* main) : m_main(main) {}

NfPathRecorder::~NfPathRecorder() = default;

NfActor* NfPathRecorder::ReferenceActor() const
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
    if (!local)
        return nullptr;
    return local->GetSecondaryActor() ? local->GetSecondaryActor() : local->GetPrimaryActor();
}

EkAxisRot NfPathRecorder::AnglesOf(NfActor* actor)
{
    EkAxisRot angles;
    angles.FromMatrixRot(actor->GetBody().axes);
    return angles;
}

void NfPathRecorder::Record()
{
    if (m_playing)
        return;
    // The flight in progress is saved before its record is replaced below.
    if (m_recording)
        StopRecord();
    NfActor* actor = ReferenceActor();
    if (!actor)
        return;
    m_record.reset(new VoPathRecord(kInterval));
    m_record->InitRecord(actor->GetPos(), AnglesOf(actor));
    m_recording = true;
}

void NfPathRecorder::StopRecord()
{
    if (m_playing || !m_record)
        return;
    // A folder that cannot be made is only reported; the save is still tried and the recording
    // ends either way.
    if (!pl::MakeDirs(kPathFolder))
        NfPrintError("Path record: cannot make the folder %s", kPathFolder);
    m_record->Save(kPathFile);
    m_recording = false;
    m_record.reset();
}

void NfPathRecorder::Playback()
{
    if (m_recording)
        return;
    // Ends a playback already running, so a repeated call starts again from the file.
    StopPlayback();
    m_record.reset(new VoPathRecord(kInterval));
    if (!m_record->Load(kPathFile)) {
        StopPlayback();
        return;
    }
    m_record->InitPlayback();
    // Sets the played placement now, so the getters give the start even before the first Refresh.
    m_playedPos = m_record->GetStartPos();
    m_playedRot = m_record->GetStartRot();
    m_playing = true;
}

void NfPathRecorder::StopPlayback()
{
    if (m_recording || !m_record)
        return;
    m_playing = false;
    m_record.reset();
}

void NfPathRecorder::Refresh(float s)
{
    if (m_recording) {
        assert(m_record);
        NfActor* actor = ReferenceActor();
        // Without an actor NeedUpdate is not reached, so the seconds of such a call are not passed
        // to the record.
        if (actor && m_record->NeedUpdate(s))
            m_record->Record(actor->GetPos(), AnglesOf(actor));
    } else if (m_playing) {
        assert(m_record);
        if (!m_record->Playback(&m_playedPos, &m_playedRot, s))
            StopPlayback();
    }
}
