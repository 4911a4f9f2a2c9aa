#pragma once
// Face of voengine/core/session: the game session.
// NfServer is this peer's side of a game, made by the root when it opens
// and kept until it closes; it makes and deletes the NfPlayer records (each
// the id heap, NfUIDHeap, of its player's objects, NfUID; both of
// voengine/core/ids, whose face is included here too) and runs the file
// transfers (NfTransfer, in an NfTransferList). NfChatLine is the chat
// line's text and history.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/core/ids/VoIds.h"
#include "voengine/core/session/NfChatLine.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/session/NfTransfer.h"
#include "voengine/core/session/NfTransferList.h"
#include "voengine/core/session/NfTransferMessage.h"
#include "voengine/core/session/NfTransferName.h"
