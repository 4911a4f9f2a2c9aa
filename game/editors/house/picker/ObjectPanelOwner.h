#pragma once

class ObjectCatalogEntry;

// What the object panel and its picker ask of the screen that hosts them:
// the chosen object handed over to be placed, and the editor's cheat words
// (cheat 0 shows the hidden objects).
class ObjectPanelOwner {
public:
    virtual ~ObjectPanelOwner() = default;
    // OK in the picker on entry; flag is false for a choice from the picker.
    virtual void ObjectChosen(bool flag, ObjectCatalogEntry* entry) = 0;
    virtual bool IsCheatActive(int id) const = 0;
};
