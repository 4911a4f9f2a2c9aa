#pragma once
#include <cstdint>

// The addresses an event is sent to. The top byte of a target names its
// owner: a player's id (1 up to the players of a game) for that player and
// the objects on its id heap, or one of the framework's receivers below;
// the low 24 bits name an object of the owner's heap, 0 the owner itself.
// These values travel in every record, so they never change.
enum NfEventTarget : uint32_t {
    // The player of this peer, whatever its id.
    TARGET_LOCAL_PLAYER = 0xF0000000u,
    // The type database: type ids and the plug-ins behind them.
    TARGET_DATABASE = 0xFB000000u,
    // The world container (NfEngine).
    TARGET_ENGINE = 0xFC000000u,
    // The game server: players, object ids, type instances.
    TARGET_SERVER = 0xFD000000u,
    // The running mission; with a low part, an object of its id heap.
    TARGET_MISSION = 0xFE000000u,
    // The framework's root (NfMain).
    TARGET_ROOT = 0xFF000000u,
};

// Bits below the owner byte: the object of the owner's heap.
constexpr unsigned kNfTargetOwnerShift = 24;
constexpr uint32_t kNfTargetObjectMask = 0x00FFFFFFu;

// The owner byte of a target (or of a sender, or an object id).
constexpr unsigned NfTargetOwner(uint32_t target) { return unsigned(target >> kNfTargetOwnerShift); }
// The address of an owner itself: a player's id, or a receiver's byte.
constexpr uint32_t NfOwnerTarget(unsigned owner) { return uint32_t(owner) << kNfTargetOwnerShift; }
