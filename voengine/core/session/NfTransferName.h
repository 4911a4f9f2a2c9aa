#pragma once
#include <string>

// The names a file transfer may carry, on either side: a relative path with
// '\' or '/' between folders, that fits the request record and cannot lead
// out of the folder it is taken in.
class NfTransferName {
public:
    // Longest name: the request record's 131-byte field holds its NUL too.
    static constexpr unsigned kMaxName = 130;

    // True for a name that is not empty, fits kMaxName, holds no ".." and no
    // ':', begins with no '\' or '/', ends with neither, and holds no
    // control character.
    static bool IsSafe(const char* name);
    // A program module (".type", ".mode", ".so", ".dll", ".exe"): never
    // taken from a peer.
    static bool IsModule(const char* name);

    // The cache folder all of a client's downloads go to, and the folder of
    // the cache a host keeps what peers upload in (out of the way of the
    // files the game itself reads).
    static constexpr const char* kCacheFolder = "cache\\";
    static constexpr const char* kUploadFolder = "cache\\upload\\";
    static std::string InCache(const char* name) { return std::string(kCacheFolder) + name; }
    static std::string InUploads(const char* name) { return std::string(kUploadFolder) + name; }
};
