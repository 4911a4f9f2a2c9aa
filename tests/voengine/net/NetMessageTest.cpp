/*
 * Pins down who owns the bytes behind a NetMessage. A buffer handed to Adopt is freed by the
 * message, while a pointer stored straight into data stays the caller's. A copy borrows the buffer
 * and a move passes it on. Much of this has no assertion and shows up as a sanitizer report, so
 * run these tests with one.
 */
#include "voengine/net/NetMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

// The array is the caller's until Adopt takes it. The terminator is copied too: "abc" fills 4
// bytes, though the tests adopt it with length 3.
uint8_t* Received(const char* text)
{
    const size_t n = strlen(text);
    uint8_t* b = new uint8_t[n + 1];
    memcpy(b, text, n + 1);
    return b;
}

} // namespace

TEST(NetMessage, StartsEmpty)
{
    NetMessage m;
    EXPECT_EQ(m.type, 0u);
    EXPECT_EQ(m.length, 0u);
    EXPECT_EQ(m.data, nullptr);
    EXPECT_EQ(m.connection, 0);
}

TEST(NetMessage, ClearFreesReceivedDataAndEmptiesTheRecord)
{
    NetMessage m;
    m.type = 7;
    m.connection = 3;
    m.Adopt(Received("abc"), 3);
    ASSERT_NE(m.data, nullptr);
    m.Clear();
    EXPECT_EQ(m.type, 0u);
    EXPECT_EQ(m.length, 0u);
    EXPECT_EQ(m.data, nullptr);
    EXPECT_EQ(m.connection, 0);
    m.Clear(); // twice is harmless
}

TEST(NetMessage, NeverFreesABufferOfTheSenders)
{
    uint8_t own[4] = {1, 2, 3, 4};
    {
        NetMessage m;
        m.data = own;
        m.length = 4;
        m.Clear();
        m.data = own;
    } // the sanitizer reports a free of a stack buffer
    NetMessage m;
    m.Adopt(Received("mine"), 4);
    m.data = own; // pointed elsewhere: the received buffer is still freed once
    m.Clear();
    EXPECT_EQ(own[0], 1);
}

TEST(NetMessage, ACopyBorrowsAndAMoveHandsOver)
{
    NetMessage original;
    original.type = 9;
    original.connection = 4;
    original.reliable = 1;
    original.Adopt(Received("data"), 4);

    NetMessage copy = original;
    EXPECT_EQ(copy.data, original.data);
    EXPECT_EQ(copy.type, 9u);
    EXPECT_EQ(copy.connection, 4);
    EXPECT_EQ(copy.reliable, 1);
    copy.Clear(); // the copy frees nothing
    EXPECT_EQ(memcmp(original.data, "data", 4), 0);

    NetMessage taken = std::move(original);
    EXPECT_EQ(original.data, nullptr);
    EXPECT_EQ(memcmp(taken.data, "data", 4), 0);
    NetMessage assigned;
    // assigned already owns "old", so the move assignment has to free that buffer as it takes the
    // new one.
    assigned.Adopt(Received("old"), 3);
    assigned = std::move(taken);
    EXPECT_EQ(memcmp(assigned.data, "data", 4), 0);
} // the sanitizer reports any leak or double free
