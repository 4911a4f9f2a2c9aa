#pragma once
#include "ek/scene/mesh/EkMaterial.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/types/NfInstanceLists.h"

#include <cstdint>
#include <vector>

class EkCamera;
class NfActor;
class NfEvent;
class NfMain;
class NfProjectile;
class NfSample;
class NfSampleBank;
class NfTypeInstance;
template <class Owner> class NfCommandTable;

// The world container of a running framework: the game camera and the
// game-time scheduler, the lists of actors, projectiles and public
// instances (their members link themselves in), the per-material impact and
// footstep sounds, and the drawing of the world for the framework root.
// It handles the render, time, view and countdown events addressed to
// TARGET_ENGINE and owns a console command set (camera, clipping, fog, sky,
// debug views).
class NfEngine : public NfConsoleCallback, public NfInstanceLists {
public:
    // A game-time step this long or longer is not simulated.
    static constexpr int64_t kMaxGameTimeStep = 699;
    // Public instances are asked for their state this often.
    static constexpr int64_t kStatePeriod = 133;
    static constexpr int kMaterials = 16;
    // The material names, in EK_MAT order, and the folders of the three
    // sample tables (a sample is "<folder><material>.wav").
    static const char* const kMaterialNames[kMaterials];
    static constexpr const char* kStepFolder = "Effects\\General\\Samples\\Step";
    static constexpr const char* kBulletHitFolder = "Effects\\General\\Samples\\BulletHit";
    static constexpr const char* kMetalHitFolder = "Effects\\General\\Samples\\MetalHit";
    // The far clipping distance the backdrop is drawn with.
    static constexpr float kBackdropFar = 10000.0f;

    explicit NfEngine(NfMain* main);
    // Unlinks every projectile, actor and public instance (they stay alive)
    // and deletes the camera.
    ~NfEngine() override;
    NfEngine(const NfEngine&) = delete;
    NfEngine& operator=(const NfEngine&) = delete;

    void ProcessEvent(NfEvent* event);

    EkCamera* GetCamera() const { return m_camera; }
    int GetCameraMode() const { return m_cameraMode; }
    float GetNearClipping() const { return m_near; }
    float GetFarClipping() const { return m_far; }
    float GetSkySpeed() const { return m_skySpeed; }
    float GetFogDensity() const { return m_fogDensity; }
    const float* GetFogColor() const { return m_fogColor; }
    // The game time in milliseconds.
    int64_t GetTickCount() const { return m_gameTime; }
    int64_t GetCountdown() const { return m_countdown; }
    bool IsFirstPerson() const { return m_firstPerson; }
    unsigned GetViewedUID() const { return m_viewed; }
    bool IsGlowBoxOn() const { return m_glowBox; }
    bool IsGlowBoxActiveOnly() const { return m_glowBoxActive; }
    NfMain* GetMain() const { return m_main; }
    // The camera forgets its room until the next frame finds it again.
    void ResetCamera();

    // The table entry for the material; a material outside 0-15 or one
    // without its sample gives the Default entry (which may be null too).
    NfSample* GetStepSample(EK_MAT material) const;
    NfSample* GetBulletHitSample(EK_MAT material) const;
    NfSample* GetMetalHitSample(EK_MAT material) const;

    // The camera views uid (0: nothing), from inside or from behind.
    void SetFirstPersonUID(unsigned uid);
    void SetThirdPersonUID(unsigned uid);

    // The n-th (from 0) active projectile or actor of the list, null past
    // the end; the other queries count only the actors that match.
    NfProjectile* GetProjectileByIndex(int n) const;
    NfActor* GetActorByIndex(int n) const;
    NfActor* GetActorByIndexAndTeam(int n, int team) const;
    NfActor* GetActorByIndexTeamAndSquad(int n, int team, int squad) const;
    NfActor* GetActorByIndexTeamSquadAndRank(int n, int team, int squad, int rank) const;
    // Actors of another team; with noSquadless, those without a squad (-1)
    // are left out.
    NfActor* GetActorByIndexAndNotTeam(int n, int team, bool noSquadless) const;
    NfActor* GetActorByIndexRankAndNotTeam(int n, int rank, int team, bool noSquadless) const;
    // Active or not, as GetActorByUID.
    NfActor* GetActorByName(const char* name) const;
    NfTypeInstance* GetPublicInstanceByUID(unsigned uid) const;

    bool ConsoleCommand(unsigned id, int argc, char** argv, bool restricted) override;

protected:
    // Processes an event of that code addressed to every actor, then to
    // every projectile.
    void SendRenderEvents(NFEVENT code);
    // Fills a table from "<folder><material>.wav", one file per material
    // (null where a file does not load); false when any is missing.
    bool LoadMaterialSamples(NfSample** table, const char* folder);

    // Owned; made through the framework's sound device, none without one.
    NfSampleBank* m_samples = nullptr;
    // The samples by material: footsteps, bullet hits, metal hits; null
    // where a sample is missing.
    NfSample* m_stepSamples[kMaterials] = {};
    NfSample* m_bulletHitSamples[kMaterials] = {};
    NfSample* m_metalHitSamples[kMaterials] = {};

private:
    enum Command : unsigned;

    void PreRender();
    void Render();
    void PostRender();
    void ScrollClouds();
    void DrawGlowBoxes();
    void DrawCountdown();
    void RequestPublicStates();
    // The event with that code, processed for each of the ids (taken before
    // any is processed, so receivers may come and go meanwhile).
    void SendToEach(NFEVENT code);
    void ApplyClipping();
    void ChangeCamera(int mode);
    void ShowFlag(int argc, char** argv, bool* flag, const char* name);
    void SendViewEvent(NFEVENT code);
    // The console commands, one handler each, in registration order.
    static const NfCommandTable<NfEngine>& Commands();
    void RunToggleCamera(int argc, char** argv, bool restricted);
    void RunCamera(int argc, char** argv, bool restricted);
    void RunCameraRear(int argc, char** argv, bool restricted);
    void RunFirstPerson(int argc, char** argv, bool restricted);
    void RunThirdPerson(int argc, char** argv, bool restricted);
    void RunZClipNear(int argc, char** argv, bool restricted);
    void RunZClipFar(int argc, char** argv, bool restricted);
    void RunZClipApply(int argc, char** argv, bool restricted);
    void RunGlowBox(int argc, char** argv, bool restricted);
    void RunFov(int argc, char** argv, bool restricted);
    void RunFogDensity(int argc, char** argv, bool restricted);
    void RunFogColor(int argc, char** argv, bool restricted);
    void RunFogAmbient(int argc, char** argv, bool restricted);
    void RunSkySpeed(int argc, char** argv, bool restricted);
    void RunCalcFog(int argc, char** argv, bool restricted);
    void RunShowNormals(int argc, char** argv, bool restricted);
    void RunShadows(int argc, char** argv, bool restricted);
    void RunShowLods(int argc, char** argv, bool restricted);
    void RunCountdown(int argc, char** argv, bool restricted);

    int64_t m_countdown = 0;
    EkCamera* m_camera;
    NfMain* m_main;
    bool m_firstPerson = true;
    bool m_glowBox = false;
    bool m_glowBoxActive = false;
    unsigned m_viewed = 0;
    float m_near = 0.25f;
    float m_far = 200.0f;
    float m_skySpeed = 0.05f;
    float m_skyScroll = 0.0f;
    float m_fogDensity = 0.0f;
    float m_fogColor[3] = {0.0f, 0.0f, 0.0f};
    int m_cameraMode = 0;
    int64_t m_statePeriod = kStatePeriod;
    int64_t m_publicState = 0;
    int64_t m_gameTime = 0;
    int64_t m_skyTime = 0;
    // The ids the passes send to, reused every frame.
    std::vector<unsigned> m_ids;
};
