#pragma once
#include "voengine/objects/effects/particles/NfParticle.h"

#include <cstdint>

class EkBlueprint;
class EkRoom;
class EkNamedSrtNode;

// A particle drawn as an instance of a model that follows it and tumbles
// with its spin (debris, muzzle flames, empty cases). Without a blueprint
// it is a plain particle.
class VoScaledObjectParticle : public NfParticle {
public:
    VoScaledObjectParticle(NfParticleCluster* cluster, EkBlueprint* blueprint, float scale);
    ~VoScaledObjectParticle() override;

    bool Refresh(int64_t elapsed) override;

    EkNamedSrtNode* GetModel() const { return m_model; }
    float GetScale() const { return m_scale; }

protected:
    // Puts the model where the particle now is and turns it by the spin
    // over the elapsed time. For a derived Refresh that ages and moves the
    // particle itself: the particle must move once a frame, not twice.
    void PlaceModel(int64_t elapsed);

    EkNamedSrtNode* m_model = nullptr;
    // Kept for derived classes, which size their own drawing with it.
    float m_scale;

private:
    // The room the whole model was last put in and whether it has been
    // shown since it was made hidden: a piece tumbling through one room
    // needs neither walk of its nodes again, and each walk waits on memory
    // for every node of every piece, every frame.
    EkRoom* m_placedRoom = nullptr;
    bool m_shown = false;
    // The cosines and sines of the last frame's three turns and the frame
    // length and spin (their bits) they were taken for: a piece turns by
    // the same angles every frame of the same length until its spin
    // changes.
    uint32_t m_turnStep = 0;
    uint32_t m_turnSpin = 0;
    bool m_turnKnown = false;
    float m_turn[6] = {};
};
