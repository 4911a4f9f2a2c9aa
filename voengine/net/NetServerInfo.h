#pragma once
#include <cstddef>
#include <cstdint>

// The server description a server answers to discovery queries: 157 bytes
// on the wire, little-endian, fields back to back. Its texts are
// NUL-terminated within their 32 bytes.
struct NetServerInfo {
    static constexpr uint32_t kVersion = 101;
    static constexpr size_t kSize = 157;
    static constexpr size_t kTextSize = 32;
    static constexpr size_t kAddressOffset = 20; // where the address text lies on the wire

    uint32_t version = kVersion;
    uint8_t guid[16] = {};
    char address[kTextSize] = {};  // the receiving client writes the sender's address here
    char gameName[kTextSize] = {};
    char missionName[kTextSize] = {};
    char levelName[kTextSize] = {};
    int32_t players = 0;
    int32_t maxPlayers = 0;
    uint8_t allowConnections = 0;

    void Write(uint8_t out[kSize]) const;
    // False (and nothing changed) when fewer than kSize bytes are given.
    // Every text comes out terminated, whatever the bytes held.
    bool Read(const uint8_t* bytes, size_t size);
    // Copies a description, each text cut to 31 characters.
    void CopyFrom(const NetServerInfo& other);
    // Forces the terminator into the last byte of each text of a record on
    // the wire.
    static void TerminateTexts(uint8_t record[kSize]);
};
