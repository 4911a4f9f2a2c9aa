// The byte layout of every event payload class, against records written out
// by hand: header, payload fields at their offsets, little-endian.
#include "voengine/core/CoreTestKit.h"
#include "LogCapture.h"
#include "voengine/core/event/NfEvents.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using coretest::Bytes;
using coretest::Hex;
using coretest::Zeros;

namespace {

// Differs from the sender in its top and bottom bytes, so two swapped header fields cannot go
// unnoticed. In a record it reads 02 00 00 01.
constexpr unsigned kTarget = 0x01000002u;
// Header() has this value and the target written out as text; change them there too.
constexpr unsigned kSender = 0x05000000u;

// The header as bytes: length, reliable flag 1, code, sender, target.
std::string Header(unsigned length, unsigned code)
{
    // Seventeen bytes at three characters each make 51, and the closing zero makes 52, so 96
    // leaves room to spare.
    char text[96];
    // The numbers are taken apart by shifts, so the text is the same on a machine of either byte
    // order. Header(21, 112) gives 15 00 00 00, the flag 01, then 70 00 00 00, then the sender and
    // the target.
    std::snprintf(text, sizeof text, "%02x %02x %02x %02x 01 %02x %02x %02x %02x 00 00 00 05 02 00 00 01 ",
                  length & 0xff, (length >> 8) & 0xff, (length >> 16) & 0xff, length >> 24, code & 0xff,
                  (code >> 8) & 0xff, (code >> 16) & 0xff, code >> 24);
    // The space at the end lets a row append its payload with a plain +.
    return text;
}

// Each row is used in both directions: build must give the expected bytes, and the expected bytes,
// once decoded, must satisfy check. An error made alike in writing and reading a field still
// shows, because the bytes stand between the two.
struct LayoutCase {
    const char* name;
    // Returns the base class by value. The payload survives that copy because NfEvent itself holds
    // the whole record and the payload classes are views of it.
    std::function<NfEvent()> build;
    std::string expected;
    // Uses As without testing for null, so it may only be run on an event that decoded.
    std::function<void(const NfEvent&)> check;
};

// T must have the usual constructor from target and code. Every row that goes through here has the
// same sender and target, which is what lets Header() write them as constants.
template <class T> T Make(NFEVENT code)
{
    T e(kTarget, code);
    e.SetSender(kSender);
    return e;
}

// Exact comparison is right here, since the values in the table, such as 0.5 and 0.25, have exact
// binary forms.
void ExpectCoord(const EkCoord3d& c, float x, float y, float z)
{
    EXPECT_EQ(c.x, x);
    EXPECT_EQ(c.y, y);
    EXPECT_EQ(c.z, z);
}

// The rows go from the shortest record to the longest. A new payload class needs a row here and
// nothing else, as both tests below walk the same list.
const std::vector<LayoutCase>& Cases()
{
    // Built on the first call and kept to the end of the program, so the returned reference stays
    // good.
    static const std::vector<LayoutCase> cases = {
        {"NfEvent", [] { return Make<NfEvent>(EVENT_INIT_REQ); }, Header(17, 1),
         [](const NfEvent& e) { EXPECT_EQ(e.GetType(), EVENT_INIT_REQ); }},
        {"NfEventBoolean",
         [] {
             auto e = Make<NfEventBoolean>(EVENT_ACTOR_KILL);
             // A boolean takes one byte, not four: 17 + 1 = 18.
             e.SetValue(true);
             return NfEvent(e);
         },
         Header(18, 49) + "01", [](const NfEvent& e) { EXPECT_TRUE(e.As<NfEventBoolean>()->GetValue()); }},
        {"NfEventUID",
         [] {
             auto e = Make<NfEventUID>(EVENT_DELUID);
             // The owner's byte comes last in the record: 0x03000007 is written 07 00 00 03.
             e.SetUID(0x03000007u);
             return NfEvent(e);
         },
         Header(21, 0) + "07 00 00 03", [](const NfEvent& e) { EXPECT_EQ(e.As<NfEventUID>()->GetUID(), 0x03000007u); }},
        {"NfEventInteger",
         [] {
             auto e = Make<NfEventInteger>(EVENT_SETROOM);
             // Negative on purpose of the sign: two's complement gives fe ff ff ff, and a reader
             // without a sign would return 4294967294.
             e.SetValue(-2);
             return NfEvent(e);
         },
         Header(21, 112) + "fe ff ff ff", [](const NfEvent& e) { EXPECT_EQ(e.As<NfEventInteger>()->GetValue(), -2); }},
        {"NfEventFloat",
         [] {
             auto e = Make<NfEventFloat>(EVENT_PYRO_SETRADIUS);
             // 1.5 is 0x3FC00000 as a float, hence 00 00 c0 3f.
             e.SetValue(1.5f);
             return NfEvent(e);
         },
         Header(21, 158) + "00 00 c0 3f", [](const NfEvent& e) { EXPECT_EQ(e.As<NfEventFloat>()->GetValue(), 1.5f); }},
        {"NfEventPropertyBoolean",
         [] {
             auto e = Make<NfEventPropertyBoolean>(EVENT_GENERIC_SETBOOLEANPROPERTY);
             // Four bytes of property and one of value with no padding after them, 17 + 5 = 22. A
             // plain struct with natural alignment would come out longer.
             e.SetProperty(7);
             e.SetValue(true);
             return NfEvent(e);
         },
         Header(22, 139) + "07 00 00 00 01",
         [](const NfEvent& e) {
             EXPECT_EQ(e.As<NfEventPropertyBoolean>()->GetProperty(), 7);
             EXPECT_TRUE(e.As<NfEventPropertyBoolean>()->GetValue());
         }},
        {"NfEventInt64",
         [] {
             auto e = Make<NfEventInt64>(EVENT_TIME_SET);
             // This is 2 to the 32nd plus 2, so the low half is 2 and the high half 1. A value cut
             // to 32 bits would read back as 2.
             e.SetValue(4294967298LL);
             return NfEvent(e);
         },
         Header(25, 75) + "02 00 00 00 01 00 00 00",
         [](const NfEvent& e) { EXPECT_EQ(e.As<NfEventInt64>()->GetValue(), 4294967298LL); }},
        {"NfEventTypeInstance",
         [] {
             auto e = Make<NfEventTypeInstance>(EVENT_CREATETYPEINSTANCE);
             // The type comes first and the object's id second; both take four bytes, so only the
             // contents can show a swap.
             e.SetTypeID(9);
             e.SetUID(0xFE000001u);
             return NfEvent(e);
         },
         Header(25, 135) + "09 00 00 00 01 00 00 fe",
         [](const NfEvent& e) {
             EXPECT_EQ(e.As<NfEventTypeInstance>()->GetTypeID(), 9);
             EXPECT_EQ(e.As<NfEventTypeInstance>()->GetUID(), 0xFE000001u);
         }},
        {"NfEventDamage",
         [] {
             auto e = Make<NfEventDamage>(EVENT_APPLYDAMAGE);
             // 2.0 is 0x40000000. The amount stands ahead of the source, and since this record is
             // as long as one with two integers, only the code tells how to read it.
             e.SetDamage(2.0f);
             e.SetSourceUID(0x02000003u);
             return NfEvent(e);
         },
         Header(25, 123) + "00 00 00 40 03 00 00 02",
         [](const NfEvent& e) {
             EXPECT_EQ(e.As<NfEventDamage>()->GetDamage(), 2.0f);
             EXPECT_EQ(e.As<NfEventDamage>()->GetSourceUID(), 0x02000003u);
         }},
        {"NfEvent2Integers",
         [] {
             auto e = Make<NfEvent2Integers>(EVENT_ENTER);
             e.SetFirst(1);
             // Unlike the first, so that exchanged fields fail.
             e.SetSecond(-1);
             return NfEvent(e);
         },
         Header(25, 105) + "01 00 00 00 ff ff ff ff",
         [](const NfEvent& e) {
             EXPECT_EQ(e.As<NfEvent2Integers>()->GetFirst(), 1);
             EXPECT_EQ(e.As<NfEvent2Integers>()->GetSecond(), -1);
         }},
        {"NfEventPropertyInteger",
         [] {
             auto e = Make<NfEventPropertyInteger>(EVENT_GENERIC_SETINTEGERPROPERTY);
             e.SetProperty(3);
             // 300 is 0x12c and needs a second byte, 2c 01, which shows the byte order that a
             // small value would hide.
             e.SetValue(300);
             return NfEvent(e);
         },
         Header(25, 137) + "03 00 00 00 2c 01 00 00",
         [](const NfEvent& e) { EXPECT_EQ(e.As<NfEventPropertyInteger>()->GetValue(), 300); }},
        {"NfEventPropertyFloat",
         [] {
             auto e = Make<NfEventPropertyFloat>(EVENT_GENERIC_SETFLOATPROPERTY);
             e.SetProperty(4);
             // The sign is the top bit of the last byte: -1.0 is 0xBF800000, written 00 00 80 bf.
             e.SetValue(-1.0f);
             return NfEvent(e);
         },
         Header(25, 138) + "04 00 00 00 00 00 80 bf",
         [](const NfEvent& e) { EXPECT_EQ(e.As<NfEventPropertyFloat>()->GetValue(), -1.0f); }},
        {"NfEventPropertyString",
         [] {
             auto e = Make<NfEventPropertyString>(EVENT_GENERIC_SETSTRINGPROPERTY);
             e.SetProperty(5);
             // Despite the class name the value is a 32-bit number; no text travels in this
             // record. The four different bytes come out in reverse, ef be ad de.
             e.SetValue(0xDEADBEEFu);
             return NfEvent(e);
         },
         Header(25, 140) + "05 00 00 00 ef be ad de",
         [](const NfEvent& e) { EXPECT_EQ(e.As<NfEventPropertyString>()->GetValue(), 0xDEADBEEFu); }},
        {"NfEventCoord3d",
         [] {
             auto e = Make<NfEventCoord3d>(EVENT_SETPOS);
             // Three floats in the order x, y, z, twelve bytes in all.
             e.SetValue(EkCoord3d(1.0f, 2.0f, -1.0f));
             return NfEvent(e);
         },
         Header(29, 107) + "00 00 80 3f 00 00 00 40 00 00 80 bf",
         [](const NfEvent& e) { ExpectCoord(e.As<NfEventCoord3d>()->GetValue(), 1.0f, 2.0f, -1.0f); }},
        {"NfEventPlayerClient",
         [] {
             auto e = Make<NfEventPlayerClient>(EVENT_PLAYER_CREATE);
             // Transport, player and connection follow each other as three four-byte fields, told
             // apart by the values 0x10, 2 and 7.
             e.SetTransport(0x10);
             e.SetPlayerID(2);
             e.SetConnection(7);
             return NfEvent(e);
         },
         Header(29, 14) + "10 00 00 00 02 00 00 00 07 00 00 00",
         [](const NfEvent& e) {
             EXPECT_EQ(e.As<NfEventPlayerClient>()->GetTransport(), 0x10u);
             EXPECT_EQ(e.As<NfEventPlayerClient>()->GetPlayerID(), 2);
             EXPECT_EQ(e.As<NfEventPlayerClient>()->GetConnection(), 7);
         }},
        {"NfEventPosition",
         [] {
             auto e = Make<NfEventPosition>(EVENT_PYRO_SETPOSTRIGGER);
             e.SetPosition(EkCoord3d(0.5f, 0.25f, 4.0f));
             // The room follows the vector, at offset 17 + 12 = 29.
             e.SetRoomID(3);
             return NfEvent(e);
         },
         Header(33, 164) + "00 00 00 3f 00 00 80 3e 00 00 80 40 03 00 00 00",
         [](const NfEvent& e) {
             ExpectCoord(e.As<NfEventPosition>()->GetPosition(), 0.5f, 0.25f, 4.0f);
             EXPECT_EQ(e.As<NfEventPosition>()->GetRoomID(), 3);
         }},
        {"NfEventForce",
         [] {
             auto e = Make<NfEventForce>(EVENT_APPLYFORCE);
             e.SetForce(EkCoord3d(0.0f, 3.0f, 0.0f));
             // Sits behind the vector as the room does in the record above, so the two have the
             // same length of 33.
             e.SetInteger(1);
             return NfEvent(e);
         },
         Header(33, 120) + "00 00 00 00 00 00 40 40 00 00 00 00 01 00 00 00",
         [](const NfEvent& e) { EXPECT_EQ(e.As<NfEventForce>()->GetInteger(), 1); }},
        {"NfEventAxisRotation",
         [] {
             auto e = Make<NfEventAxisRotation>(EVENT_SETAXISROT);
             EkAxisRot r;
             r.x = 1.0f;
             r.y = 0.5f;
             r.z = 2.0f;
             // The order of the rotation is an integer, not a fourth float: 2 is written 02 00 00
             // 00, where 2.0 just before it is 00 00 00 40.
             r.order = 2;
             e.SetRotation(r);
             return NfEvent(e);
         },
         Header(33, 109) + "00 00 80 3f 00 00 00 3f 00 00 00 40 02 00 00 00",
         [](const NfEvent& e) {
             EXPECT_EQ(e.As<NfEventAxisRotation>()->GetRotation().y, 0.5f);
             EXPECT_EQ(e.As<NfEventAxisRotation>()->GetRotation().order, 2);
         }},
        {"NfEventQuaternionRotation", [] { return NfEvent(Make<NfEventQuaternionRotation>(EVENT_SETQUATROT)); },
         Header(33, 111) + "00 00 80 3f" + Zeros(12),
         [](const NfEvent& e) { EXPECT_EQ(e.As<NfEventQuaternionRotation>()->GetRotation().w, 1.0f); }},
        {"NfEventSpawn",
         [] {
             auto e = Make<NfEventSpawn>(EVENT_PLAYER_SPAWN_REQ);
             // Comes ahead of the position and may be negative. The whole payload is 4 + 12 + 4 +
             // 4 = 24 bytes.
             e.SetStart(-1);
             e.SetPosition(EkCoord3d(1.0f, 2.0f, 3.0f));
             e.SetRoomID(4);
             e.SetHeading(0.5f);
             return NfEvent(e);
         },
         Header(41, 23) + "ff ff ff ff 00 00 80 3f 00 00 00 40 00 00 40 40 04 00 00 00 00 00 00 3f",
         [](const NfEvent& e) {
             EXPECT_EQ(e.As<NfEventSpawn>()->GetStart(), -1);
             EXPECT_EQ(e.As<NfEventSpawn>()->GetRoomID(), 4);
             EXPECT_EQ(e.As<NfEventSpawn>()->GetHeading(), 0.5f);
         }},
        {"NfEventImpulse",
         [] {
             auto e = Make<NfEventImpulse>(EVENT_APPLYIMPULSE);
             // The point goes first, then the push. Each has its one nonzero value on a different
             // axis, so neither a swap nor a shift by one float passes.
             e.SetPoint(EkCoord3d(1.0f, 0.0f, 0.0f));
             e.SetImpulse(EkCoord3d(0.0f, 0.0f, 2.0f));
             return NfEvent(e);
         },
         Header(41, 121) + "00 00 80 3f 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 40",
         [](const NfEvent& e) { ExpectCoord(e.As<NfEventImpulse>()->GetImpulse(), 0.0f, 0.0f, 2.0f); }},
        {"NfEventProjectile",
         [] {
             auto e = Make<NfEventProjectile>(EVENT_PROJECTILE_LAUNCH);
             e.SetStart(EkCoord3d(1.0f, 2.0f, 3.0f));
             e.SetVelocity(EkCoord3d(0.0f, 0.0f, 4.0f));
             // Offset 41, after two vectors of twelve bytes. The creator and the target follow,
             // which ends the record at 53.
             e.SetRoomID(5);
             e.SetCreator(0x02000001u);
             e.SetTargetUID(0xFE000002u);
             return NfEvent(e);
         },
         Header(53, 223) +
             "00 00 80 3f 00 00 00 40 00 00 40 40 00 00 00 00 00 00 00 00 00 00 80 40 05 00 00 00 01 00 00 02 "
             "02 00 00 fe",
         [](const NfEvent& e) {
             EXPECT_EQ(e.As<NfEventProjectile>()->GetCreator(), 0x02000001u);
             EXPECT_EQ(e.As<NfEventProjectile>()->GetTargetUID(), 0xFE000002u);
         }},
        {"NfEventMatrixRotation", [] { return NfEvent(Make<NfEventMatrixRotation>(EVENT_SETMATRIXROT)); },
         Header(61, 110) +
             "00 00 80 3f 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3f 00 00 00 00 00 00 00 00 00 00 00 00 "
             "00 00 80 3f 00 00 80 3f 00 00 80 3f",
         [](const NfEvent& e) {
             // No rotation was set, so these are the constructor's values: nine floats of an
             // identity, then two more of 1.0, 44 bytes in all. The zeros around the 1 in the
             // middle row would move if rows and columns were laid out at another offset.
             const EkMatrixRot m = e.As<NfEventMatrixRotation>()->GetRotation();
             ExpectCoord(m.row1, 0.0f, 1.0f, 0.0f);
             EXPECT_EQ(m.invScaleSq, 1.0f);
         }},
        {"NfEventExplosion",
         [] {
             auto e = Make<NfEventExplosion>(EVENT_APPLYEXPLOSION);
             e.SetPosition(EkCoord3d(1.0f, 2.0f, 3.0f));
             e.SetDirection(EkCoord3d(0.0f, 1.0f, 0.0f));
             e.SetRoomID(6);
             e.SetCreator(0x02000004u);
             e.SetRadius(2.0f);
             e.SetComplexity(0.5f);
             e.SetMaxDamage(4.0f);
             // A single byte at the very end, which makes the length odd against its neighbours:
             // two vectors, five four-byte fields and this give 24 + 20 + 1 = 45, and 62 with the
             // header.
             e.SetFlag(1);
             return NfEvent(e);
         },
         Header(62, 129) +
             "00 00 80 3f 00 00 00 40 00 00 40 40 00 00 00 00 00 00 80 3f 00 00 00 00 06 00 00 00 04 00 00 02 "
             "00 00 00 40 00 00 00 3f 00 00 80 40 01",
         [](const NfEvent& e) {
             EXPECT_EQ(e.As<NfEventExplosion>()->GetRadius(), 2.0f);
             EXPECT_EQ(e.As<NfEventExplosion>()->GetMaxDamage(), 4.0f);
             EXPECT_EQ(e.As<NfEventExplosion>()->GetFlag(), 1);
         }},
        {"NfEventOrientation",
         [] {
             auto e = Make<NfEventOrientation>(EVENT_PLAYER_SPAWN);
             e.SetPosition(EkCoord3d(1.0f, 2.0f, 3.0f));
             // Ends up behind the 44 bytes of the rotation, at offset 17 + 12 + 44 = 73. The
             // rotation itself is left as the identity.
             e.SetRoomID(7);
             return NfEvent(e);
         },
         Header(77, 24) + "00 00 80 3f 00 00 00 40 00 00 40 40 " +
             "00 00 80 3f 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3f 00 00 00 00 00 00 00 00 00 00 00 00 "
             "00 00 80 3f 00 00 80 3f 00 00 80 3f 07 00 00 00",
         [](const NfEvent& e) { EXPECT_EQ(e.As<NfEventOrientation>()->GetRoomID(), 7); }},
        {"NfEventString",
         [] {
             auto e = Make<NfEventString>(EVENT_PLAYER_NAME_SET);
             // The field is 64 bytes whatever the text needs, and the rest must be zeros: 3
             // letters and 61 zeros here.
             e.SetString("Ace");
             return NfEvent(e);
         },
         Header(81, 19) + "41 63 65 " + Zeros(61),
         [](const NfEvent& e) { EXPECT_STREQ(e.As<NfEventString>()->GetString(), "Ace"); }},
        {"NfEventIntStr",
         [] {
             auto e = Make<NfEventIntStr>(EVENT_ACTOR_SETSTICKER);
             // Number first, text second. The next row has the same length of 85 with the two the
             // other way round, so reading one as the other would pass a length check and still be
             // wrong.
             e.SetValue(2);
             e.SetString("st");
             return NfEvent(e);
         },
         Header(85, 54) + "02 00 00 00 73 74 " + Zeros(62),
         [](const NfEvent& e) { EXPECT_STREQ(e.As<NfEventIntStr>()->GetString(), "st"); }},
        {"NfEventType",
         [] {
             auto e = Make<NfEventType>(EVENT_PLAYER_TYPE_SET);
             e.SetName("AcSpit");
             e.SetTypeID(12);
             return NfEvent(e);
         },
         Header(85, 17) + "41 63 53 70 69 74 " + Zeros(58) + "0c 00 00 00",
         [](const NfEvent& e) {
             EXPECT_STREQ(e.As<NfEventType>()->GetName(), "AcSpit");
             EXPECT_EQ(e.As<NfEventType>()->GetTypeID(), 12);
         }},
        {"NfEventString128",
         [] {
             auto e = Make<NfEventString128>(EVENT_MESSAGE);
             // The same code as in the next row with a field of 128 bytes instead of 256. For
             // messages it is the length of the record that tells which class was sent.
             e.SetString("hi");
             return NfEvent(e);
         },
         Header(145, 8) + "68 69 " + Zeros(126),
         [](const NfEvent& e) { EXPECT_STREQ(e.As<NfEventString128>()->GetString(), "hi"); }},
        {"NfEventString256",
         [] {
             auto e = Make<NfEventString256>(EVENT_MESSAGE);
             e.SetString("x");
             return NfEvent(e);
         },
         Header(273, 8) + "78 " + Zeros(255),
         [](const NfEvent& e) { EXPECT_STREQ(e.As<NfEventString256>()->GetString(), "x"); }},
    };
    return cases;
}

} // namespace

// The writing direction. When a row fails, its name tells the class and the comparison shows the
// bytes.
TEST(VoEventLayout, EveryPayloadClassWritesTheHandWrittenBytes)
{
    for (const LayoutCase& c : Cases())
        EXPECT_EQ(Bytes(c.build()), Hex(c.expected)) << c.name;
}

TEST(VoEventLayout, HandWrittenRecordsDecodeIntoTheirFields)
{
    for (const LayoutCase& c : Cases()) {
        const std::vector<unsigned char> bytes = Hex(c.expected);
        // Starts with target 0 and code 0, so any header field that decoding forgot to set is
        // caught below.
        NfEvent event(0, EVENT_DELUID);
        // Must stop the test on failure: the checks read through As, which gives null for a record
        // that is too short.
        ASSERT_TRUE(NfEvent::Decode(bytes.data(), bytes.size(), &event)) << c.name;
        EXPECT_EQ(event.GetSize(), int(bytes.size())) << c.name;
        EXPECT_TRUE(event.IsReliable()) << c.name;
        EXPECT_EQ(event.GetSender(), kSender) << c.name;
        EXPECT_EQ(event.GetTarget(), kTarget) << c.name;
        // The lambdas in the table do not know their row, so this adds its name to whatever fails
        // inside them. It lasts to the end of the pass.
        SCOPED_TRACE(c.name);
        c.check(event);
        // Writing the decoded event out again covers the fields that check leaves out, such as the
        // property of the integer and float rows.
        EXPECT_EQ(Bytes(event), bytes) << c.name;
    }
}

TEST(VoEventLayout, ConstructorsSetTheHeaderAndTheDefaults)
{
    const NfEvent bare(0xFD000000u, EVENT_PLAYER_REQ);
    // Length 0x11 = 17, reliable unless told otherwise, code 11, no sender. Whoever builds an
    // event has to set the sender.
    EXPECT_EQ(Bytes(bare), Hex("11 00 00 00 01 0b 00 00 00 00 00 00 00 00 00 00 fd"));
    // Zeroed payloads, except the rotations, which start as the identity.
    EXPECT_EQ(Bytes(NfEventInteger(0, EVENT_SETROOM)), Hex("15 00 00 00 01 70 00 00 00 00 00 00 00 00 00 00 00" + Zeros(4)));
    EXPECT_EQ(Bytes(NfEventString(0, EVENT_SETNAME)), Hex("51 00 00 00 01 71 00 00 00 00 00 00 00 00 00 00 00" + Zeros(64)));
    // All zeros would not be a rotation at all, so w starts at 1 and the event is usable before
    // SetRotation is called.
    EXPECT_EQ(NfEventQuaternionRotation(0, EVENT_SETQUATROT).GetRotation().w, 1.0f);
    // The same holds for the matrix inside a larger payload, which a zeroed record would leave
    // with a scale of 0.
    EXPECT_EQ(NfEventOrientation(0, EVENT_PLAYER_SPAWN).GetRotation().scale, 1.0f);
    EXPECT_EQ(NfEventExplosion(0, EVENT_APPLYEXPLOSION).GetFlag(), 0);
}

TEST(VoEventLayout, TextsAreCutAtTheirFieldAndAlwaysEnd)
{
    NfEventString name(0x01000000u, EVENT_PLAYER_NAME_SET);
    // The string is gone after this statement, so the event has to copy it. Of the 100 letters 63
    // fit, with the 64th byte kept for the zero.
    name.SetString(std::string(100, 'n').c_str());
    EXPECT_EQ(std::strlen(name.GetString()), 63u);
    // Byte 80 is the last of the field: 17 + 63.
    EXPECT_EQ(name.GetData()[80], 0);

    NfEventType type(0xFB000000u, EVENT_TYPE_SETID);
    type.SetName(std::string(70, 't').c_str());
    // Fills the four bytes right behind the name with ff. Without a zero inside the field, the
    // length taken below would run on into them.
    type.SetTypeID(-1);
    EXPECT_EQ(std::strlen(type.GetName()), 63u);
    EXPECT_EQ(type.GetTypeID(), -1);
}

// As compares lengths and nothing else. It gives null when the record is shorter than the class
// asked for and does not look at the code, so choosing the right class stays with the caller.
TEST(VoEventLayout, ViewsOfShortRecordsAreRefused)
{
    const NfEvent bare(0x01000000u, EVENT_CALL_TEAM);
    EXPECT_EQ(bare.As<NfEventInteger>(), nullptr);
    EXPECT_NE(bare.As<NfEvent>(), nullptr);
    const NfEventCoord3d coord(0x01000000u, EVENT_SETPOS);
    // A position record has 29 bytes and an integer view needs 21, so the view is granted although
    // its number would be the bits of x.
    EXPECT_NE(coord.As<NfEventInteger>(), nullptr);
    // Needs 33 bytes, four more than there are.
    EXPECT_EQ(coord.As<NfEventPosition>(), nullptr);
}

TEST(VoEventNames, CodesPrintTheirOwnNamesOrUnknown)
{
    const struct {
        // A plain number and not an NFEVENT, because the table asks about values that no member
        // has.
        uint32_t code;
        const char* name;
    } cases[] = {
        {0, "EVENT_DELUID"},
        {11, "EVENT_PLAYER_REQ"},
        {12, "Unknown"}, // a member that prints as unknown
        {50, "Unknown"}, // unassigned
        {76, "Unknown"},
        {225, "EVENT_FULL_RESTORE"},
        {226, "Unknown"},
        {0x1000000, "EVENT_CUSTOM"},
        {0x1000001, "Unknown"},
        {0x1100000, "EVENT_AI"},
        {0x7FFFFFFF, "Unknown"},
    };
    // An unknown code still gets a text, so a log line can print whatever number a record brought.
    for (const auto& c : cases)
        EXPECT_STREQ(NfEvent::GetTypeName(c.code), c.name) << c.code;
    EXPECT_STREQ(NfEvent(0, EVENT_TIME_SET).GetTypeName(), "EVENT_TIME_SET");
}

TEST(VoEventDecode, BadRecordsAreDroppedWithOneLine)
{
    // Builds raw bytes with the stated length and the real size set apart, so that a record can
    // lie about itself. Each field is written only as far as the size reaches. The sender at
    // offsets 9 to 12 stays zero.
    auto record = [](unsigned length, unsigned code, unsigned target, size_t size) {
        std::vector<unsigned char> b(size, 0);
        for (int i = 0; i < 4 && size_t(i) < size; ++i)
            b[size_t(i)] = static_cast<unsigned char>(length >> (8 * i));
        // Byte 4, the reliable flag, lies between the length and the code and puts the fields
        // after it at odd offsets.
        if (size > 4)
            b[4] = 1;
        for (int i = 0; i < 4 && size_t(5 + i) < size; ++i)
            b[size_t(5 + i)] = static_cast<unsigned char>(code >> (8 * i));
        for (int i = 0; i < 4 && size_t(13 + i) < size; ++i)
            b[size_t(13 + i)] = static_cast<unsigned char>(target >> (8 * i));
        return b;
    };
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        // Part of the line expected in the log. The order of the checks shows here: 600 bytes with
        // a correct length are refused for their size, though a private code sets no payload
        // length of its own.
        const char* reason; // null: accepted
    } cases[] = {
        {"empty", {}, "shorter than its header"},
        {"sixteen bytes", record(16, EVENT_INIT_REQ, 0xFE000000u, 16), "shorter than its header"},
        {"length says more", record(18, EVENT_INIT_REQ, 0xFE000000u, 17), "does not match"},
        {"length says less", record(17, EVENT_INIT_REQ, 0xFE000000u, 18), "does not match"},
        {"too large", record(600, EVENT_CUSTOM, 0x01000001u, 600), "longer than any event"},
        {"one byte past the largest", record(NfEvent::kMaxSize + 1, EVENT_AI + 1, 0x02000001u, NfEvent::kMaxSize + 1),
         "longer than any event"},
        {"unassigned code", record(17, 50, 0xFE000000u, 17), "unknown event code"},
        {"beyond the codes", record(17, 226, 0xFE000000u, 17), "unknown event code"},
        {"short position", record(21, EVENT_SETPOS, 0x01000001u, 21), "shorter than its payload"},
        {"short player create", record(25, EVENT_PLAYER_CREATE, 0xFD000000u, 25), "shorter than its payload"},
        {"boarding for the mission", record(17, EVENT_ENTER, 0xFE000000u, 17), "shorter than its payload"},
        {"boarding for a player", record(17, EVENT_ENTER, 0x02000000u, 17), nullptr},
        {"private record", record(40, EVENT_CUSTOM + 5, 0x02000001u, 40), nullptr},
        {"largest", record(NfEvent::kMaxSize, EVENT_AI + 1, 0x02000001u, NfEvent::kMaxSize), nullptr},
        {"time", record(25, EVENT_TIME_SET, 0xFC000000u, 25), nullptr},
    };
    for (const auto& c : cases) {
        // New for each row, so the count below holds only the lines of this one record.
        LogCapture log;
        // Values that no row contains, to show whether a refused record wrote anything into the
        // event.
        NfEvent out(0x12345678u, EVENT_JUMP);
        // For the empty row data() may be null, so the size has to be looked at before any byte.
        const bool ok = NfEvent::Decode(c.bytes.data(), c.bytes.size(), &out);
        EXPECT_EQ(ok, c.reason == nullptr) << c.name;
        if (c.reason) {
            // Ends the test if there is no line, since the next statement reads the first one.
            ASSERT_EQ(log.Lines().size(), 1u) << c.name;
            EXPECT_NE(log.Lines()[0].find(c.reason), std::string::npos) << c.name << ": " << log.Lines()[0];
            EXPECT_EQ(out.GetTarget(), 0x12345678u) << c.name << ": a refused record leaves the event as it was";
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.name;
            // An accepted record is kept to the byte, at the largest size too.
            EXPECT_EQ(Bytes(out), c.bytes) << c.name;
        }
    }
}

TEST(VoEventDecode, TextsFromOutsideAreCutAtTheirField)
{
    // A name field with no zero in it, followed by a type id.
    std::vector<unsigned char> type = Hex("55 00 00 00 01 2c 00 00 00 00 00 00 00 00 00 00 fb");
    // Fills the field to its last byte, so nothing in the record ends the name. With the header
    // and the id this makes 85, the 0x55 at the front.
    type.insert(type.end(), 64, 'A');
    type.insert(type.end(), {5, 0, 0, 0});
    NfEvent event(0, EVENT_DELUID);
    ASSERT_TRUE(NfEvent::Decode(type.data(), type.size(), &event));
    // Decoding puts a zero over the 64th letter, which leaves 63. It does this in the event; the
    // bytes passed in are const.
    EXPECT_EQ(std::string(event.As<NfEventType>()->GetName()), std::string(63, 'A'));
    // The zero went into the field and not behind it, where it would have damaged the id.
    EXPECT_EQ(event.As<NfEventType>()->GetTypeID(), 5);

    // A chat message runs to the end of its record and ends there.
    std::vector<unsigned char> chat = Hex("91 00 00 00 01 08 00 00 00 00 00 00 00 00 00 00 fe");
    // 17 + 128 = 145, which is 0x91. The code is that of a message, whose text has no fixed field
    // length.
    chat.insert(chat.end(), 128, 'm');
    // Decodes into the event used above, so the new record must replace the old one entirely,
    // length included.
    ASSERT_TRUE(NfEvent::Decode(chat.data(), chat.size(), &event));
    // The last byte of the record gave way to the zero: 128 - 1.
    EXPECT_EQ(std::strlen(event.As<NfEventString128>()->GetString()), 127u);

    // An opaque record keeps every byte.
    std::vector<unsigned char> custom = Hex("60 00 00 00 00 00 00 00 01 07 00 00 02 01 00 00 02");
    // 17 + 79 = 96, which is 0x60. The code is EVENT_CUSTOM itself, for which decoding knows no
    // text field, so putting a zero at the end would spoil somebody's data.
    custom.insert(custom.end(), 79, 'c');
    ASSERT_TRUE(NfEvent::Decode(custom.data(), custom.size(), &event));
    EXPECT_EQ(Bytes(event), custom);
    // The flag byte was 0, and it is taken from the record, not from the default of the
    // constructor.
    EXPECT_FALSE(event.IsReliable());
}

// The shortest record taken for a code is the length of the payload class
// its receivers read it as: one byte less is refused.
TEST(VoEventDecode, EachCodeNeedsItsPayloadClass)
{
    const struct {
        NFEVENT code;
        // Needed because the length can depend on it: boarding takes two integers when told to the
        // mission, but a bare header will do for a player.
        unsigned target;
        unsigned length;
    } cases[] = {
        {EVENT_ACTOR_KILL, 0x01000001u, NfEventBoolean::kLength},
        {EVENT_DELUID, 0xFD000000u, NfEventUID::kLength},
        {EVENT_PLAYER_TEAM_SET, 0x01000000u, NfEventInteger::kLength},
        {EVENT_TIME_ADVANCE, 0xFC000000u, NfEventInt64::kLength},
        {EVENT_CREATETYPEINSTANCE, 0xFD000000u, NfEventTypeInstance::kLength},
        {EVENT_APPLYDAMAGE, 0x01000001u, NfEventDamage::kLength},
        {EVENT_ENTER, 0xFE000000u, NfEvent2Integers::kLength},
        {EVENT_EXIT, 0x02000000u, NfEvent::kLength},
        {EVENT_SETPOS, 0x01000001u, NfEventCoord3d::kLength},
        {EVENT_PLAYER_CREATE, 0xFD000000u, NfEventPlayerClient::kLength},
        {EVENT_PYRO_SETPOSTRIGGER, 0x01000001u, NfEventPosition::kLength},
        // A script's fire is pushed by a bare vector; a vehicle takes a
        // longer force and checks that length itself.
        {EVENT_APPLYFORCE, 0x01000001u, NfEventCoord3d::kLength},
        {EVENT_SETSPEED, 0x01000001u, NfEventFloat::kLength},
        {EVENT_SETAXISROT, 0x01000001u, NfEventAxisRotation::kLength},
        {EVENT_SETQUATROT, 0x01000001u, NfEventQuaternionRotation::kLength},
        {EVENT_PLAYER_SPAWN_REQ, 0xFD000000u, NfEventSpawn::kLength},
        {EVENT_APPLYIMPULSE, 0x01000001u, NfEventImpulse::kLength},
        {EVENT_SETMATRIXROT, 0x01000001u, NfEventMatrixRotation::kLength},
        {EVENT_PLAYER_SPAWN, 0x01000000u, NfEventOrientation::kLength},
        {EVENT_CONSOLE_CMD, 0xFF000000u, NfEventString::kLength},
        {EVENT_MESSAGE, 0xFE000000u, NfEventString::kLength},
        {EVENT_ACTOR_SETSTICKER, 0x01000001u, NfEventIntStr::kLength},
        {EVENT_TYPE_SETID, 0xFB000000u, NfEventType::kLength},
    };
    for (const auto& c : cases) {
        // One byte short and exactly right. Together they pin the limit; the full length alone
        // would also pass if no limit were checked.
        for (const unsigned size : {c.length - 1, c.length}) {
            // Room for the header even when the record is one byte short of it.
            std::vector<unsigned char> b(std::max<size_t>(size, NfEvent::kLength), 0);
            for (int i = 0; i < 4; ++i) {
                // The length field agrees with the size being tried, so a refusal comes from the
                // payload and not from a mismatch between the two.
                b[size_t(i)] = static_cast<unsigned char>(size >> (8 * i));
                b[size_t(5 + i)] = static_cast<unsigned char>(c.code >> (8 * i));
                b[size_t(13 + i)] = static_cast<unsigned char>(c.target >> (8 * i));
            }
            // Gets size and not b.size(). For EVENT_EXIT the short try claims 16 bytes while the
            // buffer has 17, since the loop above writes up to index 16.
            const bool taken = NfEvent::Check(b.data(), size, nullptr);
            EXPECT_EQ(taken, size == c.length) << NfEvent::GetTypeName(c.code) << ", " << size << " bytes";
        }
    }
}
