#pragma once

class EkLoadedEntity;

// Base of everything a scene file loads: the link to the thing's record in
// a loaded-scene index. Deleting either side unlinks the other.
class EkLoadableEntity {
public:
    EkLoadedEntity* record;

    EkLoadableEntity() : record(nullptr) {}
    ~EkLoadableEntity();
    EkLoadableEntity(const EkLoadableEntity&) = delete;
    EkLoadableEntity& operator=(const EkLoadableEntity&) = delete;
};
