// What every built-in scenery type shares: the database's list of them,
// binding to the tagged null, the parameter text, the hit that reaches
// every peer, the host's authority over operating events, and the note of
// a cleared object that the mission's trigger reads.
#include "SceneryKit.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/objects/scenery/placed/IaAuthority.h"
#include "voengine/objects/scenery/placed/IaClearedEvent.h"
#include "voengine/objects/scenery/placed/IaFlammable.h"
#include "voengine/objects/scenery/placed/IaMissionNote.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

#include <limits>

using scenerytest::Ins3;

namespace {
class PlacedTest : public scenerytest::House {};
} // namespace

TEST_F(PlacedTest, TheDatabaseMakesTheBuiltInTypesInOrder)
{
    // Each type links itself at the head: the list reads newest first.
    std::vector<std::string> names;
    // Inserting at the front turns the newest-first list into creation order. Types whose module
    // path is not the internal one are left out.
    for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t))
        if (std::string(t->GetModulePath()) == NfType::kInternal)
            names.insert(names.begin(), t->GetName());
    // Compared as a whole, so a new built-in type has to be entered here at its place in the
    // creation order.
    const std::vector<std::string> expected = {"IaDoor",      "IaBlind",     "IaWindow",  "IaFlammable",
                                               "IaLightSwitch", "IaBreakable", "IaBathtub", "IaHatch",
                                               "IaElevator",  "IaMailbox",   "IaIroningboard", "GuAxisBase"};
    EXPECT_EQ(names, expected);
}

TEST_F(PlacedTest, TheParameterTextReadsAsAtofDoes)
{
    struct Case {
        const char* text;
        float first;
        float second;
    };
    // The second argument of Number picks the line. A line without a number still holds its place,
    // so "abc\n7" gives 0 and 7, while an empty line is skipped, so "5\n\n6" gives 5 and 6. Text
    // after the number is ignored, and a missing line, an overflow or "nan" gives 0.
    const Case cases[] = {
        {"90", 90.0f, 0.0f},         {"  60\n-4", 60.0f, -4.0f}, {"", 0.0f, 0.0f},
        {"abc\n7", 0.0f, 7.0f},      {"24 flames", 24.0f, 0.0f}, {"1e99999\n2", 0.0f, 2.0f},
        {"nan\n3", 0.0f, 3.0f},      {"5\n\n6", 5.0f, 6.0f},     {"0.5\n 2.25", 0.5f, 2.25f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(IaPlacement::Number(c.text, 0), c.first) << c.text;
        EXPECT_FLOAT_EQ(IaPlacement::Number(c.text, 1), c.second) << c.text;
    }
}

TEST_F(PlacedTest, BindingNeedsTheTagAndTheTypeNameInAnyCase)
{
    struct Case {
        const char* null;
        std::string data;
        bool hasNull;
        bool bound;
    };
    // In turn: the type name in other case, a wrong tag, another type's name, no data at all, and
    // the tag with no name after it. Only the first binds. With empty data the object does not
    // even report a null, whereas the other failures keep the null but stay unbound.
    const Case cases[] = {
        {"f1", Ins3("iaflammable", "24"), true, true},
        {"f2", "INS2" + Ins3("IaFlammable", "24").substr(4), true, false},
        {"f3", Ins3("IaDoor", "24"), true, false},
        {"f4", "", false, false},
        {"f5", std::string("INS3", 4), true, false},
    };
    for (const Case& c : cases) {
        EkNull* n = AddNull(c.null, c.data, EkCoord3d(3, 4, 5));
        // The box is added before the object is made, since binding is what writes the object's
        // UID into the geometry below the null.
        EkObject* geometry = AddBox(n, "log", EkCoord3d(0.5f, 0.5f, 0.5f));
        IaFlammable* f = Make<IaFlammable>("IaFlammable", c.null);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->GetNull() != nullptr, c.hasNull) << c.null;
        EXPECT_EQ(f->IsBound(), c.bound) << c.null;
        EXPECT_EQ(geometry->objectId, c.bound ? f->GetUID() : 0u) << c.null << ": hits reach only a bound object";
        if (c.hasNull) {
            EXPECT_FLOAT_EQ(f->GetPos().x, 3.0f) << c.null << ": the null stays the object's";
        }
        // The parameter counts twelfths of a unit: 24 / 12 = 2. An unbound object keeps radius 0.
        EXPECT_FLOAT_EQ(f->GetRadius(), c.bound ? 2.0f : 0.0f) << c.null << ": 24 twelfths";
    }
}

TEST_F(PlacedTest, TargetHitAndSetOpenReachTheHitSlotAndOtherEventsDoNot)
{
    AddNull("log1", Ins3("IaFlammable", "24"));
    AddNull("log2", Ins3("IaFlammable", "24"));
    IaFlammable* a = Make<IaFlammable>("IaFlammable", "log1");
    IaFlammable* b = Make<IaFlammable>("IaFlammable", "log2");
    ASSERT_TRUE(a && b);
    // Even EVENT_IA_SETCLOSED, which does count as an operating event, must not light the log.
    for (NFEVENT code : {EVENT_IA_OPEN, EVENT_IA_CLOSE, EVENT_IA_CLEARED, EVENT_IA_DOWN, EVENT_IA_SETCLOSED})
        Send(a, code);
    EXPECT_FALSE(a->IsBurning());
    Send(a, EVENT_TARGETHIT);
    Send(b, EVENT_IA_SETOPEN);
    EXPECT_TRUE(a->IsBurning());
    EXPECT_TRUE(b->IsBurning());
    // Only the host tells the mission, once per object.
    EXPECT_EQ(mission->Count(EVENT_TARGETHIT), 2);
    // A hit on a log that already burns is not reported again, so the count stays at one for each
    // of the two logs.
    Send(a, EVENT_TARGETHIT);
    EXPECT_EQ(mission->Count(EVENT_TARGETHIT), 2);
}

TEST_F(PlacedTest, AShotOnTheHostSetsTheObjectAlight)
{
    AddNull("log1", Ins3("IaFlammable", "24"));
    IaFlammable* f = Make<IaFlammable>("IaFlammable", "log1");
    ASSERT_TRUE(f);
    f->OnShot(Shot());
    EXPECT_TRUE(f->IsBurning());
    EXPECT_EQ(mission->Count(EVENT_TARGETHIT), 1);
}

TEST_F(PlacedTest, OperatingEventsFromAClientAreRefusedAndLoggedOnce)
{
    AddNull("log1", Ins3("IaFlammable", "24"));
    IaFlammable* f = Make<IaFlammable>("IaFlammable", "log1");
    ASSERT_TRUE(f);
    NfEvent hit(0, EVENT_TARGETHIT);
    FromClient(f, hit);
    NfEvent open(0, EVENT_IA_SETOPEN);
    FromClient(f, open);
    EXPECT_FALSE(f->IsBurning());
    // Every refused event is counted, while the log lines are limited: two refusals here, but one
    // line.
    EXPECT_EQ(f->GetAuthority().GetRefusals(), 2);
    EXPECT_TRUE(ConsoleShows("log1: EVENT_TARGETHIT from player 5 refused"));
    int lines = 0;
    // The comparison yields 0 or 1, so this adds one for each console line that contains
    // "refused".
    for (const std::string& l : coretest::ConsoleLines(main->GetConsole()))
        lines += l.find("refused") != std::string::npos;
    EXPECT_EQ(lines, 1) << "one line per client and object";
    // The host's own player passes.
    NfEvent own(f->GetUID(), EVENT_TARGETHIT);
    // A sender carries the player's ID in its top byte, so player 1 would be 0x01000000. With the
    // host's own ID there, the same event that was refused above is accepted.
    own.SetSender(server->GetLocalPlayer()->GetID() << 24);
    own.Process(main.get());
    EXPECT_TRUE(f->IsBurning());
}

TEST(IaAuthorityTest, TheOperatingCodesAreTheDoorEventsHitsDamageAndRecords)
{
    // Checks both directions: each listed code must be operating and every other code below 300
    // must not. The range from EVENT_IA_SETOPEN to EVENT_IA_UNLOCK relies on the order of the
    // codes, so one inserted between them is expected to be operating too. EVENT_IA_DOWN is named
    // separately.
    for (uint32_t code = 0; code < 300; ++code) {
        const bool operating = code == EVENT_TARGETHIT || code == EVENT_APPLYDAMAGE ||
                               code == EVENT_PROJECTILE_IMPACT || code == EVENT_ACTIVATE ||
                               code == EVENT_DEACTIVATE || (code >= EVENT_IA_SETOPEN && code <= EVENT_IA_UNLOCK) ||
                               code == EVENT_IA_DOWN;
        EXPECT_EQ(IaAuthority::IsOperating(code), operating) << code;
    }
    // Not in the loop's list, so this code has to be 300 or above; a lower value would make the
    // loop expect the opposite.
    EXPECT_TRUE(IaAuthority::IsOperating(EVENT_CUSTOM));
    EXPECT_FALSE(IaAuthority::IsOperating(EVENT_SETNAME));
}

TEST(IaClearedEventTest, TheMissionReadsOnePointOfTwentyNineBytes)
{
    IaClearedEvent note(EkCoord3d(0.5f, 2.0f, -1.0f));
    EXPECT_EQ(note.GetSize(), 29);
    EXPECT_EQ(note.GetTarget(), 0xFE000000u);
    // Take hands back the event as a cleared note only if it passes the checks, and null
    // otherwise. The three events below each fail in a different way.
    const IaClearedEvent* read = IaClearedEvent::Take(&note);
    ASSERT_NE(read, nullptr);
    EXPECT_FLOAT_EQ(read->GetValue().y, 2.0f);
    // The object-id form of other notes is not a cleared note.
    NfEventUID uid(0xFE000000u, EVENT_IA_CLEARED);
    EXPECT_EQ(IaClearedEvent::Take(&uid), nullptr);
    // The right code and form, but one coordinate is not a number, which is enough to refuse the
    // note.
    IaClearedEvent nan(EkCoord3d(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    EXPECT_EQ(IaClearedEvent::Take(&nan), nullptr);
    // The same target and a coordinate event again, so only the code tells it apart from a cleared
    // note.
    NfEventCoord3d other(0xFE000000u, EVENT_SETPOS);
    EXPECT_EQ(IaClearedEvent::Take(&other), nullptr);
}
