#pragma once
#include "LogCapture.h"
#include "kivpack/KpFile.h"
#include "kivpack/KpPackage.h"
#include "kivpack/KpWriter.h"
#include "platform/ScratchDir.h"
#include "platform/sys/Log.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// The content the package tests pack: nested folders, names over 15
// characters whose hashes collide, text, binary, repetitive and empty files.
inline std::map<std::string, std::string> SampleTree()
{
    std::string binary;
    uint32_t x = 12345;
    for (int i = 0; i < 5000; ++i) {
        x = x * 1103515245u + 12345u;
        binary += static_cast<char>(x >> 24);
    }
    std::string repetitive;
    for (int i = 0; i < 300; ++i)
        repetitive += std::string(37, static_cast<char>('a' + i % 7)) + "tail";
    return {
        {"readme.txt", "first line\nsecond line\r\nthird line without end"},
        {"Game/Types/aircraft.type", binary},
        {"Game/Types/a_long_file_name_over_fifteen.dat", "alpha"},
        {"Game/Types/b_long_file_name_over_fifteen.dat", "beta"},
        {"Game/Layout/main.txt", repetitive},
        {"Game/empty.bin", ""},
        {"Graphics/Fonts/System8.fnt", std::string(4096, '\0') + "end"},
    };
}

// Backslashes, and every letter's case flipped: how the game spells names.
inline std::string GameName(const std::string& path)
{
    std::string out = path;
    for (char& c : out) {
        if (c == '/')
            c = '\\';
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return out;
}

inline bool Pack(const char* archive, const std::map<std::string, std::string>& files,
                 KpEncoding encoding)
{
    KpWriter writer;
    for (const auto& f : files)
        if (!writer.AddFile(f.first.c_str(), f.second.data(), f.second.size(), encoding))
            return false;
    return writer.Write(archive);
}

inline std::string ReadAll(KpFile& file)
{
    std::string out;
    char chunk[1000];
    unsigned n;
    while ((n = file.Read(chunk, 1, sizeof chunk)) > 0)
        out.append(chunk, n);
    return out;
}


// Deletes a chain at the end of a test, the way the final shut-down does.
inline void DeleteChain(KpPackage* head)
{
    while (head) {
        KpPackage* next = head->Destroy();
        head = next;
    }
}
