// The setup dialog (driver and language) and the driver settings dialog
// (card and display mode).
#include "voengine/core/setup/VoSetup.h"

#include "kivpack/KpFileInfo.h"
#include "platform/dialog/Dialog.h"
#include "platform/sys/MessageBox.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfCoreHost.h"
#include "voengine/core/console/NfTextFormat.h"
#include "voengine/core/console/NfZone.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Control ids of the two dialogs.
enum : int {
    // Ids need to differ only within one dialog: 1002 and 1008 are used by both, for different
    // controls.
    kDriverList = 1000,
    kDriverSettings = 1001,
    kLanguageList = 1002,
    kDriverNote = 1005,
    kDriverLabel = 1006,
    kLanguageLabel = 1008,
    kCardList = 1008,
    kModeLabel = 1004,
    kModeList = 1002,
};

// The empty texts are filled by SetupDialog::OnInit in the current language.
const pl::DialogControl kSetupControls[] = {
    {kDriverLabel, pl::DialogControlKind::Label, 7, 7, 172, 8, "", false},
    {kDriverList, pl::DialogControlKind::DropDown, 7, 16, 172, 73, "", false},
    {kDriverNote, pl::DialogControlKind::Label, 7, 34, 115, 17, "", false},
    {kDriverSettings, pl::DialogControlKind::Button, 129, 34, 50, 14, "", false},
    {kLanguageLabel, pl::DialogControlKind::Label, 7, 57, 172, 8, "", false},
    {kLanguageList, pl::DialogControlKind::DropDown, 7, 67, 172, 73, "", false},
    {pl::IdOk, pl::DialogControlKind::Button, 76, 85, 50, 14, "", true},
    {pl::IdCancel, pl::DialogControlKind::Button, 129, 85, 50, 14, "", false},
};
const pl::DialogTemplate kSetupDialog = {"", 186, 106, kSetupControls,
                                         int(sizeof kSetupControls / sizeof kSetupControls[0])};

// The first label has the id -1 because no code addresses it; its text is fixed, unlike the
// others, which DriverDialog::OnInit sets.
const pl::DialogControl kDriverControls[] = {
    {-1, pl::DialogControlKind::Label, 7, 7, 171, 8, "Graphics card:", false},
    {kCardList, pl::DialogControlKind::DropDown, 7, 15, 171, 58, "", false},
    {kModeLabel, pl::DialogControlKind::Label, 7, 35, 171, 8, "", false},
    {kModeList, pl::DialogControlKind::DropDown, 7, 43, 171, 92, "", false},
    {pl::IdOk, pl::DialogControlKind::Button, 74, 69, 50, 14, "", true},
    {pl::IdCancel, pl::DialogControlKind::Button, 128, 69, 50, 14, "", false},
};
const pl::DialogTemplate kDriverDialog = {"", 185, 90, kDriverControls,
                                          int(sizeof kDriverControls / sizeof kDriverControls[0])};

const char* Text(int index)
{
    // Looked up at each call, so a language loaded in between shows in the next text. Without a
    // host the zone is null.
    NfCoreHost* host = NfCoreHost::Current();
    return NfZone::GetText(host ? &host->GetZone() : nullptr, index);
}

pl::Window* DialogWindow()
{
    // Without a host there is no window yet, and the dialog gets a null parent.
    NfCoreHost* host = NfCoreHost::Current();
    return host ? host->GetWindowHandle() : nullptr;
}

// Lets the user pick driver and language. Driver rows are added in the order of the device list,
// so a row number serves directly as a position for At; adding them in another order would select
// the wrong driver. Apart from the settings button, a selection takes effect only when OK reads
// it.
class SetupDialog : public pl::DialogHandler {
public:
    explicit SetupDialog(VoSetup* setup) : m_setup(setup) {}

    void OnInit(pl::Dialog& dialog) override
    {
        for (VoDevice* d = m_setup->GetDevices().head; d; d = d->link.next)
            dialog.AddItem(kDriverList, d->GetName());
        dialog.SetSelection(kDriverList, m_setup->GetCurDeviceIndex());

        NfCoreHost* host = NfCoreHost::Current();
        KpFileInfo find(host ? host->GetPackageList() : nullptr);
        // Row 0 stays chosen when no file fits the current language.
        int chosen = 0;
        std::string load;
        for (find.FindFirst("*.loc"); find.IsValid(); find.FindNext()) {
            if (find.IsSubDir())
                continue;
            std::string name = find.GetFilename();
            // Four characters or fewer leave nothing once the extension is cut, and name[0] below
            // needs at least one.
            if (name.size() <= 4)
                continue;
            // "english.loc" has 11 characters; cut to 7 and capitalised it is listed as "English".
            name.resize(name.size() - 4);
            name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
            const int index = dialog.AddItem(kLanguageList, name.c_str());
            // Case is ignored because the row was capitalised: the stored default "english" has to
            // find "English". Only the first match counts.
            if (load.empty() && VoString::CompareNoCase(name.c_str(), m_setup->GetCurLanguage())) {
                load = name;
                chosen = index;
            }
        }
        dialog.SetSelection(kLanguageList, dialog.GetCount(kLanguageList) ? chosen : -1);
        // Must run before the Text calls below, or the dialog would show its captions in the
        // language loaded before.
        if (!load.empty() && host && host->GetConsole())
            host->GetConsole()->Execute("load_language %s", load.c_str());

        dialog.SetCaption(Text(288));
        dialog.SetText(kDriverLabel, Text(291));
        dialog.SetText(kDriverNote, Text(289));
        dialog.SetText(kDriverSettings, Text(292));
        dialog.SetText(kLanguageLabel, Text(293));
        dialog.SetText(pl::IdOk, Text(286));
        dialog.SetText(pl::IdCancel, Text(287));
    }

    void OnCommand(pl::Dialog& dialog, int id, pl::DialogNotify notify) override
    {
        // Selection changes in the two lists need no work here.
        if (notify != pl::DialogNotify::Clicked)
            return;
        switch (id) {
        case kDriverSettings:
            // The choice in the list is configured, not made current.
            if (VoDevice* d = m_setup->GetDevices().At(dialog.GetSelection(kDriverList)))
                d->Configure();
            break;
        case pl::IdOk: {
            // With no row selected, -1 makes At return null and the driver stays as it was.
            if (VoDevice* d = m_setup->GetDevices().At(dialog.GetSelection(kDriverList))) {
                m_setup->SetCurDeviceName(d->GetName());
                // Follows the new name, through which it finds the driver. It first saves what the
                // driver dialog changed in the cards and then reads it back, so those changes are
                // kept.
                m_setup->LoadDeviceSettings();
            }
            const char* language = dialog.GetItem(kLanguageList, dialog.GetSelection(kLanguageList));
            if (language && *language && std::strlen(language) < 64)
                m_setup->SetCurLanguage(language);
            // VoSetup::Configure writes the rest once Run returns this id; after Cancel it skips
            // that step.
            dialog.End(pl::IdOk);
            break;
        }
        case pl::IdCancel:
            dialog.End(pl::IdCancel);
            break;
        default:
            break;
        }
    }

private:
    VoSetup* m_setup;
};

// Shows the cards of one driver and the modes of its current card. Both lists keep the order of
// the records, so row numbers are used as positions for At and SetCurResolution.
class DriverDialog : public pl::DialogHandler {
public:
    explicit DriverDialog(VoDevice* device) : m_device(device) {}

    void OnInit(pl::Dialog& dialog) override
    {
        char caption[512];
        NfTextFormat::Format(caption, sizeof caption, Text(284), {m_device->GetName()});
        dialog.SetCaption(caption);
        for (VoCard* c = m_device->GetCards().head; c; c = c->link.next)
            dialog.AddItem(kCardList, c->GetName());
        // GetCurCardIndex gives 0 for an empty list too, so that case is told apart here and
        // selects nothing.
        dialog.SetSelection(kCardList, m_device->GetCards().head ? m_device->GetCurCardIndex() : -1);
        // Sends the card list's change notice once, so that OnCommand fills the mode list at the
        // start.
        dialog.Notify(kCardList, pl::DialogNotify::SelectionChanged);
        dialog.SetText(kModeLabel, Text(285));
        dialog.SetText(pl::IdOk, Text(286));
        dialog.SetText(pl::IdCancel, Text(287));
    }

    void OnCommand(pl::Dialog& dialog, int id, pl::DialogNotify notify) override
    {
        VoCard* card = m_device->GetCurCard();
        if (notify == pl::DialogNotify::SelectionChanged) {
            if (id == kCardList) {
                // The modes shown are those of the card that is current.
                dialog.ResetList(kModeList);
                if (!card)
                    return;
                for (VoResolution* r = card->GetResolutions().head; r; r = r->link.next) {
                    char text[64];
                    // A mode of 800, 600 and 32 reads "800x600 32bpp".
                    std::snprintf(text, sizeof text, "%ux%u %ubpp", r->width, r->height, r->depth);
                    dialog.AddItem(kModeList, text);
                }
                dialog.SetSelection(kModeList, card->GetResolutions().head ? card->GetCurResolutionIndex() : -1);
            } else if (id == kModeList && card) {
                // The mode goes into the card at once, while the choice of card waits for OK. A
                // selection of -1 is turned down by SetCurResolution.
                card->SetCurResolution(unsigned(dialog.GetSelection(kModeList)));
            }
            return;
        }
        if (id == pl::IdOk) {
            // Without a selected row the current card is left alone.
            if (VoCard* chosen = m_device->GetCards().At(dialog.GetSelection(kCardList)))
                m_device->SetCurCard(chosen);
            dialog.End(pl::IdOk);
        } else if (id == pl::IdCancel) {
            dialog.End(pl::IdCancel);
        }
    }

private:
    VoDevice* m_device;
};

} // namespace

bool VoSetup::Configure()
{
    if (!m_open)
        return false;
    SetupDialog handler(this);
    if (pl::Dialog::Run(DialogWindow(), kSetupDialog, &handler) != pl::IdOk)
        return false;
    // The result is not passed on: true means that the user confirmed, not that the file was
    // written.
    SaveSettings();
    return true;
}

bool VoDevice::Configure()
{
    if (!m_probed)
        return false;
    // Saving before loading keeps choices that exist only in memory. The load also lists the cards
    // of a driver that has not been loaded so far, such as one just picked in the setup dialog but
    // not current.
    SaveSettings();
    LoadSettings();
    DriverDialog handler(this);
    // Nothing is written after the dialog closes; changes stay in the card and device records
    // until a later SaveSettings.
    return pl::Dialog::Run(DialogWindow(), kDriverDialog, &handler) == pl::IdOk;
}
