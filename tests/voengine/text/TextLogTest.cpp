/*
 * Checks a log that gathers messages in one growing text, returns the length of what it added and
 * carries an error flag beside the text, and a log that also names its source.
 */
#include "voengine/text/GrammarLog.h"
#include "voengine/text/TextLog.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextLog, AppendsMessagesAndReportsTheirLength)
{
    TextLog log;
    EXPECT_STREQ(log.GetText(), "");
    EXPECT_EQ(log.Printf("%s", ""), 0);
    EXPECT_EQ(log.GetCapacity(), 0u);
    // The bracket part is padded to "[  7]", so with the space, "x" and the newline the count is
    // 8; "more" then brings the length to 12.
    EXPECT_EQ(log.Printf("[%3d] %s\n", 7, "x"), 8);
    EXPECT_EQ(log.Printf("more"), 4);
    EXPECT_STREQ(log.GetText(), "[  7] x\nmore");
    EXPECT_EQ(log.GetLength(), 12u);
    EXPECT_FALSE(log.IsError());
    log.SetError();
    EXPECT_TRUE(log.IsError());
    log.Clear();
    EXPECT_FALSE(log.IsError());
    EXPECT_STREQ(log.GetText(), "");
    EXPECT_EQ(log.GetLength(), 0u);
    EXPECT_EQ(log.GetCapacity(), 0u);
}

TEST(TextLog, GrowsByTwiceTheMessageWhenFull)
{
    TextLog log;
    const std::string ten(10, 'a');
    log.Printf("%s", ten.c_str());
    EXPECT_EQ(log.GetCapacity(), 20u);
    log.Printf("%s", ten.c_str());
    EXPECT_EQ(log.GetCapacity(), 20u);
    // The second message filled the capacity of 20 exactly; the third does not fit, so twice its
    // length is added: 20 + 2 * 10 = 40.
    log.Printf("%s", ten.c_str());
    EXPECT_EQ(log.GetCapacity(), 40u);
    EXPECT_EQ(log.GetLength(), 30u);
}

TEST(TextLog, LongMessageIsCutButAppendKeepsEverything)
{
    TextLog log;
    const std::string big(5000, 'x');
    EXPECT_EQ(log.Printf("%s", big.c_str()), 1023);
    EXPECT_EQ(log.GetLength(), 1023u);
    EXPECT_EQ(log.Append(big.c_str()), 5000u);
    EXPECT_EQ(log.GetLength(), 6023u);
    EXPECT_EQ(log.Append(nullptr), 0u);
}

TEST(TextLog, GrammarLogNamesItsSource)
{
    GrammarLog log;
    EXPECT_STREQ(log.GetSourceName(), "");
    log.SetSourceName("x.vos");
    EXPECT_STREQ(log.GetSourceName(), "x.vos");
    log.SetSourceName(nullptr);
    EXPECT_STREQ(log.GetSourceName(), "");
}
