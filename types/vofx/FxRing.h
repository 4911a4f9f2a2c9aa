#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkBlueprint;
class EkNamedSrtNode;
class EkRoom;

// A shock-wave ring: an instance of the "shockwave" blueprint, grown and
// faded by its effect. Deletes its node hierarchy with it.
class FxRing {
public:
    FxRing() = default;
    ~FxRing() { Delete(); }
    FxRing(const FxRing&) = delete;
    FxRing& operator=(const FxRing&) = delete;

    // A hidden instance at point with identity rotation and scale 1;
    // nothing without a blueprint or room.
    void Make(EkBlueprint* blueprint, EkRoom* room, const EkCoord3d& point);
    void Delete();
    bool Exists() const { return m_node != nullptr; }
    EkNamedSrtNode* GetNode() const { return m_node; }

    // Tinted by alpha (negative fades it), shown, scaled to scale.
    void Show(float alpha, float scale);
    void MoveTo(const EkCoord3d& point, EkRoom* room);

private:
    EkNamedSrtNode* m_node = nullptr;
};
