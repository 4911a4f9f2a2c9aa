// The order in which the time scheduler refreshes its fixed-step objects,
// checked against a straightforward model that walks the whole list before
// every step: most overdue first, newest first among equals, with objects
// linked, unlinked, moved, deleted and re-timed in the middle of a pass.
#include "voengine/core/time/NfTimeDependant.h"
#include "voengine/core/time/NfTimeHeap.h"
#include "voengine/core/time/NfTimeMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

// Step 0 makes a variable-step object.
struct OrderObject {
    int64_t step;
    // The object is due once the clock reaches last + step.
    int64_t last;
};

// The random test casts the numbers 0 to 5 to this type, so its range must follow when a value is
// added or removed.
enum class OrderDo {
    kLink,    // a new object of step `value` (at the head, last = the clock)
    kUnlink,  // target leaves the scheduler
    kRelink,  // target moves to the head
    kDelete,  // target is destroyed
    kRemove,  // the refreshed object asks to be deleted
    kSetLast, // target's last refresh time becomes `value`
};

// When object `who` is refreshed for the `nth` time (from 1).
struct OrderAction {
    int who;
    int nth;
    OrderDo what;
    // Ignored by kLink and kRemove, which act on a new object and on `who` itself.
    int target;
    int64_t value;
};

// The last object in the list was linked last, so it stands at the head and wins ties.
struct OrderCase {
    const char* name;
    int64_t now;
    std::vector<OrderObject> objects; // in link order
    std::vector<OrderAction> actions;
};

// The reference: a list walked in full before every fixed step.
std::vector<int> ModelOrder(const OrderCase& c)
{
    struct Entry {
        int id;
        int64_t step;
        int64_t last;
        int refreshes;
    };
    std::vector<Entry> list; // head first
    for (size_t i = 0; i < c.objects.size(); ++i)
        list.insert(list.begin(), Entry{int(i), c.objects[i].step, c.objects[i].last, 0});
    // New objects take the next id in the order they are linked. The rig numbers its probes the
    // same way, or the two orders could not be compared.
    int nextId = int(c.objects.size());
    auto find = [&](int id) {
        return std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
    };
    std::vector<int> order;
    for (;;) {
        int best = -1;
        int64_t most = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].step)
                continue;
            // The subtraction goes through nftime because a case has a last refresh of INT64_MIN,
            // where plain 64-bit arithmetic would overflow.
            const int64_t overdue = nftime::Sub(nftime::Sub(c.now, list[i].last), list[i].step);
            // The strict comparison keeps the entry nearest the head among equals. Two objects of
            // step 100 at time 250 thus run as 1, 0, 1, 0: both start 150 overdue, and after a
            // round both are 50 overdue.
            if (best < 0 || overdue > most) {
                best = int(i);
                most = overdue;
            }
        }
        // Stops when there is no fixed-step object or none is due; an overdue time of exactly 0
        // still counts as due.
        if (best < 0 || most < 0)
            break;
        const int id = list[best].id;
        order.push_back(id);
        const int nth = ++list[best].refreshes;
        bool removeSelf = false;
        for (const OrderAction& a : c.actions) {
            if (a.who != id || a.nth != nth)
                continue;
            // Looked up anew for each action, since earlier inserts and erases invalidate
            // iterators.
            auto t = find(a.target);
            switch (a.what) {
            case OrderDo::kLink:
                // With its last refresh at the current time the new object is not due in this
                // pass, unless a later action sets its clock back.
                list.insert(list.begin(), Entry{nextId++, a.value, c.now, 0});
                break;
            case OrderDo::kUnlink:
            case OrderDo::kDelete:
                if (t != list.end())
                    list.erase(t);
                break;
            case OrderDo::kRelink:
                if (t != list.end()) {
                    // Copied out before the erase, so the refresh count and the clock survive the
                    // move.
                    const Entry e = *t;
                    list.erase(t);
                    list.insert(list.begin(), e);
                }
                break;
            case OrderDo::kRemove:
                removeSelf = true;
                break;
            case OrderDo::kSetLast:
                if (t != list.end())
                    t->last = a.value;
                break;
            }
        }
        // The actions may have moved or erased the refreshed object. If it has left the list, its
        // clock is not advanced.
        auto self = find(id);
        if (self == list.end())
            continue;
        // The clock moves by one step and not to the present, so a late object comes up repeatedly
        // until it has caught up. This happens after the actions: an object of step 20 that sets
        // its own clock to -40 ends at -20.
        self->last = nftime::Add(self->last, self->step);
        if (removeSelf)
            list.erase(self);
    }
    return order;
}

class OrderRig;

// A scheduled object that reports its refreshes to the rig, and also its destruction, whether that
// comes from the rig or from the scheduler.
class OrderProbe : public NfTimeDependant {
public:
    OrderProbe(NfTimeHeap* heap, OrderRig* rig, int id, int64_t fixed, int64_t last);
    ~OrderProbe() override;
    void Refresh(int64_t elapsed) override;
    int id;
    int refreshes = 0;

private:
    OrderRig* m_rig;
};

// Runs a case through the real scheduler.
class OrderRig {
public:
    // Probes are created in link order, so an id is also the index into m_probes. The case is kept
    // by reference and must outlive the rig.
    explicit OrderRig(const OrderCase& c) : m_case(c)
    {
        for (size_t i = 0; i < c.objects.size(); ++i)
            Add(new OrderProbe(&heap, this, int(i), c.objects[i].step, c.objects[i].last));
    }
    ~OrderRig()
    {
        // Deleting a probe calls Gone, which overwrites its slot with null without resizing the
        // vector, so this loop stays valid. Slots already null are harmless to delete. The heap is
        // a member and still exists here.
        for (OrderProbe* p : m_probes)
            delete p;
    }
    void Add(OrderProbe* p) { m_probes.push_back(p); }
    // The slot stays behind as null, because removing it would shift the ids of later probes.
    void Gone(OrderProbe* p) { std::replace(m_probes.begin(), m_probes.end(), p, static_cast<OrderProbe*>(nullptr)); }
    // Gives null for an id not handed out yet as well as for a deleted probe, matching a failed
    // search in the model.
    OrderProbe* Probe(int id) const
    {
        return id >= 0 && size_t(id) < m_probes.size() ? m_probes[size_t(id)] : nullptr;
    }

    // Called from inside a probe's refresh, so the actions change the scheduler in the middle of
    // its pass. The order and the action matching follow the model step for step.
    void Refreshed(OrderProbe* p)
    {
        if (!p->refreshes)
            return; // variable steps are not part of the order
        order.push_back(p->id);
        for (const OrderAction& a : m_case.actions) {
            if (a.who != p->id || a.nth != p->refreshes)
                continue;
            OrderProbe* t = Probe(a.target);
            switch (a.what) {
            case OrderDo::kLink:
                // The size is read before Add appends the probe, so it equals the new probe's
                // index.
                Add(new OrderProbe(&heap, this, int(m_probes.size()), a.value, heap.GetTime()));
                break;
            case OrderDo::kUnlink:
                if (t)
                    t->SetTimeHeap(nullptr);
                break;
            case OrderDo::kRelink:
                // An object that has left the scheduler is not brought back, just as the model
                // finds no entry to move.
                if (t && t->GetTimeHeap())
                    t->SetTimeHeap(&heap);
                break;
            case OrderDo::kDelete:
                // The target must not be p, whose Refresh is still running.
                delete t;
                break;
            case OrderDo::kRemove:
                // A request that leaves p usable for the remaining actions; the model likewise
                // erases the entry after its step.
                p->Remove();
                break;
            case OrderDo::kSetLast:
                if (t)
                    t->SetLastRefresh(a.value);
                break;
            }
        }
    }

    NfTimeHeap heap;
    std::vector<int> order;

private:
    const OrderCase& m_case;
    std::vector<OrderProbe*> m_probes; // by id; null once deleted
};

OrderProbe::OrderProbe(NfTimeHeap* heap, OrderRig* rig, int id_, int64_t fixed, int64_t last)
    : NfTimeDependant(heap), id(id_), m_rig(rig)
{
    // The base constructor receives the heap before these fields are set, so the real step and
    // last refresh time are not yet known at that point. A variable-step probe keeps the base's
    // step.
    fixedStep = fixed != 0;
    if (fixed)
        step = fixed;
    lastRefresh = last;
}

OrderProbe::~OrderProbe() { m_rig->Gone(this); }

void OrderProbe::Refresh(int64_t)
{
    // Counted before the rig is told, so the first refresh matches nth 1. Variable-step probes
    // stay at 0, by which the rig recognises them.
    if (fixedStep)
        ++refreshes;
    m_rig->Refreshed(this);
}

// Runs a single pass at the case's time on a fresh heap; the rig deletes the probes on return.
std::vector<int> HeapOrder(const OrderCase& c)
{
    OrderRig rig(c);
    rig.heap.RefreshDependants(c.now);
    return rig.order;
}

} // namespace

// Each row targets one rule of the order. In "the most overdue first", at time 100, the object of
// step 30 is 70, 40 and 10 overdue and runs three times; then it is 20 early and the one of step
// 100, exactly due, follows: 1, 1, 1, 0.
TEST(VoTimeHeapOrder, TheSameOrderAsAWalkOfTheWholeList)
{
    const OrderCase cases[] = {
        {"nothing due", 50, {{100, 0}, {60, 0}}, {}},
        {"one object exactly due", 100, {{100, 0}}, {}},
        {"equal steps take turns newest first", 250, {{100, 0}, {100, 0}}, {}},
        {"the most overdue first", 100, {{100, 0}, {30, 0}}, {}},
        {"three-way tie then split", 120, {{40, 0}, {40, 0}, {40, 0}, {60, 0}}, {}},
        {"due times differ by one", 90, {{10, 1}, {10, 0}, {10, 2}, {10, 1}}, {}},
        {"variable steps take no part", 70, {{0, 0}, {20, 0}, {0, 0}, {35, 0}}, {}},
        {"old last refreshes", 30, {{10, -1000}, {25, -990}, {7, 0}}, {}},
        {"last refresh in the future", 100, {{10, 500}, {10, 95}, {5, 80}}, {}},
        {"step that saturates", 3, {{INT64_MAX, 0}, {1, 0}, {INT64_MAX, INT64_MIN}}, {}},
        {"a refresh links a due-later object", 100, {{20, 0}, {30, 0}}, {{0, 1, OrderDo::kLink, 0, 10}}},
        {"a refresh unlinks the next one due", 60, {{20, 0}, {20, 0}}, {{1, 1, OrderDo::kUnlink, 0, 0}}},
        {"a refresh deletes another", 60, {{20, 0}, {20, 0}, {15, 0}}, {{2, 2, OrderDo::kDelete, 0, 0}}},
        {"a refresh moves an equal one to the head", 80, {{20, 0}, {20, 0}, {20, 0}},
         {{2, 1, OrderDo::kRelink, 0, 0}, {0, 2, OrderDo::kRelink, 1, 0}}},
        {"an object moves itself to the head", 60, {{20, 0}, {20, 0}}, {{0, 1, OrderDo::kRelink, 0, 0}}},
        {"an object removes itself", 100, {{20, 0}, {25, 0}}, {{1, 2, OrderDo::kRemove, 0, 0}}},
        {"a refresh sets another's clock back", 100, {{20, 0}, {50, 0}},
         {{0, 2, OrderDo::kSetLast, 1, -200}}},
        {"a refresh sets another's clock ahead", 100, {{20, 0}, {10, 0}},
         {{0, 1, OrderDo::kSetLast, 1, 95}}},
        {"a refresh sets its own clock back", 60, {{20, 0}, {30, 0}},
         {{0, 1, OrderDo::kSetLast, 0, -40}}},
        {"a linked object due at once through its clock", 50, {{10, 0}, {25, 0}},
         {{1, 1, OrderDo::kLink, 0, 5}, {0, 3, OrderDo::kSetLast, 2, 0}}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(HeapOrder(c), ModelOrder(c)) << c.name;
}

TEST(VoTimeHeapOrder, ManyObjectsOfMixedStepsKeepTheOrder)
{
    // A fixed seed makes each run build the same case, so a failure can be repeated.
    std::mt19937 rng(67);
    OrderCase c{"random", 60, {}, {}};
    for (int i = 0; i < 800; ++i) {
        // Few distinct values, so ties are common.
        const int64_t step = (i % 5 == 0) ? 0 : int64_t(5 + 5 * (rng() % 6));
        c.objects.push_back({step, -int64_t(rng() % 8)});
    }
    for (int i = 0; i < 40; ++i) {
        const int who = int(rng() % 800);
        const OrderDo what = OrderDo(rng() % 6);
        int target = int(rng() % 800);
        if (what == OrderDo::kDelete && target == who)
            target = (who + 1) % 800; // an object cannot destroy itself in its refresh
        // Linked objects get a step of 5, and clocks are set to a time between -9 and 30, before
        // the pass at 60.
        c.actions.push_back({who, 1 + int(rng() % 3), what, target, what == OrderDo::kLink ? 5 : 30 - int64_t(rng() % 40)});
    }
    const std::vector<int> model = ModelOrder(c);
    // Guards against a case so short that equal orders would prove little.
    EXPECT_GT(model.size(), 2000u);
    EXPECT_EQ(HeapOrder(c), model);
}

namespace {
// Writes itself into a shared journal on each refresh, so the journal holds the order of the whole
// pass.
class BulkStepper : public NfTimeDependant {
public:
    BulkStepper(NfTimeHeap* heap, std::vector<const BulkStepper*>* journal, int index_, int64_t last)
        : NfTimeDependant(heap), index(index_), m_journal(journal)
    {
        fixedStep = true;
        step = 16;
        lastRefresh = last;
    }
    void Refresh(int64_t) override { m_journal->push_back(this); }
    const int index;

private:
    std::vector<const BulkStepper*>* m_journal;
};
} // namespace

TEST(VoTimeHeapOrder, TensOfThousandsOfObjectsAreSteppedByDueTime)
{
    // Walking the whole list before every step would take over a billion
    // visits here.
    constexpr int kObjects = 40000;
    constexpr int kSpread = 7;
    // The heap and the journal are declared before the objects that point to them, so they are
    // destroyed after them.
    NfTimeHeap heap;
    std::vector<const BulkStepper*> journal;
    std::vector<std::unique_ptr<BulkStepper>> objects;
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(std::make_unique<BulkStepper>(&heap, &journal, i, -int64_t(i % kSpread)));
    heap.RefreshDependants(16);
    // Every object is due once (0 to 6 ms overdue) and then 10 to 16 ms early.
    ASSERT_EQ(journal.size(), size_t(kObjects));
    for (size_t k = 1; k < journal.size(); ++k) {
        const BulkStepper* a = journal[k - 1];
        const BulkStepper* b = journal[k];
        // The times are read after the refresh, but each object moved by the same 16 ms, so the
        // smaller time still marks the one that was more overdue. Equal times put the higher
        // index, linked later, first.
        const bool ordered = a->GetLastRefresh() < b->GetLastRefresh() ||
                             (a->GetLastRefresh() == b->GetLastRefresh() && a->index > b->index);
        ASSERT_TRUE(ordered) << "at " << k << ": " << a->index << " before " << b->index;
    }
    // Ten milliseconds on, only the objects that started 6 ms late are due.
    journal.clear();
    heap.RefreshDependants(16 + 10);
    // An object that started 6 ms late was last stepped to 10 and is due at 26; one that started 5
    // ms late waits until 27. Of 40000 indexes, 40000 / 7 = 5714 leave the remainder 6.
    EXPECT_EQ(journal.size(), size_t((kObjects + kSpread - 1 - 6) / kSpread));
}
