#pragma once
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaSceneryObject.h"

#include <cstdint>

class NfPlayer;

// The moving built-in scenery that keeps its state in a record of its own
// (Record: the state event, with Take, serials and the usual sending): the
// events they all handle alike are handled here, once. The host's
// authority is checked first; refreshes step the animation and then reach
// VoInteractive (the sounds); a joining player gets the state with serial
// 0, the engine's state request a record with a new serial; a record
// received is applied when its serial is new, and passed on. Every other
// event is the object's own (OperatingEvent).
template <class Record> class IaRecordedObject : public IaSceneryObject {
public:
    using IaSceneryObject::IaSceneryObject;

    void ProcessEvent(NfEvent* event) override
    {
        if (!event || !m_authority.Admit(*this, *event))
            return;
        const uint32_t code = event->GetType();
        if (iabuiltin::IsRefresh(code)) {
            int64_t ms = 0;
            if (!Animates(code) || !iabuiltin::Elapsed(event, &ms))
                return;
            Animate(ms);
            VoInteractive::ProcessEvent(event);
            return;
        }
        switch (code) {
        case EVENT_INIT_REQ:
            if (NfPlayer* player = Asker(*event)) {
                Record r;
                Fill(r);
                r.SetSerial(0);
                r.SendToClient(Server(), player, true);
            }
            return;
        case EVENT_STATE_REQ: {
            SetStateFlag(false);
            Record r;
            Fill(r);
            r.SetSerial(ObtainSerial());
            SendRecord(r);
            return;
        }
        case EVENT_SETNAME:
            VoInteractive::ProcessEvent(event);
            Bind();
            return;
        case EVENT_CUSTOM:
            if (const Record* r = Record::Take(event)) {
                if (!TakesRecords() || !CheckSerial(r->GetSerial()))
                    return;
                PassOn(*event, false);
                ApplyRecord(*r);
            }
            return;
        default:
            OperatingEvent(*event);
            return;
        }
    }

protected:
    // Finds the nodes under the null once the name is known.
    virtual void Bind() = 0;
    // Whether this refresh moves the object (by default: once bound).
    virtual bool Animates(uint32_t) const { return m_bound; }
    virtual void Animate(int64_t ms) = 0;
    // Whether a record can be applied now (by default always).
    virtual bool TakesRecords() const { return true; }
    virtual void FillRecord(Record& r) const = 0;
    // The received state, its nodes posed.
    virtual void ApplyRecord(const Record& r) = 0;
    // The events that operate this kind of object; others are ignored.
    virtual void OperatingEvent(NfEvent& event) = 0;

private:
    void Fill(Record& r) const
    {
        r.SetTarget(GetUID());
        FillRecord(r);
    }
};
