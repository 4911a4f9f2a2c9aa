#pragma once
#include "voengine/core/types/NfTypeInstance.h"

class NfEngine;

// Base of everything that flies as a projectile: a member of the world
// container's projectile list (newest first).
class NfProjectile : public NfTypeInstance {
public:
    // Linked at the head of main's engine projectile list.
    NfProjectile(NfUIDHeap* heap, NfMain* main, NfType* type);
    ~NfProjectile() override;

    NfProjectile* IsProjectile() override { return this; }

    // Out of the engine's list; with all, every projectile after it too.
    void Unlink(bool all);
    NfProjectile* GetNextProjectile() const { return m_nextProjectile; }
    NfProjectile* GetPrevProjectile() const { return m_prevProjectile; }
    NfEngine* GetEngine() const { return m_engine; }

private:
    friend class NfEngine;

    NfProjectile* m_nextProjectile = nullptr;
    NfProjectile* m_prevProjectile = nullptr;
    NfEngine* m_engine = nullptr;
};
