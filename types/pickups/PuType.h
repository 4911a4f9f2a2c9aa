#pragma once
#include "types/pickups/PuRow.h"
#include "voengine/objects/pickups/VoPickups.h"

// A pickup type of this plug-in: its row says which instance class it makes,
// which model it loads and what taking it does. Every live type counts in
// the plug-in's one type count, so the module goes with its last type.
class PuType : public VoPickupType {
public:
    // The ammunition box's models: 0 the box, 1 the atomic bomb; any other
    // variant has no model.
    enum AmmoVariant : int { kAmmoBox = 0, kAmmoABomb = 1 };

    // Names the type after the row; variant matters to the ammunition only.
    PuType(NfDatabase* database, const PuRow& row, int variant = kAmmoBox);
    ~PuType() override;

    // Loads the type; on failure frees what it made and answers null.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    // Weapon pickups load their weapon's type first, so that what they give
    // is ready before they can give it.
    bool Load() override;
    bool IsLastTypeOfModule() override;
    bool OnLoad() override;

    const PuRow& GetRow() const { return m_row; }
    int GetVariant() const { return m_variant; }

    // Live types of the plug-in.
    static int LiveTypeCount();

private:
    const PuRow& m_row;
    int m_variant;
};
