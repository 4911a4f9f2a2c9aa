/*
 * Shows a turning aircraft model beside its rating rows. ShowAircraft builds a new view, loads the
 * model into it, hands the model to the preview and then rates the vehicle type named by the file.
 * Refresh turns the model with the clock, while Render rocks it before each drawing.
 */
#include "voengine/gui/screens/GuiPlaneInfo.h"

#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadScene.h"
#include "voengine/gui/screens/GuiRatingRows.h"
#include "voengine/gui/screens/GuiScreenText.h"

namespace {

NfTimeHeap* GameTime()
{
    NfMain* main = NfMain::Get();
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    return engine ? engine->GetTimeHeap() : nullptr;
}

// Row 2, for example, has its icon at y 32 + 2 * 48 = 128, language entry 56 as its label, and its
// block 3 at x 338 + 3 * 32 = 434, y 50 + 96 = 146.
const GuiRatingRows::Layout kRows = {GuiRatingRows::kLargeIcons, 303.0f, 32.0f, 338.0f, 54, 338.0f, 32.0f, 50.0f, 48.0f};

} // namespace

GuiPlaneInfo::GuiPlaneInfo(GadFolderGroup* group, GadFolderButton* tab)
    : GadFolder(group, tab), NfTimeDependant(GameTime())
{
    auto* frame = new VoWindow(286.0f, 10.0f, 256.0f, 220.0f, VOWINDOWSTYLE_PANEL, nullptr, GetHandle());
    frame->SetFillColor(EkColorInt(0u));
    SetFillColor(EkColorInt(0u));
    m_ratings = std::make_unique<GuiRatingRows>(kRows, GetHandle());
}

GuiPlaneInfo::~GuiPlaneInfo()
{
    // The model lies in the view's world: it goes first, then the view
    // with the other children.
    m_preview.TakeDown();
    // Done here in the body because Refresh uses m_preview, which is destroyed once the body has
    // ended.
    SetTimeHeap(nullptr);
}

bool GuiPlaneInfo::WindowEvent(VoWindowEvent* event) { return GadFolder::WindowEvent(event); }

void GuiPlaneInfo::ShowAircraft(const char* sceneFile, const char* textureFolder)
{
    // The old model leaves the preview before the view that holds it is deleted, the same order as
    // in the destructor.
    m_preview.TakeDown();
    delete m_view;
    m_view = new GadScene(10.0f, 10.0f, 256.0f, 128.0f, GetHandle(), this);
    GuiModelPreview::Light(m_view);
    EkNamedSrtNode* model = m_view->AddObject(sceneFile, textureFolder, "thirdperson");
    if (!model)
        return;
    m_preview.Show(model, m_view);
    // The whole aircraft, wings and tail, as it turns and rocks.
    m_preview.FitCamera(m_view);
    NfMain* main = NfMain::Get();
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    NfType* type = database ? database->GetType(GuiScreenText::TypeName(sceneFile).c_str(), false) : nullptr;
    NfActorType* actor = type ? type->IsActorType() : nullptr;
    if (VoVehicleType* vehicle = actor ? actor->IsVehicleType() : nullptr)
        m_ratings->Show(vehicle);
}

// elapsed is scaled to the seconds kTurnSpeed is stated in: 500 becomes 0.5, a turn of 1 radian.
void GuiPlaneInfo::Refresh(int64_t elapsed) { m_preview.Turn(float(elapsed) * 0.001f, kTurnSpeed); }

void GuiPlaneInfo::Render(GtScreen* screen)
{
    // Rock is given no time, so it advances by drawn frames and not by the clock as Turn does.
    m_preview.Rock();
    GadFolder::Render(screen);
}
