#pragma once

class NfDatabase;
class NfMain;
class NfMissionHost;
class VoWindow;

// The framework's record of one mode module (".mode"): its display name,
// its mode name (the file name without ".mode", by which a mode is
// started), where its file is, whether it is a multiplayer mode, and its
// module while that is loaded. The database lists the modules at start-up
// and unloads them again; a module is loaded anew only when its mode starts
// or its setup window opens, and its version is read from the file before
// any of its code runs.
class NfMissionInfo {
public:
    const char* GetName() const { return m_name ? m_name : ""; }
    const char* GetDllName() const { return m_baseName ? m_baseName : ""; }
    const char* GetPath() const { return m_path ? m_path : ""; }
    bool IsMultiplayer() const { return m_multiplayer; }
    void* GetModule() const { return m_module; }
    NfMissionInfo* GetNext() const { return m_next; }
    NfDatabase* GetDatabase() const { return m_database; }

    // Loads the module when needed and has it make the mode's mission;
    // null (and the module unloaded again) when that fails.
    NfMissionHost* CreateMission(NfMain* main);
    // Opens the mode's server setup window (loading the module when needed);
    // the window, null when none opened.
    VoWindow* SetupServer();
    // The mode's information window and its end window: only while the
    // module is loaded and exports them; the window, null when none opened.
    VoWindow* ShowInfo();
    VoWindow* EndInfo();

    NfMissionInfo(const NfMissionInfo&) = delete;
    NfMissionInfo& operator=(const NfMissionInfo&) = delete;

protected:
    friend class NfDatabase;

    // Links the descriptor at the head of the database's mission list.
    explicit NfMissionInfo(NfDatabase* database);
    // Leaves the list and unloads the module when it is loaded.
    virtual ~NfMissionInfo();

    void SetName(const char* name);
    void SetDllName(const char* baseName);
    void SetPath(const char* path);
    void SetMultiplayer(bool multiplayer) { m_multiplayer = multiplayer; }

private:
    bool Load();
    // Unloads the module unless a mission it made still lives.
    void Unload();

    NfMissionInfo* m_next = nullptr;
    NfMissionInfo* m_prev = nullptr;
    NfDatabase* m_database;
    char* m_name = nullptr;
    char* m_baseName = nullptr;
    char* m_path = nullptr;
    void* m_module = nullptr;
    bool m_multiplayer = false;
};
