/*
 * Keeps projectiles in the engine's doubly linked list, newest at the head. Construction links a
 * projectile when there is an engine; destruction unlinks it, and m_engine is null whenever it is
 * in no list.
 */
#include "voengine/objects/NfProjectile.h"

#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"

NfProjectile::NfProjectile(NfUIDHeap* heap, NfMain* main, NfType* type) : NfTypeInstance(heap, main, type)
{
    if (NfEngine* engine = main ? main->GetEngine() : nullptr) {
        m_engine = engine;
        m_nextProjectile = engine->m_projectiles;
        if (m_nextProjectile)
            m_nextProjectile->m_prevProjectile = this;
        engine->m_projectiles = this;
    }
}

NfProjectile::~NfProjectile() { Unlink(false); }

void NfProjectile::Unlink(bool all)
{
    // Makes a second call harmless, such as the destructor's after an explicit Unlink.
    if (!m_engine)
        return;
    if (all) {
        // Detaches all the later ones without deleting them; clearing their m_engine keeps their
        // own destructors from touching the list again.
        for (NfProjectile* p = m_nextProjectile; p;) {
            NfProjectile* next = p->m_nextProjectile;
            p->m_nextProjectile = p->m_prevProjectile = nullptr;
            p->m_engine = nullptr;
            p = next;
        }
        m_nextProjectile = nullptr;
    }
    if (m_nextProjectile)
        m_nextProjectile->m_prevProjectile = m_prevProjectile;
    if (m_prevProjectile)
        m_prevProjectile->m_nextProjectile = m_nextProjectile;
    else
        m_engine->m_projectiles = m_nextProjectile;
    m_nextProjectile = m_prevProjectile = nullptr;
    m_engine = nullptr;
}
