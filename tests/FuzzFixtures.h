#pragma once
// The regression fixtures the fuzz targets found for one reader: every file
// of a folder next to the reader's tests, in name order. A folder that is
// missing or empty fails the test (the fixtures belong to the sources).
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <string>
#include <vector>

inline std::vector<std::string> FuzzFixtures(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                files.push_back(folder + "/" + e->d_name);
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    EXPECT_FALSE(files.empty()) << "no fuzz fixtures in " << folder;
    return files;
}
