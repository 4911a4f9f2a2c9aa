#pragma once

class NfConfigString;

// A line-oriented text file kept in memory ("game.ini", "user.ini"): lines
// searched by prefix without regard to case, added, replaced, deleted and
// written back. Read lazily on first use; a missing file reads as empty.
class NfConfig {
public:
    static constexpr int kMaxLine = 1023;

    // With saveOnClose the file is written back when the object goes (if it
    // changed), and a line is not added twice.
    NfConfig(const char* path, bool saveOnClose);
    ~NfConfig();
    NfConfig(const NfConfig&) = delete;
    NfConfig& operator=(const NfConfig&) = delete;

    // Appends the formatted text as a line (not with save-on-close when a
    // line already begins with it).
    void AddString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Deletes the first line beginning with the formatted text.
    void DelString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void DelString(NfConfigString* line);
    // The first line beginning with the formatted text, or null.
    NfConfigString* FindString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The first line at or after `from` (the start for null) beginning with
    // prefix; never null: the shared empty line when none. Searching from a
    // section line ("Name:") stops at the next section, so a key is only
    // ever read from the section asked for.
    NfConfigString* FindStringOrNull(const char* prefix, NfConfigString* from = nullptr);
    // The first line beginning with prefix gets the formatted text (or a new
    // line is appended).
    void ReplaceString(const char* prefix, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void ReplaceString(NfConfigString* line, const char* format, ...) __attribute__((format(printf, 3, 4)));

    NfConfigString* GetFirstString();
    // Writes the lines back (trimmed, no empty ones); false when the file
    // cannot be written.
    bool Save();
    // Writes every line as it is into another file.
    bool SaveAs(const char* path);

    // A section line: a single word and a colon, as "game.ini" starts the
    // section of a type.
    static bool IsSectionLine(const char* text);

private:
    bool Load();
    void Append(const char* text);
    void AddText(const char* text);
    NfConfigString* FindPrefix(const char* prefix, NfConfigString* from);
    void DeleteLines();

    bool m_loaded = false;
    bool m_saveOnClose;
    // The lines differ from what the last Save wrote (or nothing was saved
    // yet): the destructor of a save-on-close object writes them.
    bool m_changed = true;
    char* m_path = nullptr;
    NfConfigString* m_first = nullptr;
    NfConfigString* m_last = nullptr;
    NfConfigString* m_empty = nullptr;
};
