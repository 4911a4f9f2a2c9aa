/*
 * Exercises a script database by building declarations, objects, events and processes through it
 * and reading back lists, handles, cell offsets and reference counts. An event type lays out
 * argument cells, an object lays out variables plus the blocks of the objects it inherits, and a
 * process holds one cell array of that layout on which its threads run. Strings sit in cells as
 * handles into the database's string table, and each filled cell owns one reference, which Watched
 * makes countable. The database is declared first in the tests, so helpers declared after it are
 * destroyed while it still exists.
 */
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoFunctionCall.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoProcess.h"
#include "voengine/mission/script/VoSharedString.h"
#include "voengine/mission/script/VoThread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// A handler that answers predefined names from a table and records calls.
class Handler : public VoFunctionCall {
public:
    int Call(int id, VoCell*) override
    {
        calls.push_back(id);
        return 0;
    }
    // strcmp needs a real string, so the null lookup in PredefinedNamesComeFromTheHandler relies
    // on the database answering null itself, without asking the handler.
    const char* GetPredef(const char* name) override { return strcmp(name, "level") == 0 ? "maps\\one.lvl" : nullptr; }
    std::vector<int> calls;
};

// A string listed in a database's string table, with one reference held
// by the test so releases by the database can be counted; it outlives the
// database if need be.
struct Watched {
    // Create hands out one reference, which the destructor gives back. Listing the string in the
    // table adds none: the tests expect a count of 2 after one Give and 1 once the cell has let
    // go.
    explicit Watched(VoDatabase& db) : s(VoSharedString::Create("watched")), handle(db.GetStrings().Add(s)) {}
    ~Watched() { s->Release(); }
    // A copy would release the same single reference a second time, so copying is ruled out.
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;
    // One more reference, for a cell.
    uint32_t Give()
    {
        // The cell that receives the handle takes over this reference, because SetHandle does not
        // retain by itself. Each Give therefore has to be matched by one release, through
        // ReleaseStrings, FreeCells or the end of a thread or process.
        s->Retain();
        return handle;
    }
    // Must stay declared above handle: members are initialised in declaration order, and the
    // initialiser of handle reads s.
    VoSharedString* s;
    uint32_t handle;
};

TEST(VoDatabase, ListsAreNewestFirstAndNamesExact)
{
    VoDatabase db(nullptr);
    VoObject* a = db.NewObject("Alpha");
    VoObject* b = db.NewObject("Beta");
    VoObject* a2 = db.NewObject("Alpha");
    // Both objects named Alpha stay in the list. The search starts at the newest, so a2 hides a
    // without replacing it.
    EXPECT_EQ(db.GetObjectByName("Alpha"), a2);
    EXPECT_EQ(db.GetObjectByName("Beta"), b);
    EXPECT_EQ(db.GetObjectByName("alpha"), nullptr);
    EXPECT_EQ(db.GetObjectByName("Alph"), nullptr);
    // A null name matches whatever is at the head of the list, which is how callers get a starting
    // point for walking it with GetNext.
    EXPECT_EQ(db.GetObjectByName(nullptr), a2);
    EXPECT_EQ(a2->GetNext(), b);
    EXPECT_EQ(b->GetNext(), a);
    EXPECT_EQ(a->GetNext(), nullptr);
    EXPECT_EQ(a->GetPrev(), b);

    VoProcess* p1 = db.NewProcess("mission", a, nullptr);
    VoProcess* p2 = db.NewProcess("other", b, nullptr);
    VoProcess* p3 = db.NewProcess("mission", b, nullptr);
    EXPECT_EQ(db.GetProcessByName(nullptr), p3);
    EXPECT_EQ(p3->GetNext(), p2);
    EXPECT_EQ(p2->GetNext(), p1);
    EXPECT_EQ(p1->GetNext(), nullptr);
    EXPECT_EQ(db.GetProcessByName("mission"), p3);
    EXPECT_EQ(db.GetProcessByName("other"), p2);
    EXPECT_EQ(db.GetProcessByName("none"), nullptr);
    // A process takes its cell layout from its object, so without one the call answers null and
    // callers must check for it.
    EXPECT_EQ(db.NewProcess("x", nullptr, nullptr), nullptr);

    p3->Destroy(); // a process leaves its list when destroyed
    EXPECT_EQ(db.GetProcessByName("mission"), p1);
    // Flushing processes leaves the objects they ran alone, so b can still be looked up below.
    db.FlushProcesses();
    EXPECT_EQ(db.GetProcessByName(nullptr), nullptr);
    EXPECT_EQ(db.GetObjectByName("Beta"), b);
}

TEST(VoDatabase, DeclarationsHaveHandlesAndTheLaterRegistrationWins)
{
    VoDatabase db(nullptr);
    Handler h;
    // Registering the same name and id twice makes two declarations, each with its own handle.
    // Lookups by name find the later one, while the earlier stays reachable by handle.
    VoEventType* first = db.NewFunctionType("AddStartPos", 7, &h);
    VoEventType* second = db.NewFunctionType("AddStartPos", 7, &h);
    VoEventType* event = db.NewEventType("Spawned");
    EXPECT_EQ(db.GetFunctionTypeByName("AddStartPos"), second);
    EXPECT_EQ(db.GetFunctionTypeByName(nullptr), second);
    EXPECT_EQ(second->GetNext(), first);
    EXPECT_EQ(db.GetEventTypeByName("Spawned"), event);
    // Functions and events share the class and the handle numbering but are listed apart, so a
    // name from one list is not found in the other.
    EXPECT_EQ(db.GetEventTypeByName("AddStartPos"), nullptr);
    EXPECT_EQ(db.GetFunctionTypeByName("Spawned"), nullptr);
    EXPECT_EQ(second->GetId(), 7);
    EXPECT_EQ(second->GetHandler(), &h);
    EXPECT_EQ(event->GetId(), 0);
    EXPECT_EQ(event->GetHandler(), nullptr);
    EXPECT_EQ(event->GetReturnType(), VOTYPE_NONE);
    second->SetReturnType(VOTYPE_INTEGER);
    EXPECT_EQ(second->GetReturnType(), VOTYPE_INTEGER);

    EXPECT_NE(first->GetHandle(), second->GetHandle());
    EXPECT_NE(event->GetHandle(), 0u);
    EXPECT_EQ(db.GetDeclaration(first->GetHandle()), first);
    EXPECT_EQ(db.GetDeclaration(event->GetHandle()), event);
    // Handle 0 means no declaration, and a handle beyond those given out is answered with null
    // rather than read out of range.
    EXPECT_EQ(db.GetDeclaration(0), nullptr);
    EXPECT_EQ(db.GetDeclaration(9999), nullptr);

    // A declaration destroyed on its own (its argument list failed to
    // compile) leaves its list and its handle.
    const uint32_t handle = event->GetHandle();
    // The handle was copied out beforehand because event must not be touched after this delete.
    delete event;
    EXPECT_EQ(db.GetEventTypeByName("Spawned"), nullptr);
    EXPECT_EQ(db.GetDeclaration(handle), nullptr);
    delete second;
    // With the newer registration gone the older one shows through again, which proves it was
    // hidden and not overwritten.
    EXPECT_EQ(db.GetFunctionTypeByName("AddStartPos"), first);

    const uint32_t firstHandle = first->GetHandle();
    db.FlushAll();
    EXPECT_EQ(db.GetFunctionTypeByName(nullptr), nullptr);
    EXPECT_EQ(db.GetDeclaration(firstHandle), nullptr);
}

TEST(VoDatabase, PredefinedNamesComeFromTheHandler)
{
    VoDatabase db(nullptr);
    // Without a handler the answer is null too, so a caller cannot tell a missing handler from an
    // unknown name.
    EXPECT_EQ(db.GetPredef("level"), nullptr);
    Handler h;
    db.SetPredefHandler(&h);
    EXPECT_EQ(db.GetPredefHandler(), &h);
    EXPECT_STREQ(db.GetPredef("level"), "maps\\one.lvl");
    EXPECT_EQ(db.GetPredef("other"), nullptr);
    EXPECT_EQ(db.GetPredef(nullptr), nullptr);
}

TEST(VoDatabase, ArgumentsTakeCellsInDeclarationOrder)
{
    VoDatabase db(nullptr);
    VoEventType* e = db.NewEventType("Hit");
    ASSERT_TRUE(e->AddArgument("p", VOTYPE_COORD3D));
    ASSERT_TRUE(e->AddArgument("n", VOTYPE_INTEGER));
    ASSERT_TRUE(e->AddArgument("odd", static_cast<eTypes>(9))); // no cells
    ASSERT_TRUE(e->AddArgument("s", VOTYPE_STRING));
    EXPECT_EQ(e->GetArgumentCount(), 4);
    // The coord3d takes cells 0 to 2, the integer cell 3, the odd type none and the string cell 4,
    // which makes 5 cells for 4 arguments.
    EXPECT_EQ(e->GetArgumentCells(), 5);
    EXPECT_EQ(e->GetArgumentIndex("p"), 0);
    EXPECT_EQ(e->GetArgumentIndex("n"), 3);
    // An argument without cells gets the index of the next free cell, so it shares 4 with the
    // string declared after it. An index alone does not identify an argument.
    EXPECT_EQ(e->GetArgumentIndex("odd"), 4);
    EXPECT_EQ(e->GetArgumentIndex("s"), 4);
    EXPECT_EQ(e->GetArgumentIndex("none"), -1);
    EXPECT_EQ(e->GetArgumentType(0), VOTYPE_COORD3D);
    // GetArgumentType counts arguments, not cells: n is argument 1 here although its cell index is
    // 3. Positions outside 0 to 3 give VOTYPE_NONE.
    EXPECT_EQ(e->GetArgumentType(1), VOTYPE_INTEGER);
    EXPECT_EQ(e->GetArgumentType(3), VOTYPE_STRING);
    EXPECT_EQ(e->GetArgumentType(4), VOTYPE_NONE);
    EXPECT_EQ(e->GetArgumentType(-1), VOTYPE_NONE);
    EXPECT_EQ(e->GetArgumentTypeByName("n"), VOTYPE_INTEGER);
    EXPECT_EQ(e->GetArgumentTypeByName("none"), VOTYPE_NONE);
    EXPECT_STREQ(e->GetFirstArgument()->name.c_str(), "p");

    // Locals of an event follow its argument cells.
    VoObjectEvent ev(e);
    // The event starts with the 5 cells of its declaration, so its first own variable lands at
    // cell 5, and one index space serves arguments and locals.
    EXPECT_EQ(ev.GetCellCount(), 5);
    ASSERT_TRUE(ev.AddVariable("local", VOTYPE_FLOAT));
    EXPECT_EQ(ev.GetCellIndex("local"), 5);
    EXPECT_EQ(ev.GetCellIndex("n"), 3);
    EXPECT_EQ(ev.GetCellIndex("p"), 0);
    EXPECT_EQ(ev.GetCellIndex("none"), -1);
}

TEST(VoDatabase, ArgumentCountsAreBounded)
{
    VoDatabase db(nullptr);
    VoEventType* e = db.NewEventType("Many");
    int added = 0;
    // The repeated name is no obstacle, so it is the cell limit that ends this loop.
    while (e->AddArgument("a", VOTYPE_COORD3D))
        ++added;
    // A coord3d needs three cells at once, hence the whole-number division: one that would fit
    // only in part is refused and adds nothing.
    EXPECT_EQ(added, VoEventType::kMaxArgumentCells / 3);
    EXPECT_LE(e->GetArgumentCells(), VoEventType::kMaxArgumentCells);
    VoEventType* f = db.NewEventType("Odd");
    // Arguments without cells never reach the cell limit, so a separate limit on their number has
    // to end this loop.
    while (f->AddArgument("a", VOTYPE_NONE))
        ;
    EXPECT_EQ(f->GetArgumentCount(), VoEventType::kMaxArguments);
}

TEST(VoDatabase, InheritedBlocksFollowTheCellsDeclaredBefore)
{
    VoDatabase db(nullptr);
    VoObject* base = db.NewObject("Base");
    ASSERT_TRUE(base->AddVariable("first", VOTYPE_INTEGER));
    ASSERT_TRUE(base->AddVariable("where", VOTYPE_COORD3D));
    VoObject* main = db.NewObject("Main");
    ASSERT_TRUE(main->AddVariable("a", VOTYPE_INTEGER));
    ASSERT_TRUE(main->AddVariable("b", VOTYPE_INTEGER));
    // The block is placed at the current cell count, which is 2 after a and b. Base brings 4
    // cells, so first is at 2, where fills 3 to 5, and after comes at 6, for 7 cells in all.
    ASSERT_TRUE(main->Inherit(base));
    ASSERT_TRUE(main->AddVariable("after", VOTYPE_FLOAT));
    EXPECT_EQ(main->GetCellCount(), 7);
    EXPECT_EQ(main->GetTotal(), 4);
    EXPECT_EQ(main->GetVariableIndex("a"), 0);
    EXPECT_EQ(main->GetVariableIndex("first"), 2);
    EXPECT_EQ(main->GetVariableIndex("where"), 3);
    EXPECT_EQ(main->GetVariableIndex("after"), 6);
    EXPECT_EQ(main->GetVariableIndex("none"), -1);
    EXPECT_EQ(main->FindVariable("first")->type, VOTYPE_INTEGER);
    EXPECT_EQ(main->FindVariable(nullptr)->name, "after");
    EXPECT_EQ(main->GetInherited()->object, base);
    EXPECT_EQ(main->GetInherited()->offset, 2);

    // An event of the inherited object runs on the inheriting process with
    // the block's offset: its main[0] is the process's main[2].
    VoEventType* decl = db.NewEventType("Tick");
    VoObjectEvent* tick = new VoObjectEvent(decl);
    base->AddEvent(tick);
    int offset = 0;
    // FindEvent hands back the event together with the offset of the block it came from. The
    // caller needs both, since the event's own indices count from the start of base.
    EXPECT_EQ(main->FindEvent("Tick", &offset), tick);
    EXPECT_EQ(offset, 2);
    VoProcess* p = db.NewProcess("mission", main, nullptr);
    p->GetMain()[2].SetInt(1234);
    VoThread* t = VoThread::Create(tick, nullptr, p, p->GetMain() + offset, nullptr);
    p->AppendThread(t);
    EXPECT_EQ(t->GetMain()[base->GetVariableIndex("first")].Int(), 1234);
}

TEST(VoDatabase, LookupsPreferOwnThenNewestInheritance)
{
    VoDatabase db(nullptr);
    VoObject* one = db.NewObject("One");
    one->AddVariable("x", VOTYPE_INTEGER);
    one->AddVariable("only1", VOTYPE_INTEGER);
    VoObject* two = db.NewObject("Two");
    two->AddVariable("x", VOTYPE_FLOAT);
    VoObject* both = db.NewObject("Both");
    ASSERT_TRUE(both->Inherit(one));
    ASSERT_TRUE(both->Inherit(two));
    EXPECT_EQ(both->FindVariable("x")->type, VOTYPE_FLOAT); // Two was inherited later
    // One fills cells 0 and 1 with its two variables, so the x of Two sits at 2. The x of One
    // still occupies cell 0 but is hidden.
    EXPECT_EQ(both->GetVariableIndex("x"), 2);
    EXPECT_EQ(both->GetVariableIndex("only1"), 1);
    both->AddVariable("x", VOTYPE_STRING);
    EXPECT_EQ(both->FindVariable("x")->type, VOTYPE_STRING);
    // The object's own x is added after both inherited blocks, at cell 3, and is preferred over
    // either of them whatever its position.
    EXPECT_EQ(both->GetVariableIndex("x"), 3);

    // The same name twice in one scope: the newer hides the older.
    VoObject* twice = db.NewObject("Twice");
    twice->AddVariable("t", VOTYPE_INTEGER);
    twice->AddVariable("t", VOTYPE_FLOAT);
    // The older t keeps cell 0; only the name now leads to the newer one at cell 1.
    EXPECT_EQ(twice->GetVariableIndex("t"), 1);

    // Events: own newest first, then inherited with their offset.
    VoEventType* d1 = db.NewEventType("Go");
    // A second declaration with the same name: FindEvent goes by name, so events of different
    // declarations can hide one another.
    VoEventType* d2 = db.NewEventType("Go");
    VoObjectEvent* inOne = new VoObjectEvent(d1);
    one->AddEvent(inOne);
    VoObjectEvent* inTwo = new VoObjectEvent(d2);
    two->AddEvent(inTwo);
    // The odd start value shows whether FindEvent wrote to offset; a start value of 0 could not
    // tell an untouched offset from a written 0.
    int offset = -5;
    EXPECT_EQ(both->FindEvent("Go", &offset), inTwo);
    EXPECT_EQ(offset, 2);
    VoObjectEvent* own = new VoObjectEvent(d1);
    both->AddEvent(own);
    // Because an own event leaves offset as it was, a caller that reuses the variable has to set
    // it before each search, normally to 0.
    offset = -5;
    EXPECT_EQ(both->FindEvent("Go", &offset), own);
    EXPECT_EQ(offset, -5); // untouched for an own event
    EXPECT_EQ(both->FindEvent("Gone", &offset), nullptr);
    EXPECT_EQ(both->GetFirstEvent(), own);
    delete own; // an event leaves its object when destroyed
    // Only own events are in this list. The Go events of One and Two are still there to be found
    // by FindEvent, but do not appear here.
    EXPECT_EQ(both->GetFirstEvent(), nullptr);
}

TEST(VoDatabase, NumberedVariablesCountFromFortyTwo)
{
    VoDatabase db(nullptr);
    VoObject* o = db.NewObject("O");
    const char* first = o->AddNumberedVariable(VOTYPE_INTEGER);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "@unique 42");
    EXPECT_STREQ(o->AddNumberedVariable(VOTYPE_FLOAT), "@unique 43");
    EXPECT_EQ(o->GetVariableIndex("@unique 42"), 0);
    EXPECT_EQ(o->FindVariable("@unique 43")->type, VOTYPE_FLOAT);
    // A caller may hold this pointer while more variables are added, so the names must not live in
    // storage that moves as the scope grows.
    EXPECT_STREQ(first, "@unique 42"); // still valid
}

TEST(VoDatabase, InheritanceCannotLoopOrExplode)
{
    VoDatabase db(nullptr);
    VoObject* a = db.NewObject("A");
    VoObject* b = db.NewObject("B");
    a->AddVariable("v", VOTYPE_INTEGER);
    EXPECT_FALSE(a->Inherit(a));
    EXPECT_FALSE(a->Inherit(nullptr));
    ASSERT_TRUE(b->Inherit(a));
    EXPECT_FALSE(a->Inherit(b)); // a cycle through b
    VoObject* c = db.NewObject("C");
    ASSERT_TRUE(c->Inherit(b));
    // The path runs from c over b back to a, so the check has to follow the whole chain and not
    // just the direct parent.
    EXPECT_FALSE(a->Inherit(c)); // a longer cycle
    // A refused Inherit must leave nothing behind: after four refusals a still has no block.
    EXPECT_EQ(a->GetInherited(), nullptr);

    // Objects without cells inherited twice at each level would make every
    // lookup walk 2^n blocks: the inheritance is bounded instead.
    VoObject* level = db.NewObject("L0");
    int levels = 0;
    for (int i = 1; i < 40; ++i) {
        VoObject* next = db.NewObject("L");
        // Each level inherits the one below twice, so level n reaches L0 along 2^n paths. On a
        // refusal level stays at the last object that took both blocks.
        if (!next->Inherit(level) || !next->Inherit(level))
            break;
        level = next;
        ++levels;
    }
    // Ten levels would already mean 2^10 = 1024 ways to L0. The lookup below finds nothing and so
    // has to walk every block, which is quick only because of this bound.
    EXPECT_LT(levels, 10);
    EXPECT_EQ(level->GetVariableIndex("nothing"), -1);

    // Cells are bounded the same way.
    VoObject* big = db.NewObject("Big");
    int cells = 0;
    while (big->AddVariable("c", VOTYPE_COORD3D))
        cells += 3;
    EXPECT_LE(cells, VoVariableScope::kMaxCells);
    // The loop stops only when three more cells do not fit, so the total must be within three of
    // the limit; a smaller total would mean that the scope refused too early.
    EXPECT_GT(cells, VoVariableScope::kMaxCells - 3);
    VoObject* bigger = db.NewObject("Bigger");
    bigger->AddVariable("one", VOTYPE_COORD3D);
    // Bigger has 3 cells and Big more than kMaxCells - 3, so the sum is over the limit although
    // each of them is allowed alone.
    EXPECT_FALSE(bigger->Inherit(big));
}

TEST(VoDatabase, AnInheritedLayoutIsFrozen)
{
    // An object inherited while it is still being compiled (by a script it
    // includes) must not grow afterwards: the inheriting object placed its
    // block by its size at that moment.
    VoDatabase db(nullptr);
    VoObject* open = db.NewObject("Open");
    ASSERT_TRUE(open->AddVariable("a", VOTYPE_INTEGER));
    VoObject* other = db.NewObject("Other");
    ASSERT_TRUE(other->Inherit(open));
    EXPECT_TRUE(open->IsFrozen());
    EXPECT_FALSE(open->AddVariable("b", VOTYPE_INTEGER));
    // Numbered variables obey the same freeze and report it with a null name, so callers have to
    // check the result before using it.
    EXPECT_EQ(open->AddNumberedVariable(VOTYPE_INTEGER), nullptr);
    EXPECT_EQ(open->GetCellCount(), 1);
    // The freeze falls on the inherited object only. The inheriting one may go on growing, because
    // its new cells come after the block.
    EXPECT_FALSE(other->IsFrozen());
    EXPECT_TRUE(other->AddVariable("c", VOTYPE_INTEGER));
}

TEST(VoDatabase, CellsStartClearedAndReleaseTheirStrings)
{
    VoDatabase db(nullptr);
    VoObject* base = db.NewObject("Base");
    base->AddVariable("name", VOTYPE_STRING);
    VoObject* o = db.NewObject("O");
    o->AddVariable("i", VOTYPE_INTEGER);
    o->AddVariable("s", VOTYPE_STRING);
    o->AddVariable("c", VOTYPE_COORD3D);
    o->AddVariable("u", VOTYPE_UNTYPED);
    o->Inherit(base);
    // The layout is i at 0, s at 1, c at 2 to 4, u at 5 and the inherited name at 6; the cell
    // numbers below rely on it.
    ASSERT_EQ(o->GetCellCount(), 7);

    // Fresh cells are all zero whatever their type, unlike after InitCells, which skips some
    // types.
    VoCell* cells = o->AllocCells();
    ASSERT_NE(cells, nullptr);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cells[i].Bits(), 0u) << i;

    // InitCells clears variables but leaves coord3d and untyped cells.
    for (int i = 0; i < 7; ++i)
        cells[i].SetInt(99);
    // The 99 is only a marker put into each cell, not a counted handle, so overwriting it in the
    // string cells loses no reference.
    o->InitCells(cells);
    EXPECT_EQ(cells[0].Int(), 0);
    EXPECT_EQ(cells[1].Handle(), 0u);
    EXPECT_EQ(cells[2].Int(), 99);
    EXPECT_EQ(cells[4].Int(), 99);
    EXPECT_EQ(cells[5].Int(), 99); // untyped
    EXPECT_EQ(cells[6].Handle(), 0u); // the inherited string

    const VoStringTable& strings = db.GetStrings();
    Watched own(db), inherited(db);
    cells[1].SetHandle(own.Give());
    cells[6].SetHandle(inherited.Give());
    // One reference belongs to the test and one to cell 1.
    EXPECT_EQ(own.s->GetReferences(), 2);
    // Released strings leave their cells empty, so a second release
    // releases nothing.
    o->ReleaseStrings(cells, strings);
    EXPECT_EQ(own.s->GetReferences(), 1);
    EXPECT_EQ(cells[1].Handle(), 0u);
    EXPECT_EQ(cells[6].Handle(), 0u);
    o->ReleaseStrings(cells, strings);
    EXPECT_EQ(own.s->GetReferences(), 1);
    cells[1].SetHandle(own.Give());
    cells[6].SetHandle(inherited.Give());
    // FreeCells releases the strings before the array goes, those in the inherited block included,
    // so callers need no ReleaseStrings first.
    o->FreeCells(cells, strings);
    EXPECT_EQ(own.s->GetReferences(), 1);
    EXPECT_EQ(inherited.s->GetReferences(), 1);

    // Null has to be accepted because AllocCells returns null for an object without cells, as
    // shown next, and callers pass that pointer on.
    o->FreeCells(nullptr, strings);
    VoObject* empty = db.NewObject("Empty");
    EXPECT_EQ(empty->AllocCells(), nullptr);
}

TEST(VoDatabase, ProcessesStartTheirOwnAutoexecEvents)
{
    VoDatabase db(nullptr);
    Handler h;
    VoObject* base = db.NewObject("Base");
    VoObjectEvent* inherited = new VoObjectEvent(db.NewEventType("InheritedTimer"));
    // Marked to start by itself, yet no thread is expected for it below: a process starts only the
    // events of its own object, not those of inherited ones.
    inherited->SetAutoexec(true);
    base->AddEvent(inherited);
    VoObject* o = db.NewObject("O");
    o->Inherit(base);
    o->AddVariable("s", VOTYPE_STRING);
    VoObjectEvent* action = new VoObjectEvent(db.NewEventType("Action"));
    action->SetAutoexec(true);
    action->SetStackSize(4);
    action->SetCode({27, 5, 69});
    o->AddEvent(action);
    VoObjectEvent* plain = new VoObjectEvent(db.NewEventType("Plain"));
    o->AddEvent(plain);
    VoObjectEvent* timer = new VoObjectEvent(db.NewEventType("Timer"));
    timer->SetAutoexec(true);
    // Without a stack and without code the thread is still created; its stack and instruction
    // pointers are then null and must not be followed unchecked.
    timer->SetStackSize(0);
    o->AddEvent(timer);

    VoProcess* p = db.NewProcess("mission", o, &h);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->GetName(), "mission");
    EXPECT_TRUE(p->IsAlive());
    EXPECT_EQ(p->GetObject(), o);
    EXPECT_EQ(p->GetHandler(), &h);
    // In the order of the object's event list: newest first.
    VoThread* t = p->GetFirstThread();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetEvent(), timer);
    EXPECT_EQ(t->GetStack(), nullptr);
    EXPECT_EQ(t->GetInstructionPointer(), nullptr);
    t = t->GetNext();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetEvent(), action);
    // The list ends after two threads, since Plain is not autoexec and InheritedTimer belongs to
    // Base.
    EXPECT_EQ(t->GetNext(), nullptr);
    EXPECT_EQ(p->GetLastThread(), t);
    EXPECT_EQ(t->GetStackEnd() - t->GetStack(), 4);
    EXPECT_EQ(t->GetStackPointer(), t->GetStack());
    EXPECT_EQ(t->GetInstructionPointer(), action->GetCode());
    // Both started events belong to the object itself, so their threads see the process's cells
    // from the start, with no block offset.
    EXPECT_EQ(t->GetMain(), p->GetMain());
    EXPECT_EQ(t->GetHandler(), &h);
    EXPECT_EQ(t->GetProcess(), p);
    EXPECT_EQ(t->GetWait(), 0.0f);

    // Threads leave their process when destroyed; the process releases its
    // main strings.
    p->GetFirstThread()->Destroy();
    EXPECT_EQ(p->GetFirstThread(), t);
    // The thread after the destroyed one becomes the head, and its back link must be cleared or it
    // would point to freed memory.
    EXPECT_EQ(t->GetPrev(), nullptr);
    Watched w(db);
    p->GetMain()[o->GetVariableIndex("s")].SetHandle(w.Give());
    // Kill only marks the process as dead. It stays allocated, so p can still be asked below,
    // until FlushProcesses removes it and releases its strings.
    p->Kill();
    EXPECT_FALSE(p->IsAlive());
    db.FlushProcesses();
    EXPECT_EQ(w.s->GetReferences(), 1);
}

TEST(VoDatabase, ThreadsCopyTheirArgumentsAndReleaseThem)
{
    VoDatabase db(nullptr);
    VoObject* o = db.NewObject("O");
    VoEventType* d = db.NewEventType("Say");
    d->AddArgument("text", VOTYPE_STRING);
    d->AddArgument("at", VOTYPE_COORD3D);
    VoObjectEvent* e = new VoObjectEvent(d);
    e->AddVariable("local", VOTYPE_STRING);
    o->AddEvent(e);
    VoProcess* p = db.NewProcess("p", o, nullptr);
    EXPECT_EQ(p->GetFirstThread(), nullptr); // not autoexec

    Watched arg(db), local(db);
    // Four cells as the declaration lays them out: the text at 0 and the coord3d at 1 to 3. The
    // event's own local follows at 4 and is not part of this array.
    VoCell args[4] = {};
    args[0].SetHandle(arg.Give());
    args[1].SetFloat(1.5f);
    args[2].SetFloat(2.5f);
    args[3].SetFloat(3.5f);
    // Create copies the argument cells into the thread's first locals and clears the rest. It does
    // not put the thread on the process's list, so AppendThread has to follow.
    VoThread* t = VoThread::Create(e, args, p, p->GetMain(), nullptr);
    p->AppendThread(t);
    EXPECT_EQ(t->GetLocals()[0].Handle(), arg.handle);
    EXPECT_EQ(t->GetLocals()[3].Float(), 3.5f);
    EXPECT_EQ(t->GetLocals()[4].Handle(), 0u);
    t->GetLocals()[4].SetHandle(local.Give());
    // The count is 2 and not 3: the thread took over the reference held by args[0] instead of
    // adding its own, so the caller must not release that cell afterwards.
    EXPECT_EQ(arg.s->GetReferences(), 2);
    t->Destroy();
    // Destroying the thread releases strings in argument cells and in locals alike.
    EXPECT_EQ(arg.s->GetReferences(), 1);
    EXPECT_EQ(local.s->GetReferences(), 1);
    EXPECT_EQ(p->GetFirstThread(), nullptr);
}

TEST(VoDatabase, DestructionGoesProcessesFirst)
{
    // Processes still running threads of events with string arguments and
    // locals when the database goes: the sanitizers check the order.
    VoSharedString* kept = nullptr;
    {
        VoDatabase db(nullptr);
        // Declared after the database and so destroyed before it, while the thread's cell still
        // holds a reference to the string.
        Watched w(db);
        kept = w.s;
        // This reference outlives the block, so the string can be inspected when both the database
        // and w are gone.
        kept->Retain();
        VoObject* o = db.NewObject("O");
        VoEventType* d = db.NewEventType("E");
        d->AddArgument("s", VOTYPE_STRING);
        VoObjectEvent* e = new VoObjectEvent(d);
        e->SetAutoexec(true);
        o->AddEvent(e);
        VoProcess* p = db.NewProcess("p", o, nullptr);
        // The count is now 3: one for w, one for kept and one for this cell. Leaving the block
        // takes away the first and the last.
        p->GetFirstThread()->GetLocals()[0].SetHandle(w.Give());
        // A second process on the same object, whose thread keeps an empty string cell, so
        // teardown meets both a filled and an empty one.
        db.NewProcess("q", o, nullptr);
    }
    EXPECT_EQ(kept->GetReferences(), 1);
    EXPECT_EQ(kept->GetHandle(), 0u); // left the table with its database
    kept->Release();
}
} // namespace
