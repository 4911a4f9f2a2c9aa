/*
 * Pins the byte layout of the 157-byte server description and the limits of its texts. Sample
 * fills one record, which the tests write to a raw buffer, read back or copy, so Write and Read
 * are each checked against plain bytes. A text field takes 32 bytes: up to 31 characters and a
 * terminator.
 */
#include "voengine/net/NetServerInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

NetServerInfo Sample()
{
    NetServerInfo info;
    // i * 17 runs from 0 to 255 at i = 15, so the 16 bytes all differ and a shifted one is
    // noticed.
    for (int i = 0; i < 16; ++i)
        info.guid[i] = static_cast<uint8_t>(i * 17);
    strcpy(info.address, "10.0.0.9");
    strcpy(info.gameName, "Attic Aces");
    strcpy(info.missionName, "(Unknown)");
    strcpy(info.levelName, "df_1");
    info.players = -2;
    info.maxPlayers = 0x01020304;
    info.allowConnections = 1;
    return info;
}

} // namespace

TEST(NetServerInfo, IsWrittenFieldByFieldLittleEndianIn157Bytes)
{
    // The extra byte keeps its 0xee unless Write runs past the record.
    uint8_t b[NetServerInfo::kSize + 1];
    memset(b, 0xee, sizeof b);
    Sample().Write(b);
    EXPECT_EQ(b[0], 101);
    EXPECT_EQ(b[1] | b[2] | b[3], 0);
    EXPECT_EQ(b[4 + 1], 17);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 20), "10.0.0.9");
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 52), "Attic Aces");
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 84), "(Unknown)");
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 116), "df_1");
    // -2 is 0xfffffffe in two's complement, low byte first.
    const uint8_t players[4] = {0xfe, 0xff, 0xff, 0xff};
    const uint8_t maxPlayers[4] = {4, 3, 2, 1};
    EXPECT_EQ(memcmp(b + 148, players, 4), 0);
    EXPECT_EQ(memcmp(b + 152, maxPlayers, 4), 0);
    EXPECT_EQ(b[156], 1);
    EXPECT_EQ(b[157], 0xee); // nothing past the record
}

TEST(NetServerInfo, ReadsBackWhatWasWritten)
{
    uint8_t b[NetServerInfo::kSize];
    const NetServerInfo sent = Sample();
    sent.Write(b);
    NetServerInfo got;
    ASSERT_TRUE(got.Read(b, sizeof b));
    EXPECT_EQ(got.version, 101u);
    EXPECT_EQ(memcmp(got.guid, sent.guid, 16), 0);
    EXPECT_STREQ(got.address, sent.address);
    EXPECT_STREQ(got.gameName, sent.gameName);
    EXPECT_STREQ(got.missionName, sent.missionName);
    EXPECT_STREQ(got.levelName, sent.levelName);
    EXPECT_EQ(got.players, -2);
    EXPECT_EQ(got.maxPlayers, 0x01020304);
    EXPECT_EQ(got.allowConnections, 1);
}

TEST(NetServerInfo, AShortRecordIsRefusedAndChangesNothing)
{
    uint8_t b[NetServerInfo::kSize];
    Sample().Write(b);
    NetServerInfo got;
    strcpy(got.gameName, "before");
    EXPECT_FALSE(got.Read(b, NetServerInfo::kSize - 1));
    EXPECT_FALSE(got.Read(nullptr, NetServerInfo::kSize));
    EXPECT_STREQ(got.gameName, "before");
}

TEST(NetServerInfo, TextsAlwaysEndWithinTheirField)
{
    uint8_t b[NetServerInfo::kSize];
    // No byte here is zero, so Read has to end the texts itself: 32 times 'x' comes out as 31.
    memset(b, 'x', sizeof b);
    NetServerInfo got;
    ASSERT_TRUE(got.Read(b, sizeof b));
    for (const char* text : {got.address, got.gameName, got.missionName, got.levelName})
        EXPECT_EQ(std::string(text), std::string(31, 'x'));

    // Works in place on the raw record and zeroes the last byte of a text field, for the first one
    // 20 + 31 = 51. Byte 148, where the players start, must stay as it was.
    NetServerInfo::TerminateTexts(b);
    for (size_t at : {20u, 52u, 84u, 116u}) {
        EXPECT_EQ(b[at + 31], 0) << at;
        EXPECT_EQ(b[at + 30], 'x') << at;
    }
    EXPECT_EQ(b[148], 'x');
}

TEST(NetServerInfo, ACopyCutsEachTextTo31Characters)
{
    NetServerInfo source = Sample();
    memset(source.levelName, 'L', sizeof source.levelName); // no terminator at all
    NetServerInfo copy;
    copy.CopyFrom(source);
    EXPECT_EQ(std::string(copy.levelName), std::string(31, 'L'));
    EXPECT_STREQ(copy.gameName, "Attic Aces");
    EXPECT_EQ(copy.maxPlayers, source.maxPlayers);
    EXPECT_EQ(memcmp(copy.guid, source.guid, 16), 0);
    // Copying a record onto itself must not damage its texts.
    copy.CopyFrom(copy);
    EXPECT_STREQ(copy.gameName, "Attic Aces");
}
