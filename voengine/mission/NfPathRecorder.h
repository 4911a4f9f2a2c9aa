#pragma once
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/mission/files/VoPathRecord.h"

#include <memory>

class NfActor;
class NfMain;

// The mission's path commands ("path_record", "path_stop_record",
// "path_playback", "path_stop_playback"): recording follows the local
// player's aircraft (its secondary actor, else its primary) at 0.1 s a
// sample and is kept in "game\missions\path.dat"; playback plays that file
// once. At most one of the two runs. The mission forwards its four path
// slots and its refresh here.
class NfPathRecorder {
public:
    static constexpr const char* kPathFile = "game\\missions\\path.dat";
    static constexpr float kInterval = 0.1f;

    explicit NfPathRecorder(NfMain* main);
    ~NfPathRecorder();
    NfPathRecorder(const NfPathRecorder&) = delete;
    NfPathRecorder& operator=(const NfPathRecorder&) = delete;

    // Ignored while playing; a record in progress is kept first. Nothing
    // without a local actor.
    void Record();
    // Ignored while playing; keeps the record in the path file.
    void StopRecord();
    // Ignored while recording; plays the path file from its start (a
    // missing or damaged file leaves playback off).
    void Playback();
    // Ignored while recording.
    void StopPlayback();
    // Moves the recording or the playback on by s seconds of game time; a
    // playback stops at the end of its record.
    void Refresh(float s);

    bool IsRecording() const { return m_recording; }
    bool IsPlaying() const { return m_playing; }
    // The record in use; null when neither runs.
    const VoPathRecord* GetRecord() const { return m_record.get(); }
    // Where the playback has got to.
    EkCoord3d GetPlayedPos() const { return m_playedPos; }
    EkAxisRot GetPlayedRot() const { return m_playedRot; }

private:
    NfActor* ReferenceActor() const;
    static EkAxisRot AnglesOf(NfActor* actor);

    NfMain* m_main;
    std::unique_ptr<VoPathRecord> m_record;
    bool m_recording = false;
    bool m_playing = false;
    EkCoord3d m_playedPos;
    EkAxisRot m_playedRot;
};
