#pragma once
#include "voengine/gui/VoGui.h"

#include <memory>

class GadFolder;
class GadFolderButton;
class GadFolderGroup;
class MultiplayerAddressPage;
class MultiplayerHostPage;
class MultiplayerJoinPage;
class NfMain;

// The front end's multiplayer window: the join page with the servers found,
// the host page that starts a server with a mode and a user level, and the
// address book of servers asked directly. It keeps the activation until a
// close button, Join or Start destroys it.
class MmMultiplayer : public VoWindow {
public:
    // Where the pages' Close button stands, and the row of the button just
    // above it (Start, Join): a button's height higher, so that neither
    // face lies over the other.
    static constexpr float kCloseY = 245.0f;
    static constexpr float kAboveCloseY = 219.0f;

    MmMultiplayer(NfMain* main, unsigned parentHandle);
    ~MmMultiplayer() override;

    bool ReqDeactivate() override { return false; }
    // The join page asks for the servers on its first drawing.
    void Render(GtScreen* screen) override;

    MultiplayerJoinPage& GetJoinPage() const { return *m_join; }
    MultiplayerHostPage& GetHostPage() const { return *m_host; }
    MultiplayerAddressPage& GetAddressPage() const { return *m_address; }

    // A page of the window's folder group with its tab; the pages close the
    // window with a button of this text at the same place.
    static GadFolder* MakePage(GadFolderGroup* group, const char* tab, GadFolderButton** button);
    static void AddCloseButton(VoWindow* page, const char* text, VoWindowCallback* callback,
                               unsigned* handle);

private:
    std::unique_ptr<MultiplayerAddressPage> m_address;
    std::unique_ptr<MultiplayerJoinPage> m_join;
    std::unique_ptr<MultiplayerHostPage> m_host;
};
