#pragma once
#include "voengine/objects/scenery/VoInteractive.h"

class EkNamedSrtNode;
class IaBathtubType;

// A bathtub of the house, built from the nodes below its level null: the
// water surface in 13 rippling frames ("surface01" to "surface13"), the
// drain handle ("handle"), two knobs ("knob_left", "knob_right") and a jet
// of water in three frames ("strale01" to "strale03"). Shooting the handle
// of a full tub drains it; shooting the faucet or a knob of an empty one
// fills it. The null's parameter text gives the water depth (first line)
// and how far above the full level the jet starts (second line).
//
// Every peer runs the same animation from the same events; the host
// decides the shots and the requests, and the owner's state follows in the
// state record.
class IaBathtub : public VoInteractive {
public:
    static constexpr int kSurfaces = 13;
    static constexpr int kJets = 3;
    static constexpr float kSurfaceFrame = 0.09f; // seconds per surface frame
    static constexpr float kJetFrame = 0.15f;     // seconds per jet frame
    static constexpr float kLevelSpeed = 0.2f;    // units per second
    static constexpr float kHandleSpeed = 1.6f;   // radians per second
    static constexpr float kHandleSwing = 1.0f;   // radians down when draining

    IaBathtub(NfUIDHeap* heap, NfMain* main, IaBathtubType* type);

    void ProcessEvent(NfEvent* event) override;
    EkCoord3d GetPos() override;
    EkRoom* GetRoom() override;
    // The hit polygon's object decides (see HitPart).
    void ProjectileCollision(NfProjectile* projectile) override;
    void ResetWorldObjects() override;

    // A shot that hit the object of that name (case-sensitive): the handle
    // of a full tub drains it, the faucet or a knob of an empty one fills
    // it; only the host decides, and only while nothing runs.
    void HitPart(const char* objectName);

    float GetLevel() const { return m_level; }
    float GetFullLevel() const { return m_fullLevel; }
    float GetEmptyLevel() const { return m_emptyLevel; }
    float GetHandleAngle() const { return m_handleAngle; }
    float GetHandleUpAngle() const { return m_handleUp; }
    float GetJetY() const { return m_jetY; }
    float GetJetBottom() const { return m_jetBottom; }
    float GetJetTop() const { return m_jetTop; }
    float GetJetHeight() const { return m_jetHeight; }
    bool IsFull() const { return m_full; }
    bool IsEmpty() const { return m_empty; }
    bool IsFilling() const { return m_filling; }
    bool IsDraining() const { return m_draining; }
    bool IsHandleReturning() const { return m_handleReturning; }
    bool IsRunning() const { return m_running; }
    int GetSurfaceFrame() const { return m_surfaceFrame; }
    int GetJetFrame() const { return m_jetFrame; }
    EkNamedSrtNode* GetSurface(int i) const { return i >= 0 && i < kSurfaces ? m_surfaces[i] : nullptr; }
    EkNamedSrtNode* GetJet(int i) const { return i >= 0 && i < kJets ? m_jets[i] : nullptr; }
    EkNamedSrtNode* GetHandle() const { return m_handle; }
    EkNamedSrtNode* GetKnob(bool left) const { return left ? m_knobLeft : m_knobRight; }
    EkNull* GetBaseNull() const { return m_baseNull; }

private:
    void Bind();
    void StartDraining(NfEvent* event);
    void StartFilling(NfEvent* event);
    void Animate(float t);
    void StepFilling(float t);
    void TurnKnobs(float a);
    void SetSurfaceLevel(float level);
    void SetHandle();
    void SendState(bool join, NfEvent* request);
    void TakeState(NfEvent* event);
    // A jet can be drawn: its node exists and it has a length to scale by.
    bool HasJet() const;
    // Requests that change the tub: peers follow the host, the host takes
    // them only from itself.
    bool FromHost(const NfEvent* event) const;
    void Tell(NFEVENT code);

    EkNamedSrtNode* m_surfaces[kSurfaces] = {};
    EkNamedSrtNode* m_handle = nullptr;
    EkNamedSrtNode* m_knobRight = nullptr;
    EkNamedSrtNode* m_knobLeft = nullptr;
    EkNamedSrtNode* m_jets[kJets] = {};
    EkNull* m_baseNull = nullptr;
    float m_level = 0.0f;
    float m_fullLevel = 0.0f;
    float m_emptyLevel = 0.0f;
    float m_handleAngle = 0.0f;
    float m_handleUp = 0.0f;
    float m_handleDown = 0.0f;
    float m_jetY = 0.0f;
    float m_jetBottom = 0.0f;
    float m_jetTop = 0.0f;
    float m_jetHeight = 0.0f;
    float m_wobble = 0.0f;
    bool m_full = true;
    bool m_empty = false;
    bool m_filling = false;
    bool m_draining = false;
    bool m_handleReturning = false;
    bool m_closingSound = false;
    bool m_running = false;
    // Each tub keeps its own frames: shared ones would step faster with
    // every tub in the level.
    int m_surfaceFrame = 0;
    float m_surfaceCountdown = kSurfaceFrame;
    int m_jetFrame = 0;
    float m_jetCountdown = kJetFrame;
};
