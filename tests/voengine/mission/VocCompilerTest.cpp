/*
 * Checks the state a compiler keeps around a parse: its include paths, the chain of scripts that
 * include one another, and the error flag it reports through its database. A nested compiler takes
 * a pointer to its includer, so the includer must still exist when the chain is asked. Script
 * names in the chain compare without regard to case or slash direction.
 */
#include "ScriptTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using scripttest::Front;

TEST(VocCompiler, IncludePathsAreSearchedNewestFirst)
{
    VoDatabase db(nullptr);
    VocCompiler& c = *db.GetCompiler();
    EXPECT_EQ(c.GetIncludePaths(), std::vector<std::string>{""});
    db.AddIncludePath("user\\save\\levels");
    db.AddIncludePath("game\\missions");
    const std::vector<std::string> expected{"game\\missions", "user\\save\\levels", ""};
    EXPECT_EQ(c.GetIncludePaths(), expected);
    EXPECT_EQ(c.GetDatabase(), &db);
    EXPECT_EQ(c.GetPackages(), nullptr);
}

TEST(VocCompiler, IncludeChainKnowsEveryScriptBeingCompiled)
{
    VoDatabase db(nullptr);
    VocCompiler& top = *db.GetCompiler();
    top.Parse("#include \"a.vos\"", "Game\\Missions\\top.vos");
    VocCompiler a(&db, nullptr, &top);
    a.Parse("#include \"b.vos\"", "a.vos");
    VocCompiler b(&db, nullptr, &a);
    b.Parse("#print \"x\"", "sub/b.vos");

    // The outermost script counts as depth 1, so b, included by a, is at 3.
    EXPECT_EQ(top.GetIncludeDepth(), 1);
    EXPECT_EQ(b.GetIncludeDepth(), 3);
    EXPECT_EQ(b.GetIncluder(), &a);
    EXPECT_TRUE(b.IsInIncludeChain("A.VOS"));
    EXPECT_TRUE(b.IsInIncludeChain("game/missions/TOP.vos"));
    EXPECT_TRUE(b.IsInIncludeChain("SUB\\B.vos"));
    EXPECT_FALSE(b.IsInIncludeChain("c.vos"));
    EXPECT_FALSE(a.IsInIncludeChain("sub/b.vos")); // only the includers
    EXPECT_FALSE(b.IsInIncludeChain(nullptr));
    EXPECT_FALSE(db.IsError());
}

TEST(VocCompiler, ErrorFlagIsTheDatabases)
{
    Front f;
    f.Parse("object {");
    EXPECT_TRUE(f.database.IsError());
    // A new parse clears the flag left by the one before.
    f.Parse("object A { int a; }");
    EXPECT_FALSE(f.database.IsError());
}
