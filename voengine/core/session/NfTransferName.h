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
    // A folder named as data files name theirs ("Graphics\Models\x\"):
    // a safe name that may end in one '\' or '/'.
    static bool IsSafeFolder(const char* name);
    // A program module (".type", ".mode", ".so", ".dll", ".exe", also with
    // trailing spaces or points): never taken from a peer nor given to one.
    static bool IsModule(const char* name);
    // What a host gives its peers: a safe name of game data, that is a
    // package at the top of the data root or a file of a data folder (game,
    // graphics, effects, sound, sounds, music, video) or of the stickers
    // and levels in "user\save"; never a module, a setting, a log or any
    // other file of the user's.
    static bool IsServed(const char* name);

    // The cache folder all of a client's downloads go to, and the folder of
    // the cache a host keeps what peers upload in (out of the way of the
    // files the game itself reads).
    static constexpr const char* kCacheFolder = "cache\\";
    static constexpr const char* kUploadFolder = "cache\\upload\\";
    static std::string InCache(const char* name) { return std::string(kCacheFolder) + name; }
    static std::string InUploads(const char* name) { return std::string(kUploadFolder) + name; }
};
