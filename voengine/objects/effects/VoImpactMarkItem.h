#pragma once

struct EkCoord3d;
class EkRoom;
class EkTexLayerReference;
class VoEffects;
class VoImpactMark;

// One painted mark: the texture layers its projection laid on the
// polygons, and its age in effect seconds. It links itself at the end of
// its store's list (oldest first) and leaves it when deleted, taking its
// decals off the geometry.
class VoImpactMarkItem {
public:
    VoImpactMarkItem(VoImpactMark* mark, const EkCoord3d& position, EkRoom* room, const EkCoord3d& normal,
                     float size);
    ~VoImpactMarkItem();
    VoImpactMarkItem(const VoImpactMarkItem&) = delete;
    VoImpactMarkItem& operator=(const VoImpactMarkItem&) = delete;

    // Ages by step effect seconds and fades; false once expired.
    bool Refresh(float step);

    VoImpactMarkItem* GetNext() const { return m_next; }
    float GetAge() const { return m_age; }
    EkTexLayerReference* GetLayers() const { return m_layers; }

private:
    VoImpactMarkItem* m_next = nullptr;
    VoEffects* m_effects;
    float m_age = 0.0f;
    EkTexLayerReference* m_layers = nullptr;
};
