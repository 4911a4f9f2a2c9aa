// The state records of the built-in scenery, byte for byte, and what a
// receiver refuses of them.
#include "voengine/objects/scenery/placed/IaBlindStateEvent.h"
#include "voengine/objects/scenery/placed/IaClearedEvent.h"
#include "voengine/objects/scenery/placed/IaDoorStateEvent.h"
#include "voengine/objects/scenery/placed/IaElevatorStateEvent.h"
#include "voengine/objects/scenery/placed/IaHatchStateEvent.h"
#include "voengine/objects/scenery/placed/IaIroningboardStateEvent.h"
#include "voengine/objects/scenery/placed/IaMailboxStateEvent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace {

// Writes GetSize() bytes of the event as two lowercase digits each, in memory order, so an
// expected record can be spelled as plain text. The zero padding in the format matters: without it
// a byte of 5 would give one digit and shift everything after it.
std::string Hex(const NfEvent& e)
{
    std::string s;
    char b[4];
    for (int i = 0; i < e.GetSize(); ++i) {
        std::snprintf(b, sizeof b, "%02x", e.GetData()[i]);
        s += b;
    }
    return s;
}

// Each byte differs, so the dumps show the byte order: the target 0x01020304 must come out as
// 04030201, lowest byte first.
constexpr unsigned kTarget = 0x01020304u;
constexpr unsigned kSerial = 0x0A0B0C0Du;
// Length, reliable, EVENT_CUSTOM, sender 0, target, three reserved bytes,
// serial.
std::string Front(const char* length) { return std::string(length) + "01" + "00000001" + "00000000" + "04030201" + "000000" + "0d0c0b0a"; }

} // namespace

TEST(IaStateRecordTest, GoldenBytes)
{
    IaDoorStateEvent door(kTarget);
    door.SetSerial(kSerial);
    door.SetAngle(0.5f);
    door.SetStep(2.0f);
    // Each flag takes one byte in argument order, so this call ends the door's record with
    // 01000001.
    door.SetFlags(true, false, false, true);

    IaBlindStateEvent blind(kTarget);
    blind.SetSerial(kSerial);
    blind.SetHeight(0.5f);
    blind.SetSpeed(2.0f);
    blind.SetAcceleration(0.25f);
    blind.SetFlags(false, true, false, true);

    IaHatchStateEvent hatch(kTarget);
    hatch.SetSerial(kSerial);
    hatch.SetAngle(0.5f);
    hatch.SetAngularSpeed(2.0f);
    hatch.SetSlideTime(1.5f);
    hatch.SetFlags(true, false, true, false);

    IaElevatorStateEvent elevator(kTarget);
    elevator.SetSerial(kSerial);
    elevator.SetLeverAngle(0.5f);
    elevator.SetHeight(2.0f);
    elevator.SetSpeed(-1.0f);
    elevator.SetTimer(3.0f);
    elevator.SetFlags(true, false, true, false, true, false);

    IaMailboxStateEvent mailbox(kTarget);
    mailbox.SetSerial(kSerial);
    mailbox.SetLidAngle(0.5f);
    mailbox.SetAngularSpeed(2.0f);
    mailbox.SetFlagAngle(0.25f);
    mailbox.SetTimer(1.5f);
    mailbox.SetFlags(false, true, false, true, false, true);

    IaIroningboardStateEvent board(kTarget);
    board.SetSerial(kSerial);
    board.SetAngle(0.5f);
    board.SetAngularSpeed(2.0f);
    board.SetTimer(3.0f);
    board.SetFlags(true, true, false, false);

    // Takes no target or serial from the test. Its front is 17 bytes and ends before any serial,
    // so its row spells the front out instead of calling Front().
    IaClearedEvent cleared(EkCoord3d(0.5f, 2.0f, -1.0f));

    struct Case {
        const char* what;
        // A reference, so the derived records are read in place and not cut down to a plain
        // NfEvent; they must outlive the table.
        const NfEvent& record;
        std::string bytes;
    };
    // The first field counts the whole record, itself included. Front() gives 24 bytes, so a door
    // with two floats and four flags has 24 + 8 + 4 = 36, or 0x24. The elevator and mailbox have
    // four floats and six flags, 46 bytes, and two zero bytes bring them to 48, or 0x30.
    const Case cases[] = {
        {"door", door, Front("24000000") + "0000003f" + "00000040" + "01000001"},
        {"blind", blind, Front("28000000") + "0000003f" + "00000040" + "0000803e" + "00010001"},
        {"hatch", hatch, Front("28000000") + "0000003f" + "00000040" + "0000c03f" + "01000100"},
        {"elevator", elevator,
         Front("30000000") + "0000003f" + "00000040" + "000080bf" + "00004040" + "010001000100" + "0000"},
        {"mailbox", mailbox,
         Front("30000000") + "0000003f" + "00000040" + "0000803e" + "0000c03f" + "000100010001" + "0000"},
        {"ironing board", board, Front("28000000") + "0000003f" + "00000040" + "00004040" + "01010000"},
        {"cleared", cleared, "1d00000001bd00000000000000000000fe" + std::string("0000003f") + "00000040" + "000080bf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(c.record), c.bytes) << c.what;
}

// Take() hands back a record or nullptr. Each refused record here has a single thing wrong with
// it, so a failure points at one check.
TEST(IaStateRecordTest, ARecordIsTakenOnlyWholeAndFinite)
{
    // No setter is called, so a freshly built record must already be acceptable; the NaN case
    // below relies on that.
    IaHatchStateEvent good(kTarget);
    EXPECT_NE(IaHatchStateEvent::Take(&good), nullptr);
    // The door's record is as long as no hatch record.
    IaDoorStateEvent door(kTarget);
    EXPECT_EQ(IaHatchStateEvent::Take(&door), nullptr);
    // A hatch record is 40 bytes and an elevator record 48.
    EXPECT_EQ(IaElevatorStateEvent::Take(&good), nullptr);
    IaHatchStateEvent nan(kTarget);
    nan.SetSlideTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(IaHatchStateEvent::Take(&nan), nullptr);
    IaElevatorStateEvent inf(kTarget);
    inf.SetTimer(std::numeric_limits<float>::infinity());
    EXPECT_EQ(IaElevatorStateEvent::Take(&inf), nullptr);
    // An event of another type altogether, without any of the door's fields.
    NfEvent other(kTarget, EVENT_SETNAME);
    EXPECT_EQ(IaDoorStateEvent::Take(&other), nullptr);
    EXPECT_EQ(IaDoorStateEvent::Take(nullptr), nullptr);
}
