/*
 * Holds the link between a scenery object and its null, and the ways its events are sent.
 * BindPlaced sets m_null, m_bound and m_placementText, which the other methods read. A null can be
 * kept without being bound: collision switching and NullMatrix then still use it, while
 * GiveObjectId does nothing and parameters read as 0.
 */
#include "voengine/objects/scenery/placed/IaSceneryObject.h"

#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

IaSceneryObject::IaSceneryObject(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type)
    : VoInteractive(heap, main, type)
{
    // Asked for its state only while it moves.
    SetStateFlag(false);
}

NfServer* IaSceneryObject::Server() const { return m_main ? m_main->GetServer() : nullptr; }

bool IaSceneryObject::BindPlaced()
{
    const IaPlacement p = IaPlacement::Find(m_world, m_name.GetString(), m_type ? m_type->GetName() : nullptr);
    // All three fields are overwritten on each call, so naming the object again leaves no text
    // from an earlier null.
    m_null = p.null;
    m_bound = p.matched;
    m_placementText = p.matched ? p.text : std::string();
    if (m_bound)
        IaPlacement::MakeSolid(m_null);
    return m_bound;
}

void IaSceneryObject::GiveObjectId()
{
    if (m_null && m_bound)
        m_null->SetObjectID(GetUID(), true);
}

NfPlayer* IaSceneryObject::Asker(const NfEvent& event) const
{
    NfServer* server = Server();
    // The top byte of the sender is the player's id: 0x03000012 gives player 3.
    return server ? server->GetPlayerByID(int(event.GetSender() >> 24)) : nullptr;
}

void IaSceneryObject::SendRecord(NfEvent& record)
{
    if (!IsServer())
        return;
    record.Broadcast(Server(), false);
}

void IaSceneryObject::PassOn(NfEvent& event) { event.Broadcast(Server()); }
void IaSceneryObject::PassOn(NfEvent& event, bool reliable) { event.Broadcast(Server(), reliable); }

void IaSceneryObject::ProcessOwn(NFEVENT code)
{
    NfEvent e(GetUID(), code);
    e.Process(m_main);
}

float IaSceneryObject::ParamNumber(int index) const { return IaPlacement::Number(m_placementText, index); }

bool IaSceneryObject::NullEnableBsp()
{
    if (!m_null)
        return false;
    // The caller gets the state from before the call: starting from off, two enables in a row
    // return false, then true.
    const bool was = m_bspEnabled;
    m_null->EnableDynamicBsp(true);
    m_bspEnabled = true;
    return was;
}

bool IaSceneryObject::NullDisableBsp()
{
    if (!m_null)
        return false;
    const bool was = m_bspEnabled;
    m_null->DisableDynamicBsp(true);
    m_bspEnabled = false;
    return was;
}

EkMatrixRot IaSceneryObject::NullMatrix() const
{
    EkMatrixRot m;
    if (m_null)
        m_null->GetRotation(m);
    return m;
}
