#pragma once

class KpPackage;
class NfConsole;
class NfDatabase;
class NfInstanceLists;
class NfLayers;
class NfMain;
class NfMissionHost;
class NfTypeSession;
class NfZone;

// What the type database, its types and their instances need of the
// framework above them: the game session, the running mission, the lists
// of the open world, the layers that show message boxes and make the
// built-in types, the files, the console and the loading screen. The root
// implements it and hands itself to the database it makes, which hands it
// on to its types and their instances; none of them reaches for the root.
class NfTypeHost {
public:
    NfTypeHost(const NfTypeHost&) = delete;
    NfTypeHost& operator=(const NfTypeHost&) = delete;

    // The root itself, as the plug-ins are handed it.
    virtual NfMain* GetRoot() = 0;
    // Null while no game is open.
    virtual NfDatabase* GetDatabase() const = 0;
    virtual NfTypeSession* GetSession() const = 0;
    // Null while no mission runs.
    virtual NfMissionHost* GetMissionHost() const = 0;
    // Null while no world is open.
    virtual NfInstanceLists* GetInstanceLists() const = 0;
    virtual NfLayers& GetLayers() const = 0;
    // Null: files are read from the disk alone.
    virtual KpPackage* GetPackageList() const = 0;
    virtual NfConsole* GetConsole() const = 0;
    virtual NfZone& GetZone() = 0;
    // Prints to the console.
    virtual void Write(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;

    // The loading screen, shown from Begin to End, with how far the work
    // has come.
    virtual void BeginLoadingScreen() = 0;
    virtual void UpdateLoadingScreen(int percent, const char* text) = 0;
    virtual void EndLoadingScreen() = 0;

protected:
    NfTypeHost() = default;
    virtual ~NfTypeHost() = default;
};
