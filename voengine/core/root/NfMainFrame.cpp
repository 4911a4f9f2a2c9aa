// The frame: game time, real time with key repeat, the events addressed to
// the framework root and the drawing of a frame.
#include "voengine/core/root/NfMain.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "platform/video/Window.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/render/NfRenderHeap.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/sound/NfSoundDevice.h"
#include "voengine/core/time/NfTimeMath.h"
#include "voengine/core/time/VoTimer.h"
#include "voengine/core/time/VoTimerThread.h"

#include <cstdlib>

void NfMain::SetTime(int64_t ms)
{
    ++m_frameDepth;
    if (m_server)
        m_server->PollRemote();
    NfEventInt64 time(TARGET_ENGINE, EVENT_TIME_SET);
    time.SetValue(ms);
    time.Save(this);
    time.Process(this);
    // Unreliable messages wait in the transports' pack buffers until here,
    // so that one frame's messages leave together.
    if (m_server)
        m_server->Flush();
    if (--m_frameDepth > 0)
        return;
    // Nothing of the frame is running any more: what these lines delete is
    // no longer in use. What they ask for in turn waits for the next frame.
    std::vector<std::string> lines;
    lines.swap(m_afterFrame);
    for (const std::string& line : lines)
        m_console->Execute("%s", line.c_str());
}

void NfMain::ExecuteAfterFrame(const std::string& line)
{
    // A script that asks every tick would otherwise grow this without end
    // while no frame runs.
    if (m_afterFrame.size() < kMaxLinesAfterFrame)
        m_afterFrame.push_back(line);
}

void NfMain::SetRealTime(int64_t ms)
{
    NfEventInt64 mission(TARGET_MISSION, EVENT_TIME_SET_REAL);
    mission.SetValue(ms);
    mission.Save(this);
    mission.Process(this);
    NfEventInt64 own(TARGET_ROOT, EVENT_TIME_SET);
    own.SetValue(ms);
    own.Save(this);
    own.Process(this);

    // A long pause delivers every repeat that fell into it.
    if (GetActiveWindow() && m_heldKey && m_previousRealTime != 0) {
        m_repeatCountdown = nftime::Sub(m_repeatCountdown, nftime::Sub(ms, m_previousRealTime));
        while (m_repeatCountdown <= 0 && GetActiveWindow() && m_heldKey) {
            m_repeatCountdown += kRepeatPeriod;
            InputEvent repeat;
            repeat.kind = INPUT_KEY_REPEAT;
            repeat.code = int32_t(m_heldKey);
            m_desk->Deliver(&repeat);
        }
    }
    m_previousRealTime = ms;
}

void NfMain::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    const NfEventInt64* time = event->As<NfEventInt64>();
    switch (event->GetType()) {
    case EVENT_TIME_RESET:
        m_lastRealTime = 0;
        m_realTime.SetCurrentTime(0);
        m_totalRealTime = 0;
        break;
    case EVENT_TIME_FORCE:
        if (!time)
            break;
        m_lastRealTime = time->GetValue();
        m_realTime.SetCurrentTime(m_lastRealTime);
        m_totalRealTime = 0;
        break;
    case EVENT_TIME_ADVANCE:
        if (!time)
            break;
        m_lastRealTime = nftime::Add(m_lastRealTime, time->GetValue());
        m_realTime.RefreshDependants(m_lastRealTime);
        m_totalRealTime = nftime::Add(m_totalRealTime, time->GetValue());
        break;
    case EVENT_TIME_SET: {
        if (!time)
            break;
        const int64_t now = time->GetValue();
        // A step back counts as a step of 0 from the new time.
        if (now < m_lastRealTime)
            m_lastRealTime = now;
        const int64_t step = nftime::Sub(now, m_lastRealTime);
        m_totalRealTime = nftime::Add(m_totalRealTime, step);
        m_lastRealTime = now;
        // A longer step is not simulated: the objects catch up at the next
        // accepted one.
        if (step < kMaxRealTimeStep)
            m_realTime.RefreshDependants(now);
        break;
    }
    case EVENT_INPUT:
        if (m_mission)
            event->Forward(this, TARGET_MISSION);
        if (m_server && m_server->GetLocalPlayer())
            event->Forward(this, TARGET_LOCAL_PLAYER);
        break;
    case EVENT_RENDER:
        Render();
        break;
    default:
        ProcessGameEvent(event);
        break;
    }
}

void NfMain::Render()
{
    GtScreen* screen = m_screen;
    if (!screen)
        return;
    if (m_textOutput && m_window && m_textTop != 0) {
        // The window's text starts again at the top-left every frame.
        m_textLeft = m_textTop = 0;
        m_textRight = m_window->GetWidth();
        m_textBottom = m_window->GetHeight();
    }
    if (!m_mission || !m_server || !m_server->GetLocalPlayer())
        screen->ScreenClear();

    if (!m_preRenderCounter) {
        m_preRenderCounter = m_timer->Create("PreRender");
        m_renderCounter = m_timer->Create("Render");
        m_postRenderCounter = m_timer->Create("PostRender");
        m_soundCounter = m_timer->Create("Sound");
    }
    const unsigned targets[2] = {TARGET_MISSION, TARGET_ENGINE};

    VoTimerThread::LoadCounter(m_preRenderCounter);
    for (unsigned target : targets) {
        NfEvent pass(target, EVENT_PRERENDER);
        pass.Process(this);
    }
    m_renderHeap->Render(screen, RENDER_LAYER_0);
    VoTimerThread::ReleaseCounter(m_preRenderCounter);

    VoTimerThread::LoadCounter(m_renderCounter);
    for (unsigned target : targets) {
        NfEvent pass(target, EVENT_RENDER);
        pass.Process(this);
    }
    m_renderHeap->Render(screen, RENDER_LAYER_1);
    VoTimerThread::ReleaseCounter(m_renderCounter);

    RenderWindows(screen);
    if (m_cursorVisible)
        if (GtTexture* cursor = GtTextureReference::GetTexture(m_cursorTexture))
            screen->Blit(cursor, m_cursorX, m_cursorY);

    VoTimerThread::LoadCounter(m_postRenderCounter);
    m_renderHeap->Render(screen, RENDER_LAYER_0);
    for (unsigned target : targets) {
        NfEvent pass(target, EVENT_POSTRENDER);
        pass.Process(this);
    }
    VoTimerThread::ReleaseCounter(m_postRenderCounter);

    m_renderHeap->Render(screen, RENDER_LAYER_2);

    // The listener hears from the camera, at the pitch of the game time.
    VoTimerThread::LoadCounter(m_soundCounter);
    const char* scale = m_console->GetStringVariable("timescale");
    const float pitch = scale ? float(std::atof(scale)) : 1.0f;
    EkCamera* camera = m_engine ? m_engine->GetCamera() : nullptr;
    if (camera)
        camera->GetWorldRelation();
    if (m_soundDevice) {
        m_soundDevice->SetPitch(pitch);
        if (camera) {
            EkPosition where;
            where = camera->world.pos;
            where.room = camera->GetRoom();
            m_soundDevice->SetPosition(where);
            EkMatrixRot orientation = camera->world;
            m_soundDevice->SetOrientation(orientation);
        }
        m_soundDevice->Update();
    }
    VoTimerThread::ReleaseCounter(m_soundCounter);
    screen->ScreenFlip();
}
