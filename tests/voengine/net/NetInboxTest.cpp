/*
 * Checks the receiving side's ordering: NetReceiveOrder judges the numbers of one peer's reliable
 * messages, and NetInbox holds packets of all peers until they may be handed out. Peers ties the
 * two together: Add marks a reliable number as held and queues the packet, and TakeAll drains the
 * inbox, looking up each peer's order by its connection id. A peer without an order counts as
 * gone.
 */
#include "voengine/net/NetInbox.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

NetPacket Packet(uint32_t type, uint32_t number, bool reliable, int32_t connection, const char* text = "")
{
    NetPacket p(type, number, reliable, connection);
    p.SetPayload(text, static_cast<uint32_t>(strlen(text)));
    return p;
}

// An inbox with its peers' orders, queued the way a transport queues.
struct Peers {
    NetInbox inbox;
    std::map<int32_t, NetReceiveOrder> orders;

    void Add(NetPacket p)
    {
        // Indexing the map creates an order for a peer that has none, so a test that needs a
        // particular first number must emplace the order before it calls Add.
        if (p.reliable)
            orders[p.connection].Hold(p.number);
        inbox.Push(std::move(p));
    }
    std::vector<std::string> TakeAll()
    {
        std::vector<std::string> got;
        NetPacket p;
        // Null tells the inbox that the peer is gone.
        auto orderOf = [this](int32_t id) -> NetReceiveOrder* {
            auto it = orders.find(id);
            return it == orders.end() ? nullptr : &it->second;
        };
        while (inbox.Take(orderOf, &p))
            got.push_back(std::to_string(p.connection) + ":" +
                          (p.payload ? reinterpret_cast<const char*>(p.payload.get()) : ""));
        return got;
    }
};

using Got = std::vector<std::string>;

} // namespace

TEST(NetReceiveOrder, ClassifiesByDistanceFromTheExpectedNumber)
{
    NetReceiveOrder order(10);
    EXPECT_EQ(order.Classify(9), NetReceiveOrder::Verdict::Duplicate);
    EXPECT_EQ(order.Classify(10), NetReceiveOrder::Verdict::Accept);
    // The window is half open: it starts at the expected number, 10, and its last member is 10 +
    // kNetReceiveWindow - 1.
    EXPECT_EQ(order.Classify(10 + kNetReceiveWindow - 1), NetReceiveOrder::Verdict::Accept);
    EXPECT_EQ(order.Classify(10 + kNetReceiveWindow), NetReceiveOrder::Verdict::Beyond);
    order.Hold(12);
    EXPECT_EQ(order.Classify(12), NetReceiveOrder::Verdict::Duplicate);
    order.Forget(12);
    EXPECT_EQ(order.Classify(12), NetReceiveOrder::Verdict::Accept);

    // Across the wrap of the 32-bit numbers.
    NetReceiveOrder late(0xfffffffeu);
    // From 0xfffffffe the number 1 is only three steps ahead, so it is accepted although it is
    // smaller as a plain integer.
    EXPECT_EQ(late.Classify(0xfffffffdu), NetReceiveOrder::Verdict::Duplicate);
    EXPECT_EQ(late.Classify(1), NetReceiveOrder::Verdict::Accept);
    late.Advance();
    late.Advance();
    EXPECT_EQ(late.Expected(), 0u);
    EXPECT_TRUE(late.IsBelow(0xffffffffu));
}

TEST(NetInbox, DeliversEachPeersReliableMessagesInOrderAndOthersAtOnce)
{
    Peers peers;
    peers.orders.emplace(1, NetReceiveOrder(0));
    peers.orders.emplace(2, NetReceiveOrder(5));
    peers.Add(Packet(100, 1, true, 1, "a1"));
    peers.Add(Packet(100, 5, true, 2, "b5"));
    peers.Add(Packet(100, 0, false, 1, "a-now"));
    peers.Add(Packet(100, 0, true, 1, "a0"));
    // a1 was queued first but must wait for number 0. b5 is what peer 2 expects, a-now needs no
    // turn, and a0 then frees a1.
    EXPECT_EQ(peers.TakeAll(), (Got{"2:b5", "1:a-now", "1:a0", "1:a1"}));
    EXPECT_EQ(peers.inbox.Size(), 0u);
}

TEST(NetInbox, TypeZeroOnlyMovesTheOrderOn)
{
    Peers peers;
    peers.orders.emplace(1, NetReceiveOrder(0));
    peers.Add(Packet(100, 1, true, 1, "one"));
    // The packet of type 0 is never handed out, but it uses up number 0, without which "one" would
    // stay queued.
    peers.Add(Packet(0, 0, true, 1));
    EXPECT_EQ(peers.TakeAll(), (Got{"1:one"}));
    EXPECT_EQ(peers.orders[1].Expected(), 2u);
}

TEST(NetInbox, DropsDuplicatesAndThePacketsOfPeersThatAreGone)
{
    Peers peers;
    peers.orders.emplace(1, NetReceiveOrder(3));
    // Pushed directly, because Add would create an order for peer 9, which would then no longer be
    // gone.
    peers.inbox.Push(Packet(100, 2, true, 1, "old"));
    peers.inbox.Push(Packet(100, 0, true, 9, "gone"));
    peers.inbox.Push(Packet(100, 0, false, 9, "gone but unreliable"));
    EXPECT_EQ(peers.TakeAll(), (Got{"9:gone but unreliable"}));
    EXPECT_EQ(peers.inbox.Size(), 0u);
}

TEST(NetInbox, ReleaseKeepsWhatIsInOrderAndDropsTheRest)
{
    Peers peers;
    NetReceiveOrder& order = peers.orders.emplace(1, NetReceiveOrder(1)).first->second;
    peers.Add(Packet(100, 3, true, 1, "three"));
    peers.Add(Packet(100, 1, true, 1, "one"));
    peers.Add(Packet(0, 2, true, 1));
    peers.Add(Packet(100, 5, true, 1, "five"));
    peers.Add(Packet(100, 0, true, 2, "other peer"));
    // The run 1, 2, 3 is complete, so the order moves on to 4; number 5 is dropped because 4 is
    // missing. The released packets can be taken without an order, still by number, although 3 was
    // queued before 1.
    peers.inbox.Release(1, order);
    EXPECT_EQ(order.Expected(), 4u);
    EXPECT_TRUE(peers.inbox.Holds(1));
    // Ends the life of what the reference order points to, so it must not be used below.
    peers.orders.erase(1); // the peer is gone now
    peers.orders.emplace(2, NetReceiveOrder(0));
    EXPECT_EQ(peers.TakeAll(), (Got{"1:one", "1:three", "2:other peer"}));
    EXPECT_FALSE(peers.inbox.Holds(1));
}
