// The four state records: their bytes, and what a receiver refuses.
#include "voengine/core/CoreTestKit.h"
#include "voengine/objects/scenery/VoInteractiveStateEvent.h"
#include "voengine/objects/vehicles/VoCannonStateEvent.h"
#include "voengine/objects/vehicles/VoVehicleControlEvent.h"
#include "voengine/objects/vehicles/VoVehicleStateEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using coretest::Bytes;
using coretest::Hex;

namespace {

// The values have exact binary floats, so the expected bytes need no tolerance: 1.0 is 0x3f800000
// and appears low byte first as 00 00 80 3f. The quaternion (1, 0, 0.5, 0) is not of unit length
// on purpose of the check: a record that normalised it would no longer match kBody.
VoBodyState Sample()
{
    VoBodyState s;
    s.pos = EkCoord3d(1.0f, 2.0f, -1.0f);
    s.orientation = EkQuaternion(1.0f, 0.0f, 0.5f, 0.0f);
    s.momentum = EkCoord3d(0.0f, 0.0f, 2.0f);
    s.angularMomentum = EkCoord3d(0.25f, 0.0f, 0.0f);
    s.roomId = 3;
    return s;
}

// Header: length, reliable 0, code, sender 0, target 0x01000005.
const char* kBody = "00 00 00 00 "            // serial (set below)
                    "00 00 80 3f 00 00 00 40 00 00 80 bf "  // position 1 2 -1
                    "00 00 80 3f 00 00 00 00 00 00 00 3f 00 00 00 00 " // quaternion 1 0 .5 0
                    "00 00 00 00 00 00 00 00 00 00 00 40 "  // momentum 0 0 2
                    "00 00 80 3e 00 00 00 00 00 00 00 00 "  // angular 0.25 0 0
                    "03 00 00 00";                          // room 3

} // namespace

// The length field counts the whole record: 20 bytes of header and padding, 60 of serial and body,
// 12 for three control floats, which makes 92 or 0x5c. Adding, dropping or reordering a field
// breaks the byte match between peers.
TEST(VoRecords, VehicleStateRecordBytes)
{
    VoVehicleStateEvent r(0x01000005);
    r.SetSerial(7);
    r.SetBodyState(Sample());
    r.SetControls(1.0f, -0.5f, 0.25f);
    std::string body = kBody;
    // Replaces the two hex digits of the serial's lowest byte. The serial is little-endian, so 7
    // reads 07 00 00 00.
    body.replace(0, 2, "07");
    EXPECT_EQ(Bytes(r), Hex("5c 00 00 00  01  00 00 00 01  00 00 00 00  05 00 00 01  00 00 00 " + body +
                            " 00 00 80 3f  00 00 00 bf  00 00 80 3e"));
}

// Same layout as the vehicle record without the controls: 20 + 60 = 80, or 0x50. The code bytes
// equal those of the vehicle record too, so in these headers only the length sets the two apart.
TEST(VoRecords, InteractiveStateRecordKeepsASerialBeforeTheBody)
{
    VoInteractiveStateEvent r(0x01000005);
    r.SetSerial(7);
    r.SetBodyState(Sample());
    std::string body = kBody;
    body.replace(0, 2, "07");
    EXPECT_EQ(Bytes(r), Hex("50 00 00 00  01  00 00 00 01  00 00 00 00  05 00 00 01  00 00 00 " + body));
    EXPECT_EQ(VoInteractiveStateEvent::kLength, 80u);
}

TEST(VoRecords, ControlAndCannonRecordBytes)
{
    VoVehicleControlEvent c(0x01000005);
    c.SetControls(1.0f, -0.5f, 0.25f);
    EXPECT_EQ(Bytes(c), Hex("20 00 00 00  01  01 00 00 01  00 00 00 00  05 00 00 01  00 00 00 "
                            "00 00 80 3f  00 00 00 bf  00 00 80 3e"));
    VoCannonStateEvent k(0x01000005);
    // The cannon id and the firing flag sit in the three bytes that are zero in the other records:
    // -2 is stored as the single byte fe, then 01 for firing. The four aim floats therefore still
    // start at offset 20, giving 36 bytes or 0x24.
    k.SetCannonID(-2);
    k.SetFiring(true);
    k.SetAim(1.0f, -1.0f, 0.5f, 2.0f);
    EXPECT_EQ(Bytes(k), Hex("24 00 00 00  01  02 00 00 01  00 00 00 00  05 00 00 01  fe 01 00 "
                            "00 00 80 3f  00 00 80 bf  00 00 00 3f  00 00 00 40"));
}

TEST(VoRecords, RecordsFromOutsideAreTakenWhole)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    VoVehicleStateEvent good(1);
    good.SetBodyState(Sample());
    EXPECT_NE(VoVehicleStateEvent::Take(&good), nullptr);
    VoVehicleStateEvent bad = good;
    // One NaN among the controls must refuse the record as a whole, although its body state is
    // still good.
    bad.SetControls(nan, 0.0f, 0.0f);
    EXPECT_EQ(VoVehicleStateEvent::Take(&bad), nullptr);
    VoBodyState inf = Sample();
    inf.pos.y = std::numeric_limits<float>::infinity();
    // Starts again from the good record, so that the infinite height is the only reason left for a
    // refusal.
    bad = good;
    bad.SetBodyState(inf);
    EXPECT_EQ(VoVehicleStateEvent::Take(&bad), nullptr);
    // The interactive record (80 bytes) is no vehicle record, and back.
    VoInteractiveStateEvent scenery(1);
    scenery.SetBodyState(Sample());
    EXPECT_EQ(VoVehicleStateEvent::Take(&scenery), nullptr);
    EXPECT_EQ(VoInteractiveStateEvent::Take(&good), nullptr);
    EXPECT_NE(VoInteractiveStateEvent::Take(&scenery), nullptr);
    VoCannonStateEvent cannon(1);
    // No aim has been set yet, so this also requires that a newly made record holds finite values.
    EXPECT_NE(VoCannonStateEvent::Take(&cannon), nullptr);
    cannon.SetAim(0.0f, nan, 0.0f, 0.0f);
    EXPECT_EQ(VoCannonStateEvent::Take(&cannon), nullptr);
    VoVehicleControlEvent control(1);
    EXPECT_NE(VoVehicleControlEvent::Take(&control), nullptr);
    EXPECT_EQ(VoVehicleControlEvent::Take(&cannon), nullptr);
}
