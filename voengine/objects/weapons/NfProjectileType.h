#pragma once
#include "voengine/core/types/NfType.h"

// Type of everything that flies as a projectile. It adds no data: it only
// answers IsProjectileType with itself, so that the database and the
// weapons can tell projectile types from others; loading, freeing and
// making instances stay the derived type's.
class NfProjectileType : public NfType {
public:
    NfProjectileType* IsProjectileType() override { return this; }

protected:
    explicit NfProjectileType(NfDatabase* database) : NfType(database) {}
};
