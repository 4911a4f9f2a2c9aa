#pragma once
#include "voengine/gui/VoGui.h"

class GadFolder;
class GadFolderGroup;
class GadListbox;
class GadTextEdit;
class NfMain;
class VoWindow;

// The multiplayer window's address book: servers asked directly, kept as
// the saved console variables "address_0", "address_1", ...
class MultiplayerAddressPage : public VoWindowCallback {
public:
    // window: the multiplayer window, which the close button destroys.
    MultiplayerAddressPage(NfMain* main, VoWindow* window, GadFolderGroup* group);

    bool WindowEvent(VoWindowEvent* event) override;
    // The field's address under the first free "address_%d"; false when the
    // field is empty.
    bool Add();
    // Forgets the chosen address; false when none is chosen.
    bool Remove();
    void Fill();

    GadListbox* GetList() const { return m_list; }
    GadTextEdit* GetField() const { return m_field; }

private:
    NfMain* m_main;
    VoWindow* m_window;
    GadFolder* m_page = nullptr;
    GadListbox* m_list = nullptr;
    GadTextEdit* m_field = nullptr;
    unsigned m_add = 0;
    unsigned m_remove = 0;
    unsigned m_close = 0;
};
