/*
 * Checks the conversions between host names, dotted text and 32-bit IPv4 addresses, in which the
 * first dotted part is the top byte.
 */
#include "platform/net/HostLookup.h"

#include <gtest/gtest.h>

TEST(HostLookup, ResolvesLocalhostAndDottedAddresses)
{
    uint32_t host = 0;
    ASSERT_TRUE(pl::LookupHost("localhost", &host));
    EXPECT_EQ(host >> 24, 127u);
    ASSERT_TRUE(pl::LookupHost("192.0.2.77", &host));
    EXPECT_EQ(host, 0xc000024du);
    EXPECT_FALSE(pl::LookupHost("", &host));
    EXPECT_FALSE(pl::LookupHost(nullptr, &host));
}

TEST(HostLookup, ParsesDottedAddressesWithoutTheNameService)
{
    struct Case {
        const char* text;
        bool ok;
        uint32_t host;
    };
    // In the short form 127.1 the last part fills the remaining 24 bits, which gives 0x7f000001
    // again. A part of 256 does not fit its byte, and a name is refused here though LookupHost
    // takes it.
    const Case cases[] = {
        {"127.0.0.1", true, 0x7f000001}, {"127.1", true, 0x7f000001},   {"10.0.0.255", true, 0x0a0000ff},
        {"255.255.255.255", true, 0xffffffff}, {"localhost", false, 0}, {"1.2.3.256", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t host = 0;
        EXPECT_EQ(pl::ParseDotted(c.text, &host), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
        }
    }
}

TEST(HostLookup, WritesDottedText)
{
    EXPECT_EQ(pl::DottedText(0x7f000001), "127.0.0.1");
    EXPECT_EQ(pl::DottedText(0xffffffff), "255.255.255.255");
    EXPECT_EQ(pl::DottedText(0), "0.0.0.0");
}

TEST(HostLookup, NamesTheLoopbackAddress)
{
    std::string name;
    ASSERT_TRUE(pl::LookupName(0x7f000001, &name));
    // The name differs between machines, so no particular text is expected.
    EXPECT_FALSE(name.empty());
}
