// HUD messages and the list node they are made of.
#include "voengine/mission/NfMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opens the list links to the test and gives each node an id. The casts hold because only Nodes
// are put on these lists.
class Node : public NfMissionList {
public:
    Node(NfMissionList** head, int id) : NfMissionList(head), id(id) {}
    Node* Next() const { return static_cast<Node*>(NextNode()); }
    Node* Prev() const { return static_cast<Node*>(PrevNode()); }
    int id;
};

// Returns the ids from the head on. The head itself must have no node before it, as last starts
// out null.
std::vector<int> Walk(NfMissionList* head)
{
    std::vector<int> ids;
    Node* last = nullptr;
    for (Node* n = static_cast<Node*>(head); n; n = n->Next()) {
        // Every link is mirrored by the one back.
        EXPECT_EQ(n->Prev(), last);
        ids.push_back(n->id);
        last = n;
    }
    return ids;
}

TEST(NfMissionList, UnlinkingKeepsTheListAndItsHeadSlot)
{
    // New nodes go in front, so the list reads 3, 2, 1. The three cases remove its head, its
    // middle and its tail.
    const struct {
        int remove;
        std::vector<int> left;
    } cases[] = {{3, {2, 1}}, {2, {3, 1}}, {1, {3, 2}}};
    for (const auto& c : cases) {
        NfMissionList* head = nullptr;
        Node* nodes[3];
        for (int i = 0; i < 3; ++i)
            nodes[i] = new Node(&head, i + 1);
        EXPECT_EQ(Walk(head), (std::vector<int>{3, 2, 1}));
        // Node i + 1 sits at index i, so id 3 is nodes[2].
        delete nodes[c.remove - 1];
        EXPECT_EQ(Walk(head), c.left) << "removing " << c.remove;
        for (int i = 0; i < 3; ++i)
            if (i != c.remove - 1)
                delete nodes[i];
        EXPECT_EQ(head, nullptr);
    }
    // An unlinked node touches nothing.
    NfMissionList* head = nullptr;
    // Declared after the head pointer, so it is destroyed and unlinked while that pointer still
    // exists.
    Node kept(&head, 1);
    { Node loose(nullptr, 2); }
    EXPECT_EQ(Walk(head), (std::vector<int>{1}));
}

TEST(NfMessage, ExpiresOnlyOnceItsAgePassesItsDuration)
{
    NfMissionList* head = nullptr;
    // The duration is in seconds and the age in milliseconds. At 5000 the message is still shown,
    // as its age must exceed the duration; the sixth step, to 6000, removes it.
    new NfMessage(&head, "five seconds", NFMESSAGE_HUD, 5.0f);
    for (int step = 1; step <= 5; ++step) {
        static_cast<NfMessage*>(head)->Refresh(1000);
        ASSERT_NE(head, nullptr) << "after step " << step;
    }
    EXPECT_EQ(static_cast<NfMessage*>(head)->GetTime(), 5000);
    static_cast<NfMessage*>(head)->Refresh(1000);
    EXPECT_EQ(head, nullptr);
}

TEST(NfMessage, TheHeadKnowsCountAndOldestWhateverGoes)
{
    // One step of 2000 ms ends the messages of one second and leaves those of nine. The texts are
    // made in the order a, b, c, so c is the head and a the last.
    const struct {
        const char* what;
        float durations[3]; // oldest first
        int count;
        const char* last;
        const char* newest;
    } cases[] = {
        {"the middle one expires", {9, 1, 9}, 2, "a", "c"},
        {"the oldest expires", {1, 9, 9}, 2, "b", "c"},
        {"the newest expires", {9, 9, 1}, 2, "a", "b"},
        {"two expire", {1, 9, 1}, 1, "b", "b"},
        {"none expires", {9, 9, 9}, 3, "a", "c"},
    };
    for (const auto& c : cases) {
        NfMissionList* head = nullptr;
        const char* texts[3] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i)
            new NfMessage(&head, texts[i], NFMESSAGE_HUD, c.durations[i]);
        EXPECT_EQ(static_cast<NfMessage*>(head)->GetnMessages(), 3) << c.what;
        // Refreshing the head ages the whole list. The head may itself expire here, so it is read
        // again afterwards.
        static_cast<NfMessage*>(head)->Refresh(2000);
        NfMessage* newest = static_cast<NfMessage*>(head);
        ASSERT_NE(newest, nullptr) << c.what;
        EXPECT_EQ(newest->GetnMessages(), c.count) << c.what;
        EXPECT_STREQ(newest->GetLast()->GetMessageA(), c.last) << c.what;
        EXPECT_STREQ(newest->GetMessageA(), c.newest) << c.what;
        EXPECT_EQ(newest->GetLast()->GetNext(), nullptr) << c.what;
        // Deleting the head puts the next message in its place, so the loop ends once the list is
        // empty.
        while (head)
            delete head;
    }
}

TEST(NfMessage, ANullTextShowsItself)
{
    NfMissionList* head = nullptr;
    // The null pointer is replaced by a visible text, so readers of the message get a string in
    // any case.
    NfMessage* m = new NfMessage(&head, nullptr, NFMESSAGE_HUD, 1.0f);
    EXPECT_STREQ(m->GetMessageA(), "<null>");
    delete m;
}

} // namespace
