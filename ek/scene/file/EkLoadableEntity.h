#pragma once

class EkLoadedEntity;
class EkName;
class EkNamedSrtNode;

// Base of everything a scene file loads: the link to the thing's record in
// a loaded-scene index. Deleting either side unlinks the other.
class EkLoadableEntity {
public:
    EkLoadedEntity* record;

    EkLoadableEntity() : record(nullptr) {}
    ~EkLoadableEntity();
    EkLoadableEntity(const EkLoadableEntity&) = delete;
    EkLoadableEntity& operator=(const EkLoadableEntity&) = delete;

protected:
    // The move idiom: the loaded-scene record, if any, follows the thing to
    // `to` (its name and, for scene nodes, the node).
    void PassRecordTo(EkLoadableEntity& to, EkName& toName, EkNamedSrtNode* toNode);
};
