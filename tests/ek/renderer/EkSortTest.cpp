// Depth sorting, sort keys and the render node pools.
#include "ek/render/draw/EkLayerPolygon.h"
#include "ek/render/camera/EkLinkSort.h"
#include "ek/render/camera/EkRenderList.h"
#include "ek/render/camera/EkSortKey.h"
#include "ek/scene/util/EkFreeList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

class Item : public EkSortObject {
public:
    explicit Item(uint32_t k, std::string* log, char name) : log_(log), name_(name) { key = k; }
    void PostSort(void* data) override
    {
        EXPECT_EQ(data, this->data);
        *log_ += name_;
    }
    void* data = nullptr;

private:
    std::string* log_;
    char name_;
};

// Pushes the items at the front of a list in the given order.
EkSortObject* PushAll(std::vector<std::unique_ptr<Item>>& items)
{
    EkSortObject* head = nullptr;
    for (auto& i : items) {
        i->next = head;
        head = i.get();
    }
    return head;
}

std::string SortAndDraw(std::vector<std::pair<uint32_t, char>> keys)
{
    std::string log;
    std::vector<std::unique_ptr<Item>> items;
    for (auto& k : keys)
        items.push_back(std::make_unique<Item>(k.first, &log, k.second));
    static EkLinkSort sort; // 4 KB: keep it off the stack
    int data = 0;
    for (auto& i : items)
        i->data = &data;
    sort.Sort(PushAll(items));
    sort.PostSort(&data);
    return log;
}

TEST(EkSortTest, AscendingKeysAcrossAllFourBytes)
{
    EXPECT_EQ(SortAndDraw({{0x80000000u, 'c'}, {0x80000000u - (1u << 28), 'a'}, {0x7FFFFFFFu, 'b'}}), "abc");
    EXPECT_EQ(SortAndDraw({{0x12345603u, 'd'}, {0x12345601u, 'b'}, {0x12345602u, 'c'}, {0x12345600u, 'a'}}), "abcd");
    EXPECT_EQ(SortAndDraw({{0xFFFFFFFFu, 'e'}, {0u, 'a'}, {0x00010000u, 'c'}, {0x00000100u, 'b'}, {0x01000000u, 'd'}}),
              "abcde");
}

TEST(EkSortTest, EqualKeysKeepListOrder)
{
    // Pushed a, b, c at the front: the list is c, b, a and so is the drawing.
    EXPECT_EQ(SortAndDraw({{5u, 'a'}, {5u, 'b'}, {5u, 'c'}}), "cba");
    EXPECT_EQ(SortAndDraw({{7u, 'x'}, {5u, 'a'}, {7u, 'y'}, {5u, 'b'}}), "bayx");
}

TEST(EkSortTest, EmptyListDrawsNothing)
{
    EXPECT_EQ(SortAndDraw({}), "");
    EkLinkSort sort;
    sort.Sort(nullptr);
    sort.PostSort(nullptr);
}

TEST(EkSortTest, ManyKeysComeOutAsAStableSortOfTheList)
{
    // Keys over the whole range, depth keys bunched within the far distance
    // with many equal ones, and keys that share all but one byte (the
    // passes over the bytes they share change nothing); the same sorter
    // again and again, as a camera uses it frame after frame.
    struct Case {
        const char* name;
        uint32_t mask, base;
        int count;
    };
    const Case cases[] = {{"whole range", 0xFFFFFFFFu, 0u, 2000},
                          {"depth keys, many equal", 0x0FF00000u, 0x70000000u, 3000},
                          {"one byte differs", 0x0000FF00u, 0x12340056u, 700},
                          {"one key", 0u, 0x7654321u, 1}};
    static EkLinkSort sort;
    uint32_t seed = 12345;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<Item>> items;
        std::string log;
        for (int i = 0; i < c.count; ++i) {
            seed = seed * 214013u + 2531011u;
            items.push_back(std::make_unique<Item>(c.base + ((seed ^ (seed << 7)) & c.mask), &log, 'x'));
        }
        EkSortObject* list = PushAll(items);
        std::vector<const EkSortObject*> expected;
        for (const EkSortObject* o = list; o; o = o->next)
            expected.push_back(o);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const EkSortObject* a, const EkSortObject* b) { return a->key < b->key; });
        sort.Sort(list);
        std::vector<const EkSortObject*> got;
        for (int b = 0; b < 256; ++b)
            for (const EkSortObject* o = sort.B[b]; o; o = o->next) {
                EXPECT_EQ(o->key >> 24, uint32_t(b));
                got.push_back(o);
            }
        EXPECT_EQ(got, expected);
    }
}

TEST(EkSortTest, DepthKeysOrderFarToNearAndStayInRange)
{
    const float scale = 268435456.0f;
    // Within the far distance: between 0x80000000 - 2^28 and 0x80000000.
    EXPECT_EQ(EkDepthKey(0.0f), 0x80000000u);
    EXPECT_EQ(EkDepthKey(1.0f * scale), 0x70000000u);
    EXPECT_LT(EkDepthKey(0.9f * scale), EkDepthKey(0.1f * scale));
    // Behind the eye: above 0x80000000, drawn last.
    EXPECT_GT(EkDepthKey(-0.5f * scale), 0x80000000u);
    // Far beyond the far distance or behind the eye the keys stay at the
    // ends of the range instead of wrapping round.
    EXPECT_LT(EkDepthKey(1e12f), EkDepthKey(1.0f * scale));
    EXPECT_GE(EkDepthKey(1e12f), 1u);
    EXPECT_GT(EkDepthKey(-1e12f), EkDepthKey(-0.5f * scale));
    EXPECT_NE(EkDepthKey(-1e12f), 0u);
    EXPECT_EQ(EkDepthKey(1e30f), EkDepthKey(3e9f));
    EXPECT_EQ(EkDepthKey(std::numeric_limits<float>::infinity()), EkDepthKey(1e30f));
    EXPECT_EQ(EkDepthKey(std::numeric_limits<float>::quiet_NaN()), 0x80000000u);
}

TEST(EkSortTest, LayerPoolReusesNodesAndNeverShrinks)
{
    EkFreeList& pool = EkLayerPolygon::Pool();
    auto frame = [](int n) {
        EkRenderList list;
        for (int i = 0; i < n; ++i)
            (new EkLayerPolygon)->AddToList(&list);
        // The list's destructor returns the nodes.
    };
    frame(500);
    const int heap = pool.HeapAllocations();
    const int free = pool.Free();
    EXPECT_GE(free, 500);
    frame(10);
    EXPECT_EQ(pool.HeapAllocations(), heap) << "a smaller frame takes nothing from the heap";
    EXPECT_EQ(pool.Free(), free);
    EXPECT_EQ(pool.Live(), 0);
    {
        EkRenderList list;
        for (int i = 0; i < 10; ++i)
            (new EkLayerPolygon)->AddToList(&list);
        EXPECT_EQ(pool.Free(), free - 10);
    }
}

TEST(EkSortTest, DeleteListReturnsTheChainToTheRightPool)
{
    EkFreeList& frag = EkProjectorFragment::Pool();
    EkFreeList& layer = EkLayerPolygon::Pool();
    const int fragLive = frag.Live(), layerLive = layer.Live();
    EkProjectorFragment* a = new EkProjectorFragment;
    EkProjectorFragment* b = new EkProjectorFragment;
    EkProjectorFragment* c = new EkProjectorFragment;
    a->next = b;
    b->next = c;
    EXPECT_EQ(frag.Live(), fragLive + 3);
    a->DeleteList();
    EXPECT_EQ(frag.Live(), fragLive);
    // The node at the end of the chain went back last: it is handed out next.
    EXPECT_EQ(frag.NextFree(), static_cast<void*>(c));

    // A layer polygon deleted through its base goes back to the layer pool.
    EkProjectorFragment* l = new EkLayerPolygon;
    EXPECT_EQ(layer.Live(), layerLive + 1);
    delete l;
    EXPECT_EQ(layer.Live(), layerLive);
    EXPECT_EQ(frag.Live(), fragLive);
    EXPECT_EQ(layer.NextFree(), static_cast<void*>(l));
}

} // namespace
