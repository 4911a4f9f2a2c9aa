// The compiler's listing: every message of the code generator and of the
// directives, with its line, and what stays in the database after an error.
#include "ScriptRig.h"

#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VocCompiler.h"

#include <gtest/gtest.h>

#include <string>

using scripttest::Rig;

namespace {

// Shared by the generator and directive tables; the loops add the fixed lines around the messages.
struct VocListingListingCase {
    const char* script;
    // The messages after the name line.
    const char* messages;
};

// Closes the listing when generation of object T fails, so in the generator table the failing
// object is called T in every row.
const char* const kInvalidT = "x.vos : Warning: Object T is probably invalid.\n";

TEST(VocListing, EveryGeneratorMessageNamesItsLine)
{
    // Names must be known before use: F may call E, declared earlier, but neither itself nor a
    // later event, and inherit needs an object already compiled. Variables in an inner block share
    // the names of the whole event, so a second b inside while clashes. An error among the
    // arguments also removes the event type. The line is 0 for continue because its node keeps no
    // token. Of the two timers W passes, as a string converts to float and coord3d does not.
    const VocListingListingCase cases[] = {
        {"object T {\n event E {\n x = 1; } }", "x.vos(3) : Error: x is not declared.\n"},
        {"object T { event E {\n\n PrintI(y); } }", "x.vos(3) : Error: y is not declared.\n"},
        {"object T { int a; event E { PrintI(a.x); } }", "x.vos(1) : Error: x is not a member of a.\n"},
        {"object T { coord3d c; event E { PrintF(c.yellow); } }",
         "x.vos(1) : Error: yellow is not a member of c.\n"},
        {"object T { string s; event E { Print(s.x); } }", "x.vos(1) : Error: x is not a member of s.\n"},
        {"object T { event E {\n Foo(); } }", "x.vos(2) : Error: Function Foo is not declared.\n"},
        {"object T { event E { Add(1); } }", "x.vos(1) : Error: Too few arguments for the Add function call.\n"},
        {"object T { event E { Add(1, 2, 3); } }",
         "x.vos(1) : Error: Too many arguments for the Add function call.\n"},
        {"object T { event E { Odd(); } }", "x.vos(1) : Error: Odd function return an unknown type.\n"},
        {"object T { event E { PrintI(Noop()); } }", "x.vos(1) : Error: Noop function doesn't return a value.\n"},
        {"object T { event E { string s =\n coord3d(1, 2, 3); } }",
         "x.vos(2) : Error: Invalid casting: coord3d to string.\n"},
        {"object T { event E { trigger t = 1; } }", "x.vos(1) : Error: Invalid casting: integer to trigger.\n"},
        {"object T { event E { PrintF(Trig(1)); } }", "x.vos(1) : Error: Invalid casting: trigger to float.\n"},
        {"object T { event E { PrintI(-\"a\"); } }",
         "x.vos(1) Error: Neg operator only valid for coord3d, integer and float.\n"},
        {"object T { event E { PrintI(\"a\" < \"b\"); } }",
         "x.vos(1) : Error: This compare operator can't be used with strings.\n"},
        {"object T { coord3d c; event E { PrintI(c == c); } }", "x.vos(1) : Error: Illegal compare operation.\n"},
        {"object T { int a;\n inherit B; }", "x.vos(2) : Error: Inheritances must be declared first in an object.\n"},
        {"object T { inherit Later; } object Later { int a; }",
         "x.vos(1) : Error: Inherited object 'Later' undeclared.\n"},
        {"object T { int a =\n 1; }", "x.vos(2) : Error: Illegal operation.\n"},
        {"object T { event E(int a; float a;) { Noop(); } }",
         "x.vos(1) : Error: Event argument a already declared.\nx.vos : Event type E removed.\n"},
        {"object T { event E(int a = 2;) { Noop(); } }",
         "x.vos(1) : Error: Illegal operation.\nx.vos : Event type E removed.\n"},
        {"object T { event E(int a;) { float a; } }", "x.vos(1) : Error: Event variable a already declared.\n"},
        {"object T { event E { int b; while (1) { int b; } } }",
         "x.vos(1) : Error: Event variable b already declared.\n"},
        {"object T { int a; float a; }", "x.vos(1) : Error: Object variable a already declared.\n"},
        {"object B { int a; } object T { inherit B; string a; }",
         "x.vos(1) : Error: Object variable a already declared.\n"},
        {"object T { event E { continue; } }", "x.vos(0) : Error: Illegal use of 'continue'.\n"},
        {"object T { event E { solitare {\n solitare Noop(); } } }",
         "x.vos(2) : Error: Solitare not allowed inside solitare block.\n"},
        {"object T { int Go; action Go(1) { Noop(); } }", "x.vos(1) : Error: Action Go already declared.\n"},
        {"object B { int Go; } object T { inherit B; action Go(1) { Noop(); } }",
         "x.vos(1) : Error: Action Go already declared.\n"},
        {"object T { event E { Noop(); } event F { E(); F(); } }",
         "x.vos(1) : Error: Function F is not declared.\n"},
        {"object T { event F { G(); } event G { Noop(); } }", "x.vos(1) : Error: Function G is not declared.\n"},
        {"object T { inherit T; }", "x.vos(1) : Error: Object 'T' can't inherit itself.\n"},
        {"object T { action A(coord3d(1, 2, 3)) { Noop(); } }",
         "x.vos(1) : Error: Invalid casting: coord3d to integer.\n"},
        {"object T { timer W(\"later\" << 1) { Noop(); } int x; timer V(coord3d(1, 1, 1)) { Noop(); } }",
         "x.vos(1) : Error: Invalid casting: coord3d to float.\n"},
    };
    for (const VocListingListingCase& c : cases) {
        Rig rig;
        // Registers a function whose return type is not one a script can use, for the row that
        // calls Odd. It must be there before Compile, and again for each row because each Rig
        // brings its own database.
        rig.db.NewFunctionType("Odd", 200, &rig.recorder)->SetReturnType(VOTYPE_UNTYPED);
        EXPECT_FALSE(rig.Compile(c.script)) << c.script;
        // The whole listing is compared, so an extra message fails as surely as a missing one.
        EXPECT_EQ(rig.listing, std::string("x.vos\n") + c.messages + kInvalidT) << c.script;
    }
}

TEST(VocListing, DirectivesPrintOrFail)
{
    const VocListingListingCase cases[] = {
        {"#print \"Hello\"", "x.vos(1) : Hello\n"},
        {"\n\n\n\n\n\n\n\n\n\n\n#print \"Hello\"\nobject T { #print \"inside\" int a; }",
         "x.vos(12) : Hello\nx.vos(13) : inside\n"},
        {"// only a comment\n#dump\n#dump \"x.txt\"", ""},
        {"#include", "x.vos(1) : Error: Include preprocessor missing argument.\n"},
        {"\n#include \"nope.vos\"", "x.vos(2) : Error: Couldn't read included file 'nope.vos'.\n"},
        {"#include \"../outside.vos\"", "x.vos(1) : Error: Couldn't read included file '../outside.vos'.\n"},
        {"#include \"x.vos\"", "x.vos(1) : Error: Included file 'x.vos' includes itself.\n"},
        {"#include \"@none\"", "x.vos(1) : Error: Couldn't read included file ''.\n"},
        {"#foo", "x.vos(1) : Error: Unknown preprocessor.\n"},
        {"#Print \"x\"", "x.vos(1) : Error: Unknown preprocessor.\n"},
        {"#print", "x.vos(1) : Error: Unknown preprocessor.\n"},
        {"object T { #print }", "x.vos(1) : Error: Unknown preprocessor.\nx.vos : Warning: Object T is probably "
                                "invalid.\n"},
        {"object T { int a; #dump \"d.txt\" event E { a = 1; } }",
         "x.vos : Warning: Failed to open dumpfile \"d.txt\".\n"},
    };
    for (const VocListingListingCase& c : cases) {
        Rig rig;
        // The result is not checked, as some rows compile and others fail.
        rig.Compile(c.script);
        EXPECT_EQ(rig.listing, std::string("x.vos\n") + c.messages) << c.script;
    }
}

TEST(VocListing, ConversionErrorsWithoutALineShowAQuestionMark)
{
    Rig rig;
    // Gives the compiler a listing to add to: the error from Cast below lands after the name line
    // and the printed x.
    rig.Compile("#print \"x\"");
    VocCompiler& compiler = *rig.db.GetCompiler();
    EXPECT_FALSE(compiler.Cast(VOTYPE_COORD3D, VOTYPE_INTEGER, 0));
    EXPECT_TRUE(compiler.IsError());
    EXPECT_EQ(std::string(compiler.GetText()),
              "x.vos\nx.vos(1) : x\nx.vos(?) : Error: Invalid casting: coord3d to integer.\n");
    // A value that matches no known type still has to give a printable name.
    EXPECT_STREQ(VocCompiler::GetTypeName(static_cast<eTypes>(9)), "unknown");
}

// A script that fails to parse does not reach the code generator, so there is no warning about
// object T.
TEST(VocListing, ParseErrorsAbortWithThreeLines)
{
    Rig rig;
    EXPECT_FALSE(rig.Compile("object T { event E { x = ; } }"));
    EXPECT_EQ(rig.listing, "x.vos\nx.vos(1) : Parse error.\nx.vos : Aborting...\n");
    EXPECT_EQ(rig.db.GetObjectByName("T"), nullptr); // nothing compiled
}

TEST(VocListing, WhatCameBeforeAnErrorStaysInTheDatabase)
{
    Rig rig;
    // Compilation goes in source order and stops at the first error without undoing what is done:
    // A is complete, B already holds Fine, and Never and the whole of C are not reached.
    EXPECT_FALSE(rig.Compile("object A { int a; event Good { a = 1; } }\n"
                             "object B { int b; event Fine { b = 2; } event Bad { c = 3; } event Never { b = 4; } }\n"
                             "object C { int c; }"));
    EXPECT_EQ(rig.listing, "x.vos\nx.vos(2) : Error: c is not declared.\nx.vos : Warning: Object B is probably "
                           "invalid.\n");
    const VoObject* a = rig.db.GetObjectByName("A");
    const VoObject* b = rig.db.GetObjectByName("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->FindEvent("Good", nullptr), nullptr);
    EXPECT_NE(b->FindEvent("Fine", nullptr), nullptr);
    EXPECT_EQ(b->FindEvent("Bad", nullptr), nullptr); // destroyed at the error
    EXPECT_EQ(b->FindEvent("Never", nullptr), nullptr);
    EXPECT_NE(rig.db.GetEventTypeByName("Bad"), nullptr); // its declaration stays
    EXPECT_EQ(rig.db.GetObjectByName("C"), nullptr);
    EXPECT_EQ(b->GetVariableIndex("b"), 0);

    // The next compilation starts afresh and its objects win the lookups.
    EXPECT_TRUE(rig.Compile("object B { int other; int b; event Bad { b = 3; } }"));
    EXPECT_EQ(rig.listing, "x.vos\n");
    // In the new B, other takes index 0 and b index 1. The old B had b at 0, so 1 shows which
    // object the lookup found.
    EXPECT_EQ(rig.db.GetObjectByName("B")->GetVariableIndex("b"), 1);
}

TEST(VocListing, ScriptsOfOnlyDirectivesAndCommentsMakeNothing)
{
    Rig rig;
    // The directives leave no object behind, and the compilation still counts as successful.
    EXPECT_TRUE(rig.Compile("/* a */ #print \"p\" // b\n#dump\n"));
    EXPECT_EQ(rig.db.GetObjectByName(nullptr), nullptr);
    // No tokens at all is a success too, as the parser returns null without setting the error.
    EXPECT_TRUE(rig.Compile("// nothing\n"));
    // Only the second compilation is listed; the text p of the first is gone.
    EXPECT_EQ(rig.listing, "x.vos\nx.vos : Nothing to do.\n");
}

} // namespace
