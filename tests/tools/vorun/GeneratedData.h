#pragma once
// The generated data every vorun run of these tests starts from.
#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

// Links the generated packages, fonts and language table into the data
// root and lists both packages; the caller adds the modules its run needs.
inline void LinkGeneratedData(const TempFolder& root)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Graphics", "english.loc"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
    }
    ASSERT_TRUE(toolrun::WriteFile(root.File("Packlist.ini"), "demo.kp\nfrontend.kp\n"));
}
