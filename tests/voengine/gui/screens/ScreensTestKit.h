#pragma once

// Shared pieces of the aircraft screens' tests: the generated data as the
// data root (packages, language table, information pictures, stickers),
// stand-in vehicle types for the four demo aircraft with chosen stats, and
// a console that records the lines the screens run.
#include "ek/render/device/GtTextureBank.h"
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/objects/vehicles/VoVehicleType.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace screentest {

constexpr const char* kDemoAircraft[] = {"AcHurricane", "AcFw190", "AcBf109", "ZeDareziz"};

// A demo aircraft's type as the aircraft plug-in will make it: a vehicle
// type with stats of its own and a Load that can be made to fail.
class AircraftType : public VoVehicleType {
public:
    AircraftType(NfDatabase* database, const char* name) : VoVehicleType(database, name) { stats.fill(0.0f); }
    NfTypeInstance* CreateInstance(NfUIDHeap*, NfMain*) override { return nullptr; }
    bool IsLastTypeOfModule() override { return false; }
    float GetVehicleStat(VEHICLE_STAT stat) override { return stat >= 0 && stat < 9 ? stats[size_t(stat)] : 0.0f; }
    bool Load() override { return !failLoad && VoVehicleType::Load(); }

    std::array<float, 9> stats;
    bool failLoad = false;
};

// A type that is no actor at all.
class PlainType : public NfType {
public:
    PlainType(NfDatabase* database, const char* name) : NfType(database) { SetName(name); }
    NfTypeInstance* CreateInstance(NfUIDHeap*, NfMain*) override { return nullptr; }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

// Takes over "sets", "shutdown" and "menu": each line is recorded, "sets"
// still stores its variable, the other two do nothing more.
class ConsoleRecorder : public NfConsoleCallback {
public:
    explicit ConsoleRecorder(NfConsole* console) : m_console(console)
    {
        for (unsigned id = 0; id < 3; ++id) {
            console->DelCommand(kWords[id]);
            console->AddCommand(kWords[id], this, id, NFCMD_PLAIN);
        }
    }
    bool ConsoleCommand(unsigned id, int argc, char** argv, bool) override
    {
        std::string line = kWords[id];
        for (int i = 0; i < argc; ++i)
            line += std::string(" ") + argv[i];
        lines.push_back(line);
        arguments.push_back(argc);
        if (id == 0 && argc == 2) {
            if (!m_console->GetVariable(argv[0]))
                m_console->AddVariable(argv[0], NFVAR_STRING, nullptr, 0);
            m_console->SetVariable(argv[0], argv[1]);
        }
        return true;
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(lines);
        arguments.clear();
        return out;
    }

    std::vector<std::string> lines;
    // How many arguments each line had.
    std::vector<int> arguments;

private:
    static constexpr const char* kWords[3] = {"sets", "shutdown", "menu"};
    NfConsole* m_console;
};

// Links the generated data into the scratch data root.
inline void LinkGeneratedData(const ScratchDir& dir)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics", "User"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), (dir.Path() + "/" + name).c_str()), 0) << name;
    }
}

// The players' sticker folder of a data root made a folder of its own (it
// was a link to the generated one): each generated sticker linked into it,
// and more stickers of the given names, each the generated skull.
inline void OwnStickerFolder(const std::string& root, const std::vector<std::string>& more)
{
    const std::string generated = std::string(VO_DATA_DIR) + "/User/Save/Stickers";
    unlink((root + "/User").c_str());
    for (const char* folder : {"/User", "/User/Save", "/User/Save/Stickers"})
        ASSERT_EQ(mkdir((root + folder).c_str(), 0755), 0) << folder;
    const std::string own = root + "/User/Save/Stickers/";
    DIR* d = opendir(generated.c_str());
    ASSERT_NE(d, nullptr) << generated;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') {
            EXPECT_EQ(symlink((generated + "/" + e->d_name).c_str(), (own + e->d_name).c_str()), 0) << e->d_name;
        }
    }
    closedir(d);
    for (const std::string& name : more)
        EXPECT_EQ(symlink((generated + "/skull.tga").c_str(), (own + name + ".tga").c_str()), 0) << name;
}

} // namespace screentest
