#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventFields.h"
#include "voengine/core/event/NfEventTarget.h"

#include <cstddef>
#include <cstdint>

class NfMain;
class NfPlayer;
class NfServer;

// An event record: a 17-byte header (length, reliable flag, code, sender,
// target) and a payload whose layout depends on the code. The record is
// kept as the very bytes that travel to peers and into record files
// (little-endian, packed), and every field is read and written at its
// offset, so memory, wire and file never differ.
//
// Payload classes derive from NfEvent, set the length in their constructor
// and add accessors for their fields; they add no data members, so any
// event can be viewed as any payload class (see As). Events are values:
// built on the stack, processed or sent, and dropped.
class NfEvent {
public:
    static constexpr unsigned kHeaderSize = NfEventShape::kHeaderSize;
    // Length of a bare event; every payload class has its own.
    static constexpr unsigned kLength = kHeaderSize;
    // The largest record taken from outside; the framework's own largest is
    // 273 bytes (NfEventString256).
    static constexpr unsigned kMaxSize = 512;

    NfEvent(unsigned target, NFEVENT type);
    NfEvent(const NfEvent& other);
    NfEvent& operator=(const NfEvent& other);
    ~NfEvent() = default;

    // Header fields.
    int GetSize() const { return int(GetU32(0)); }
    bool IsReliable() const { return GetU8(4) != 0; }
    void SetReliable(bool reliable) { SetU8(4, reliable ? 1 : 0); }
    NFEVENT GetType() const { return NFEVENT(GetU32(5)); }
    void SetType(NFEVENT type) { SetU32(5, type); }
    unsigned GetSender() const { return GetU32(9); }
    void SetSender(unsigned sender) { SetU32(9, sender); }
    unsigned GetTarget() const { return GetU32(13); }
    void SetTarget(unsigned target) { SetU32(13, target); }

    // The whole record, GetSize() bytes.
    const unsigned char* GetData() const { return m_record; }

    // The code's own name for the named codes, "Unknown" otherwise.
    const char* GetTypeName() const { return GetTypeName(GetType()); }
    static const char* GetTypeName(uint32_t code);
    // Members of NFEVENT and every code from EVENT_CUSTOM up.
    static bool IsKnownCode(uint32_t code);

    // Delivery and sending belong to the router (NfEventRouter, in the
    // root's folder, which defines these): local delivery by the target's
    // owner byte (NfEventTarget.h); missing receivers drop the event
    // silently.
    void Process(NfMain* main);
    void Forward(NfMain* main, unsigned target);
    // To the host: processed here when this peer hosts.
    void SendToServer(NfServer* server, bool reliable);
    // To the host, and nothing at all when this peer hosts.
    void SendToServerOnly(NfServer* server, bool reliable);
    void SendToClient(NfServer* server, NfPlayer* player, bool reliable);
    // To every other active peer; only the host does this.
    void Broadcast(NfServer* server);
    void Broadcast(NfServer* server, bool reliable);
    // Appends the record to the framework's event record file while one is
    // open; true when none is open or the whole record was written.
    bool Save(NfMain* main);

    // Takes a record from outside (a peer, a record file): valid when it
    // holds at least the header, its length field equals size, the size is
    // at most kMaxSize and at least its code's payload size, and the code is
    // known. Texts of known payloads are cut at their fields. A bad record
    // leaves out untouched and writes one line naming the fault.
    static bool Decode(const void* data, size_t size, NfEvent* out);
    // The same without the line; reason (when given) says what was wrong.
    static bool Check(const void* data, size_t size, const char** reason);

    // This record as a payload class; null when it is shorter than that
    // class's length.
    template <class T> T* As()
    {
        static_assert(sizeof(T) == sizeof(NfEvent), "payload classes add no data members");
        return GetSize() >= int(T::kLength) ? static_cast<T*>(this) : nullptr;
    }
    template <class T> const T* As() const
    {
        static_assert(sizeof(T) == sizeof(NfEvent), "payload classes add no data members");
        return GetSize() >= int(T::kLength) ? static_cast<const T*>(this) : nullptr;
    }

protected:
    // Payload classes set their length once, in the constructor.
    void SetSize(unsigned length);

    uint8_t GetU8(unsigned offset) const { return m_record[offset]; }
    void SetU8(unsigned offset, uint8_t value) { m_record[offset] = value; }
    uint32_t GetU32(unsigned offset) const;
    void SetU32(unsigned offset, uint32_t value);
    int32_t GetI32(unsigned offset) const { return int32_t(GetU32(offset)); }
    void SetI32(unsigned offset, int32_t value) { SetU32(offset, uint32_t(value)); }
    float GetF32(unsigned offset) const;
    void SetF32(unsigned offset, float value);
    int64_t GetI64(unsigned offset) const;
    void SetI64(unsigned offset, int64_t value);
    EkCoord3d GetCoord(unsigned offset) const;
    void SetCoord(unsigned offset, const EkCoord3d& value);
    // A text field of size bytes: its last byte is always NUL, so what is
    // read never runs past the field.
    const char* GetText(unsigned offset, unsigned size) const;
    // Copies text into the field, cut to size - 1 characters, zero-filled.
    void SetText(unsigned offset, unsigned size, const char* text);

private:
    // One byte more than the largest record, always 0: a text read from a
    // record can never run off the buffer.
    mutable unsigned char m_record[kMaxSize + 1];
};
