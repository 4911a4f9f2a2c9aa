#pragma once

// The cheat words of single play, by id (the matcher calls back with it).
enum SoloCheat : unsigned {
    kCheatTeslaCoil = 0,
    kCheatImmortal = 1,
    kCheatSlowMotion = 2,
    kCheatFastMotion = 3,
    kCheatDestroyAll = 4,
    kCheatRefill = 5,
    kCheatTechLevel = 6,
    kCheatMedals = 7,
    kCheatAutopilot = 8,
    kCheatGroundVehicle = 9,
    kCheatCount = 10,
};

// The words, all lower case, in id order.
constexpr const char* kSoloCheatWords[kCheatCount] = {
    "thunderboltsquall", "walrus", "drift", "quickstep", "crypt",
    "forgehand", "sparky", "captain", "cruiseset", "speedbuggy",
};

// Language table entries of the cheats' messages.
enum SoloText : int {
    kTextImmortal = 180,
    kTextSlowMotion = 181,
    kTextFastMotion = 182,
    kTextDestroyFirst = 183,
    kTextDestroySecond = 184,
    kTextDestroyDone = 185,
    kTextRefill = 186,
    kTextTechLevel = 187,
    kTextMedals = 188,
    kTextAutopilotOn = 189,
    kTextAutopilotOff = 190,
};

// The weapons the refill gives and fills, in this order.
constexpr const char* kSoloRefillWeapons[] = {
    "WpTeslacoil", "WpParticlebeam", "WpABomb", "WpBomb", "WpCannon", "WpRocket", "WpMissile", "WpParamine",
};

// The ground vehicle the last word brings.
constexpr const char* kSoloGroundVehicle = "GuM20AA";
// The medals the medal word gives: "medal_<n>a" and "medal_<n>b" for each.
constexpr int kSoloMedalCount = 10;
// The damage that destroys any vehicle.
constexpr float kSoloDestroyDamage = 10000.0f;
