/*
 * Pins down the value layer the script compiler works with: type numbers and their names, the
 * conversions between types, the 32-bit cell that holds a value, and the counted string object.
 * The tests share no state, so they can run in any order. The type numbers tie them together: they
 * index the conversion table and serve as the operand of a trigger conversion.
 */
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoConversion.h"
#include "voengine/mission/script/VoOpcode.h"
#include "voengine/mission/script/VoSharedString.h"
#include "voengine/mission/script/VoTypes.h"
#include "voengine/mission/script/VocCompiler.h"
#include "voengine/mission/script/VocToken.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(VoTypes, NamesCellsAndKeywords)
{
    EXPECT_STREQ(VoTypeName(VOTYPE_INTEGER), "integer");
    EXPECT_STREQ(VoTypeName(VOTYPE_FLOAT), "float");
    EXPECT_STREQ(VoTypeName(VOTYPE_STRING), "string");
    EXPECT_STREQ(VoTypeName(VOTYPE_COORD3D), "coord3d");
    EXPECT_STREQ(VoTypeName(VOTYPE_TRIGGER), "trigger");
    // Numbers without a name, even negative ones, must still give a text. Type 1 is among them,
    // although it takes one cell like the named types below.
    for (int other : {0, 1, 7, -1, 1000})
        EXPECT_STREQ(VoTypeName(other), "unknown") << other;
    EXPECT_STREQ(VocCompiler::GetTypeName(VOTYPE_COORD3D), "coord3d");

    EXPECT_EQ(VoTypeCells(VOTYPE_COORD3D), 3);
    for (int t : {1, 2, 3, 4, 6})
        EXPECT_EQ(VoTypeCells(t), 1) << t;

    EXPECT_EQ(VoTypeOfKeyword(VOC_TYPE_STRING), VOTYPE_STRING);
    EXPECT_EQ(VoTypeOfKeyword(VOC_TYPE_INT), VOTYPE_INTEGER);
    EXPECT_EQ(VoTypeOfKeyword(VOC_TYPE_FLOAT), VOTYPE_FLOAT);
    EXPECT_EQ(VoTypeOfKeyword(VOC_TYPE_COORD3D), VOTYPE_COORD3D);
    EXPECT_EQ(VoTypeOfKeyword(VOC_TYPE_TRIGGER), VOTYPE_TRIGGER);
    EXPECT_EQ(VoTypeOfKeyword(VOC_IDENTIFIER), VOTYPE_NONE);
}

TEST(VoConversion, OnlyTheListedConversionsExist)
{
    // Rows from, columns to: 0..6; -1 no conversion, 0 nothing to do,
    // otherwise the opcode.
    const int table[7][7] = {
        /* 0 */ {0, -1, -1, -1, -1, -1, -1},
        /* 1 */ {-1, 0, -1, -1, -1, -1, -1},
        /* int */ {-1, -1, 0, VOP_ITOF, VOP_ITOA, VOP_ITOC3D, -1},
        /* float */ {-1, -1, VOP_FTOI, 0, VOP_FTOA, VOP_FTOC3D, -1},
        /* string */ {-1, -1, VOP_ATOI, VOP_ATOF, 0, -1, -1},
        /* coord3d */ {-1, -1, -1, -1, -1, 0, -1},
        /* trigger */ {-1, -1, VOP_UDTOI, -1, -1, -1, 0},
    };
    // Pairs that must be refused are checked too, so a conversion added by accident fails here.
    // String to integer (4 to 2) expects VOP_ATOI in one word, while coord3d to integer (5 to 2)
    // expects a refusal.
    for (int from = 0; from < 7; ++from) {
        for (int to = 0; to < 7; ++to) {
            const VoConversion c = VoGetConversion(from, to);
            const int expected = table[from][to];
            EXPECT_EQ(c.valid, expected >= 0) << from << " to " << to;
            if (expected == 0) {
                EXPECT_EQ(c.words, 0) << from << " to " << to;
            } else if (expected > 0) {
                EXPECT_EQ(c.opcode, expected) << from << " to " << to;
                // The trigger conversion takes two words because its opcode is followed by the
                // source type.
                EXPECT_EQ(c.words, expected == VOP_UDTOI ? 2 : 1) << from << " to " << to;
            }
        }
    }
    EXPECT_EQ(VoGetConversion(VOTYPE_TRIGGER, VOTYPE_INTEGER).operand, VOTYPE_TRIGGER);
    EXPECT_FALSE(VoGetConversion(9, VOTYPE_INTEGER).valid);
    // Equal types are valid even outside the 0 to 6 range, as 9 to 9 shows.
    EXPECT_TRUE(VoGetConversion(9, 9).valid);
}

TEST(VoCell, HoldsIntegersFloatsAndHandlesInThirtyTwoBits)
{
    static_assert(sizeof(VoCell) == 4, "cells are 32-bit");
    VoCell c{};
    EXPECT_EQ(c.Int(), 0);
    EXPECT_EQ(c.Float(), 0.0f);
    EXPECT_EQ(c.Handle(), 0u);
    c.SetInt(-7);
    EXPECT_EQ(c.Int(), -7);
    // In two's complement -7 is 2^32 - 7, which is 0xfffffff9.
    EXPECT_EQ(c.Bits(), 0xfffffff9u);
    c.SetFloat(0.25f);
    // SetFloat keeps the bit pattern and converts nothing: 0.25f is 0x3e800000, or 1048576000, the
    // number the bytecode listings print for 0.25.
    EXPECT_EQ(c.Bits(), 1048576000u);
    EXPECT_EQ(c.Float(), 0.25f);
    c.SetHandle(0x12345678u);
    EXPECT_EQ(c.Handle(), 0x12345678u);
    EXPECT_EQ(c.Int(), 0x12345678);
}

TEST(VoSharedString, CountsReferencesAndKeepsItsText)
{
    char text[] = "hello";
    VoSharedString* s = VoSharedString::Create(text);
    ASSERT_NE(s, nullptr);
    // Changing the source after Create shows that the string holds its own copy.
    text[0] = 'j';
    EXPECT_STREQ(s->GetText(), "hello");
    EXPECT_TRUE(s->HasText());
    EXPECT_EQ(s->GetReferences(), 1);
    s->Retain();
    EXPECT_EQ(s->GetReferences(), 2);
    s->Release();
    EXPECT_EQ(s->GetReferences(), 1);
    s->Release(); // the sanitizers see it go

    // A null source still yields an object that has to be released; HasText tells it from one with
    // text.
    VoSharedString* none = VoSharedString::Create(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->HasText());
    EXPECT_STREQ(none->GetText(), "");
    none->Release();
}
