#pragma once
// The four aircraft models: the values each type is built with, in the
// order the plug-in registers them.

struct AirCraftModel {
    const char* name;
    float sizeFactor;
    float thrust;   // percent
    float turn;     // percent
    float mass;
    float health;
    float fuel;
    float stat5;    // percent
    int team;       // 1 Allied, 3 Axis
    float stickerTopBottom;
    float stickerTail;
};

constexpr AirCraftModel kAirCraftModels[] = {
    {"ZeDareziz", 1.0f, 115.0f, 115.0f, 75.0f, 100.0f, 75.0f, 150.0f, 1, 0.07064f, 0.05072f},
    {"AcBf109", 1.0f, 115.0f, 115.0f, 75.0f, 100.0f, 100.0f, 75.0f, 3, 0.0492f, 0.0492f},
    {"AcFw190", 1.0f, 90.0f, 115.0f, 75.0f, 150.0f, 75.0f, 100.0f, 3, 0.06312f, 0.04996f},
    // The tail size is the float just below 0.052.
    {"AcHurricane", 1.0f, 90.0f, 90.0f, 150.0f, 75.0f, 100.0f, 100.0f, 1, 0.06916f, 0.051999998f},
};
constexpr int kAirCraftModelCount = int(sizeof kAirCraftModels / sizeof kAirCraftModels[0]);
