#pragma once
// Face of voengine/gui: the window toolkit.
// VoWindow is a window or a gadget (Gad*) in a tree; top-level windows link
// into the root's desk (VoDesk) when made and are deleted by the root after
// they close, children with their parent. Events between gadgets and their
// windows are named in VoWindowEvent. NfMenu is the full-screen text menu,
// GuiMessage a message box; both belong to whoever opens them.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/gui/GadButtonGroup.h"
#include "voengine/gui/GadCheckbox.h"
#include "voengine/gui/GadCounter.h"
#include "voengine/gui/GadFileEntry.h"
#include "voengine/gui/GadFileListbox.h"
#include "voengine/gui/GadFolder.h"
#include "voengine/gui/GadFolderButton.h"
#include "voengine/gui/GadFolderGroup.h"
#include "voengine/gui/GadGfxButton.h"
#include "voengine/gui/GadHorizDragbar.h"
#include "voengine/gui/GadImage.h"
#include "voengine/gui/GadImageListbox.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadListboxEntry.h"
#include "voengine/gui/GadScene.h"
#include "voengine/gui/GadServerEntry.h"
#include "voengine/gui/GadServerList.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/GadTextEdit.h"
#include "voengine/gui/GadTextbox.h"
#include "voengine/gui/GadVertiDragbar.h"
#include "voengine/gui/GuiMessage.h"
#include "voengine/gui/GuiPixels.h"
#include "voengine/gui/GuiTextRows.h"
#include "voengine/gui/GuiTextWidth.h"
#include "voengine/gui/NfMenu.h"
#include "voengine/gui/VoDesk.h"
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"
