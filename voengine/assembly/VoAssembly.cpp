/*
 * Connects the core's NfLayers interface to the real desk, message boxes and built-in types. The
 * desk is a member of the object MakeLayers returns, so a reference from GetDesk is valid only as
 * long as that object lives.
 */
#include "voengine/assembly/VoAssembly.h"

#include "voengine/gui/GuiMessage.h"
#include "voengine/gui/VoDesk.h"
#include "voengine/objects/scenery/placed/IaBuiltinTypes.h"

namespace {

class VoLayers : public NfLayers {
public:
    NfDesk& GetDesk() override { return m_desk; }
    void CreateBuiltinTypes(NfDatabase* database) override { IaBuiltinTypes::Create(database); }
    std::unique_ptr<NfMessageBox> ShowMessage(const char* caption, const char* text) override
    {
        return std::make_unique<GuiMessage>(caption, text);
    }

private:
    VoDesk m_desk;
};

} // namespace

std::unique_ptr<NfLayers> VoAssembly::MakeLayers() { return std::make_unique<VoLayers>(); }
