/*
 * Keeps the state shared by the 2D and 3D devices: lists of banks and voices, mixer, primary
 * buffer, volume, pitch and listener values. OpenDevice closes what is open, then has OpenMixer
 * build the mixer chain; CloseDevice takes the chain down and empties both lists. Setters store a
 * value and raise a mark. The next Update refreshes the voices, deletes the ended ones and sends a
 * marked volume to the primary buffer; without a mixer and primary buffer it returns false at
 * once.
 */
#include "voengine/core/sound/NfSoundDevice.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioPrimary.h"
#include "platform/sys/Log.h"
#include "voengine/core/console/NfCommandTable.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfCoreHost.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/sound/NfSound.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Without a host or console m_registered stays false, and the destructor then leaves the console
// alone. A registered device uses the host again in its destructor, so the host must outlive it.
NfSoundDevice::NfSoundDevice(NfCoreHost* host) : m_host(host)
{
    if (NfConsole* console = host ? host->GetConsole() : nullptr)
        m_registered = Commands().Register(*console, *this);
}

NfSoundDevice::~NfSoundDevice()
{
    // The derived Close cannot run from here: release what it would.
    CloseDevice();
    if (NfConsole* console = m_registered && m_host ? m_host->GetConsole() : nullptr)
        Commands().Unregister(*console);
}

const NfCommandTable<NfSoundDevice>& NfSoundDevice::Commands()
{
    static const NfCommandTable<NfSoundDevice>::Row rows[] = {
        {kShowSoundName, kShowSound, NFCMD_PLAIN, &NfSoundDevice::RunShowSound},
    };
    static const NfCommandTable<NfSoundDevice> table(rows);
    return table;
}

bool NfSoundDevice::ConsoleCommand(unsigned id, int argc, char** argv, bool restricted)
{
    Commands().Run(*this, id, argc, argv, restricted);
    return true;
}

void NfSoundDevice::RunShowSound(int argc, char** argv, bool)
{
    // The argument words start at argv[0]. Any other count than one, or a word that is not a
    // boolean, leaves the flag as it was, without a message.
    if (argc == 1 && argv && IsBoolean(argv[0]))
        m_showSound = Str2Bool(argv[0]);
}

NfSound* NfSoundDevice::CreateSound(NfSample*, bool)
{
    return nullptr;
}

bool NfSoundDevice::Open(pl::Window*)
{
    return true;
}

void NfSoundDevice::Close()
{
    // Neither loop moves the head itself: the destructor of a bank or voice has to take its object
    // off the list, or the same pointer would be deleted again.
    while (m_banks)
        delete m_banks;
    while (m_sounds)
        delete m_sounds;
}

bool NfSoundDevice::Update()
{
    if (!m_mixer || !m_primary)
        return false;
    // The next pointer is read first because the voice may be deleted before the loop moves on.
    for (NfSound* s = m_sounds; s;) {
        NfSound* next = s->m_next;
        s->Update();
        if (!s->IsPlaying())
            delete s;
        s = next;
    }
    // The marks are cleared after the voice loop, so they are still set while the voices update. A
    // volume set while the device is closed keeps its mark, since Update returns early, and is
    // sent once the device is open.
    if (m_volumeChanged)
        m_primary->SetVolume(CalcVolume(m_volume));
    m_volumeChanged = false;
    m_pitchChanged = false;
    return true;
}

void NfSoundDevice::SetVolume(float volume)
{
    if (volume != m_volume) {
        m_volume = volume;
        m_volumeChanged = true;
    }
}

void NfSoundDevice::SetPitch(float pitch)
{
    if (pitch != m_pitch) {
        m_pitch = pitch;
        m_pitchChanged = true;
    }
}

void NfSoundDevice::SetPosition(EkPosition& position)
{
    if (position.x != m_position.x || position.y != m_position.y || position.z != m_position.z) {
        m_position.x = position.x;
        m_position.y = position.y;
        m_position.z = position.z;
        m_position.room = position.room;
        m_positionChanged = true;
    }
}

void NfSoundDevice::SetSpeed(EkCoord3d& speed)
{
    if (speed.x != m_speed.x || speed.y != m_speed.y || speed.z != m_speed.z) {
        m_speed = speed;
        m_speedChanged = true;
    }
}

void NfSoundDevice::SetOrientation(EkMatrixRot& o)
{
    const EkMatrixRot& m = m_orientation;
    // The first element that differs stores the whole matrix; an equal matrix raises no mark.
    const float a[9] = {o.row0.x, o.row0.y, o.row0.z, o.row1.x, o.row1.y, o.row1.z, o.row2.x, o.row2.y, o.row2.z};
    const float b[9] = {m.row0.x, m.row0.y, m.row0.z, m.row1.x, m.row1.y, m.row1.z, m.row2.x, m.row2.y, m.row2.z};
    for (int i = 0; i < 9; ++i) {
        if (a[i] != b[i]) {
            m_orientation = o;
            m_orientationChanged = true;
            return;
        }
    }
}

NfSampleBank* NfSoundDevice::CreateSampleBank()
{
    return new NfSampleBank(this);
}

NfSampleBank* NfSoundDevice::GetNextSampleBank(NfSampleBank* previous) const
{
    return previous ? previous->m_next : m_banks;
}

// Null starts at the head. A voice passed in must still exist: Update deletes ended voices, so
// across frames keep the handle, not the pointer.
NfSound* NfSoundDevice::GetNextSound(NfSound* previous) const
{
    return previous ? previous->m_next : m_sounds;
}

NfSound* NfSoundDevice::GetSoundByHandle(unsigned handle) const
{
    if (handle == 0)
        return nullptr;
    for (NfSound* s = m_sounds; s; s = s->m_next)
        if (s->m_handle == handle)
            return s;
    return nullptr;
}

// The negated tests also catch NaN, which becomes -10000. For example 0.5 gives 1000 x -0.6931,
// cut to -693; 0.00001 would give about -11513 and is held at -10000; 1.0 and above give 0, so the
// result never amplifies.
long NfSoundDevice::CalcVolume(float v)
{
    if (!(v > 0.0f))
        return -10000;
    const float db = 1000.0f * std::log(v);
    if (!(db > -10000.0f))
        return -10000;
    if (db >= 0.0f)
        return 0;
    return static_cast<long>(db);
}

void NfSoundDevice::SetTextOut(NfSoundTextOut out, void* user)
{
    m_textOut = out;
    m_textUser = user;
}

void NfSoundDevice::SetDebugDisplay(GtFont* font, GtScreen* screen)
{
    m_font = font;
    m_screen = screen;
}

void NfSoundDevice::Write(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to fit the buffer. The finished line later goes to the log through "%s",
    // so a percent sign in it is not read as a format again.
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (m_textOut)
        m_textOut(line, m_textUser);
    else
        pl::Log("%s", line);
}

NfSound* NfSoundDevice::MakeVoice(NfSample* sample, bool positional)
{
    if (!sample || !sample->m_buffer)
        return nullptr;
    NfSound* sound = new NfSound(sample, positional);
    // After 4294967295 the 32-bit counter wraps to 0, which GetSoundByHandle treats as no voice,
    // so counting restarts at 1.
    sound->m_handle = m_nextHandle++;
    if (m_nextHandle == 0)
        m_nextHandle = 1;
    return sound;
}

bool NfSoundDevice::OpenDevice(pl::Window* window)
{
    Close();
    NfSoundDevice::Open(window);
    if (!OpenMixer(m_3D ? "Sound3D" : "Sound2D")) {
        Close();
        return false;
    }
    return true;
}

void NfSoundDevice::CloseDevice()
{
    // The mixer goes first, so the destructors of banks and voices run with m_mixer already null.
    ReleaseMixer();
    NfSoundDevice::Close();
}

// A false return can leave a mixer or primary buffer behind; OpenDevice then calls Close to
// release them.
bool NfSoundDevice::OpenMixer(const char* tag)
{
    m_mixer = std::make_unique<pl::AudioMixer>();
    if (m_mixer->Open(m_output) != pl::AudioResult::Ok) {
        Write("%s: Fatal, Unable to initialize DirectSound.\n", tag);
        return false;
    }
    if (m_3D) {
        pl::AudioCaps caps;
        if (m_mixer->GetCaps(&caps) != pl::AudioResult::Ok) {
            Write("Sound3D: Fatal, unable to retrive caps.\n");
            return false;
        }
        Write("Sound3D: %d 2D and %d 3D sound buffers available.\n", caps.freeMixingBuffers, caps.free3DBuffers);
    }
    // The mixer has no exclusive or priority use to ask for and no speaker
    // layout to set: those steps cannot fail here.
    const pl::AudioResult made = m_mixer->CreatePrimaryBuffer(m_3D, &m_primary);
    if (m_3D) {
        switch (made) {
        case pl::AudioResult::Ok: Write("CreateSoundBuffer successful.\n"); break;
        case pl::AudioResult::Unsupported: Write("CreateSoundBuffer failed, DSERR_UNSUPPORTED.\n"); break;
        case pl::AudioResult::NoAggregation: Write("CreateSoundBuffer failed, DSERR_NOAGGREGATION.\n"); break;
        case pl::AudioResult::OutOfMemory: Write("CreateSoundBuffer failed, DSERR_OUTOFMEMORY.\n"); break;
        case pl::AudioResult::InvalidParam: Write("CreateSoundBuffer failed, DSERR_INVALIDPARAM.\n"); break;
        case pl::AudioResult::Allocated: Write("CreateSoundBuffer failed, DSERR_ALLOCATED.\n"); break;
        case pl::AudioResult::ControlUnavailable: Write("CreateSoundBuffer failed, DSERR_CONTROLUNAVAIL.\n"); break;
        case pl::AudioResult::BadFormat: Write("CreateSoundBuffer failed, DSERR_BADFORMAT.\n"); break;
        case pl::AudioResult::Uninitialized: Write("CreateSoundBuffer failed, DSERR_UNINITIALIZED.\n"); break;
        default: Write("CreateSoundBuffer failed, unknown error.\n"); break;
        }
    }
    // The switch above only reports, and only in 3D; this check decides for both devices.
    if (made != pl::AudioResult::Ok) {
        Write("%s: Fatal, Unable to create primary buffer.\n", tag);
        return false;
    }
    if (m_primary->SetFormat(pl::AudioFormat::Pcm(22050, 2, 16)) != pl::AudioResult::Ok)
        Write("%s: Warning, Unable to set format of primary buffer.\n", tag);
    if (m_3D) {
        m_listener = m_primary->GetListener();
        if (!m_listener) {
            Write("Sound3D: Fatal, unable to obtain listener interface.\n");
            return false;
        }
        m_listener->SetRolloffFactor(1.0f, true);
        m_listener->SetDopplerFactor(1.0f, true);
        m_listener->SetDistanceFactor(1.0f, true);
        // This call is virtual, so a derived Update runs here; it comes last because mixer,
        // primary buffer and listener must all exist by then.
        Update();
    }
    // Without a sound card the mixer runs silently at a card's pace: the
    // game goes on, and the console says that nothing will be heard.
    if (m_output.kind == pl::AudioOutput::Sdl && std::strcmp(m_mixer->GetOutputName(), "SDL2") != 0)
        Write("%s: Opened without a sound card: nothing will be heard.\n", tag);
    else
        Write("%s: Opened successfully.\n", tag);
    return true;
}

void NfSoundDevice::ReleaseMixer()
{
    // The listener belongs to the primary buffer, so its pointer is dropped before that buffer
    // goes; the mixer that made the buffer is released last.
    m_listener = nullptr;
    m_primary.reset();
    m_mixer.reset();
}
