#pragma once

class EkRoot;
class NfEvent;
class NfMain;
class NfMissionInfo;
class NfType;
class NfTypeHost;

// The registry of what can be made or started by name: the object types
// (built-in ones and those of the type plug-ins, ".type") and the mode
// modules (".mode"). It hands out network type ids on the host and answers
// the type requests of clients (events addressed to TARGET_DATABASE), and it owns
// the scene root on which types and missions make their worlds.
//
// Plug-ins and modes are found in the folders named by the console
// variables typepath ("game\types") and missionpath ("game\modes"), below
// the data root; modules are never taken from anywhere else, and a module
// obtained from a peer is never loaded.
class NfDatabase {
public:
    static constexpr const char* kTypeFolder = "game\\types";
    static constexpr const char* kModeFolder = "game\\modes";
    // Longest folder taken from typepath or missionpath.
    static constexpr int kMaxFolder = 259;
    // Longest path CreatePath makes.
    static constexpr int kMaxPath = 255;

    // Empty lists, a new scene root, next type id 1, then the built-in
    // types. The host is the framework above, kept for the database's
    // life and handed on to its types.
    explicit NfDatabase(NfTypeHost* host);
    // Deletes the mode descriptors, releases every type (a plug-in goes with
    // its last type) and deletes the scene root.
    ~NfDatabase();
    NfDatabase(const NfDatabase&) = delete;
    NfDatabase& operator=(const NfDatabase&) = delete;

    // Loads the type plug-ins of the type folder: every one without a
    // pattern, else those whose file name matches the pattern's file name
    // part. False when none is found.
    bool AddTypes(const char* pattern);
    // Lists the mode modules of the mode folder the same way (each is loaded
    // to read its exports and unloaded again).
    bool AddMissions(const char* pattern);

    // The first type of that name (any case); with verifiedOnly only among
    // types whose files have been verified.
    NfType* GetType(const char* name, bool verifiedOnly) const;
    // The first verified type with that network id.
    NfType* GetType(int id) const;
    NfType* GetNextType(NfType* previous) const;
    NfMissionInfo* GetMission(const char* modeName) const;
    NfMissionInfo* GetNextMission(NfMissionInfo* previous) const;
    // The verified type's Load; false when there is none.
    bool LoadType(const char* name);
    // Free on every type whose name begins with prefix (any case); every
    // type for null.
    void Free(const char* prefix);

    // Makes every type usable in a network game: its files verified and its
    // type id given (host) or asked for (client). False at the first type
    // that fails, with a console line.
    bool Sync();

    // Size in bytes of the file as the package-aware file access finds it
    // (cache, disk, packages); 0 when it cannot be opened.
    int FileExist(const char* path) const;
    static int FileSize(NfTypeHost* host, const char* path);
    // Fetches a file from the host; non-zero on success. Nothing can be
    // fetched on the host, nor a module anywhere.
    int DownloadFile(const char* path, bool toCache);
    // Makes every folder of the path (each prefix ending before a '\' or
    // '/'), ignoring failures. Paths longer than kMaxPath are refused.
    void CreatePath(const char* path);
    // A client asks the host about a type it lacks; only types of plug-ins
    // already installed here can come of it. Null on the host.
    NfType* DownloadType(const char* name);

    void ProcessEvent(NfEvent* event);
    // The scene root's worlds, rooms, objects, lights and materials on the
    // console.
    void DumpEkInfo();

    // The root, as the plug-ins are handed it.
    NfMain* GetMain() const;
    NfTypeHost* GetHost() const { return m_host; }
    EkRoot* GetEkRoot() const { return m_root; }
    // The id the host gives the next type that asks.
    int GetNextTypeID() const { return m_nextTypeId; }
    bool TypesAdded() const { return m_typesAdded; }
    bool MissionsAdded() const { return m_missionsAdded; }

private:
    friend class NfMissionInfo;
    friend class NfType;

    // The folder named by variable (default otherwise), or "" with a console
    // line when it is no folder of ours.
    const char* ModuleFolder(const char* variable, const char* fallback, char* buffer) const;
    bool AddTypeModule(const char* modulePath);
    void AddMissionModule(const char* modulePath, const char* fileName);
    // The player who sent a request (top byte of the sender), or null.
    class NfPlayer* Asker(const NfEvent* event) const;
    bool FromRemotePlayer(const NfEvent* event) const;

    NfTypeHost* m_host;
    NfMissionInfo* m_missions = nullptr;
    NfType* m_types = nullptr;
    EkRoot* m_root;
    bool m_typesAdded = false;
    bool m_missionsAdded = false;
    // The host has answered a plug-in request (DownloadType stops waiting).
    bool m_dllAnswered = false;
    int m_nextTypeId = 1;
};
