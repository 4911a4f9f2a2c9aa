#pragma once
#include "voengine/core/types/NfTypeHost.h"

class VoChunkContainer;

// What the game session needs of the framework above it, besides what its
// types need: the pilot's chunk file for the local player's totals, the
// end of the game, the world's camera that follows the local player's
// actor, and the download screen of file transfers. The root implements it
// and hands itself to the game server it makes, which hands it on to the
// player records and the transfers.
class NfSessionHost : public NfTypeHost {
public:
    virtual VoChunkContainer* GetPilotChunks() = 0;
    // Ends the game this peer takes part in.
    virtual void StopServer() = 0;
    // Ends the game this peer joined because the host is gone, and tells
    // the player so (the reason in the server's failure text).
    virtual void LoseJoinedGame() = 0;
    // The camera views the object with that id from inside; nothing without
    // a world.
    virtual void SetFirstPersonUID(unsigned uid) = 0;
    // The world's camera mode once more through the console, so that a new
    // actor's view takes it; nothing without a world.
    virtual void ReapplyCameraMode() = 0;

    // The download screen: Begin shows it and is true, or is false when a
    // call further out shows it already (that one ends it); the status text
    // is cut at kMaxDownloadStatus characters.
    static constexpr int kMaxDownloadStatus = 255;
    virtual bool BeginDownloadScreen() = 0;
    virtual bool IsDownloadScreenShown() const = 0;
    virtual void UpdateDownloadScreen(int percent, const char* text) = 0;
    virtual void EndDownloadScreen() = 0;
};
