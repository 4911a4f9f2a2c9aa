#pragma once
#include <string>

class VoChunkContainer;

// The contents of a pilot's roster file ("user\rosters\<name>.roster", a
// chunk file): name, photo, medals, campaign progress, score and counters.
class PilotRoster {
public:
    static constexpr const char* kFolder = "user\\rosters";
    static constexpr const char* kPhotos = "user\\save\\photos";
    static constexpr const char* kUnknownPhoto = "unknown";
    static constexpr int kTitles = 22;
    static constexpr int kNameLength = 16;

    // The first chunk of that id as an integer (fallback when missing).
    static int ReadInt(VoChunkContainer* roster, const char* id, int fallback = 0);
    // The first chunk of that id as text; empty when missing.
    static std::string ReadString(VoChunkContainer* roster, const char* id);
    // Removes every chunk of that id and appends one with the value.
    static void ReplaceInt(VoChunkContainer* roster, const char* id, int value);
    // Raises a progress chunk to value when it is missing or lower.
    static void RaiseInt(VoChunkContainer* roster, const char* id, int value);
    // The language text of a score's title.
    static int TitleText(int score);
    // The threshold and text of title row i (0 to kTitles - 1).
    static void TitleRow(int i, int* threshold, int* text);
    // "user\rosters\<file>".
    static std::string FilePath(const std::string& file);
    // A new pilot's file: NAME, PICT and the rookie medal. False when it
    // exists already or cannot be written.
    static bool Create(const std::string& name, const std::string& photo);
    // Whether a name may become a roster (letters, digits, underscore and
    // the accepted Latin-1 letters, 1 to 16 of them).
    static bool IsValidName(const std::string& name);
};
