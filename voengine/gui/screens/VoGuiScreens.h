#pragma once
// Face of voengine/gui/screens: the framework's own screens.
// The multiplayer window (GuiMultiplayer) with its aircraft, skin and
// sticker pages, and the aircraft information rows they share. Each is a
// top-level window: made by whoever opens it, closed by its buttons and then
// deleted by the root.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/gui/screens/GuiAircraftFiles.h"
#include "voengine/gui/screens/GuiChooseModel.h"
#include "voengine/gui/screens/GuiModelPreview.h"
#include "voengine/gui/screens/GuiMultiplayer.h"
#include "voengine/gui/screens/GuiPlaneHistory.h"
#include "voengine/gui/screens/GuiPlaneInfo.h"
#include "voengine/gui/screens/GuiPlaneSetup.h"
#include "voengine/gui/screens/GuiRatingRows.h"
#include "voengine/gui/screens/GuiScreenText.h"
#include "voengine/gui/screens/GuiStickerSetup.h"
#include "voengine/gui/screens/GuiWeaponInfo.h"
