// Feeds the effect plug-in's types the events peers can send them, as the
// host processes them: the first byte picks one of the 18 types, then each
// record of the input is one event (a byte for the code, from the codes
// effects take, a byte for the payload layout, the payload) followed by a
// byte of game time for the effect to refresh. A fresh instance takes each
// input. Anything but a clean refusal or a sane effect (a crash, a
// sanitizer report, particles or sprites beyond the effects' bounds) is a
// finding.
#include "FrameworkFuzzKit.h"
#include "types/vofx/FxTypes.h"

#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Path.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/effects/particles/VoParticles.h"

#include <cstring>
#include <vector>

namespace {

const char* const kTypes[] = {"FxSmoke",          "FxFire",           "FxBubbleTail",      "FxSmokeTail",
                              "FxDDSmokeTail",    "FxBlackSmokeTail", "FxFireTail",        "FxDDFireTail",
                              "FxExplosion",      "FxExplosionAnim",  "FxUwExplosionAnim", "FxLargeExplosion",
                              "FxMultiExplosion", "FxABombExplosion", "FxRicochet",        "FxDebrisBurst",
                              "FxPersistentLight", "FxWaterSplash"};

const NFEVENT kCodes[] = {EVENT_INIT_REQ,          EVENT_SETPOS,            EVENT_SETSPEED,
                          EVENT_SETROOM,           EVENT_APPLYFORCE,        EVENT_DEACTIVATE,
                          EVENT_SETCREATOR,        EVENT_PYRO_SETRADIUS,    EVENT_PYRO_SETECRADIUS,
                          EVENT_PYRO_SETLIFETIME,  EVENT_PYRO_SETECLIFETIME, EVENT_PYRO_TRIGGER,
                          EVENT_PYRO_SETPOSTRIGGER, EVENT_PYRO_SETMAXDAMAGE, EVENT_PYRO_SETDETAILLEVEL,
                          EVENT_PYRO_SETHEALTHLIMIT, EVENT_PYRO_SETHEALTHRATIO, EVENT_PYRO_SETCOMPLEXITY,
                          EVENT_PYRO_SETMATERIAL,  EVENT_PYRO_SETNORMAL,    EVENT_PYRO_SETCOLOR,
                          EVENT_PYRO_SETEXPLOSION};
// The payload layouts effects read: none, a float or integer, a vector, a
// position, an explosion record.
const unsigned kSizes[] = {17, 21, 29, 33, 62};

// Far more than any effect makes: a cloud of the atomic blast is the
// largest, at a few hundred.
constexpr uint32_t kMaxParticles = 4000;

class FuzzMission : public NfMission {
public:
    explicit FuzzMission(NfMain* main) : NfMission(main, nullptr) {}
    void Refresh(int64_t) override {}
    bool Load() override { return true; }
    void ProcessEvent(NfEvent*) override {}
};

class FuzzMain : public NfMain {
public:
    FuzzMain() : NfMain(VoAssembly::MakeLayers())
    {
        m_server = new NfServer(this);
        m_server->Connect("fuzz", true);
        m_engine = new NfEngine(this);
        m_database = new NfDatabase(this);
        m_mission = new FuzzMission(this);
        m_mission->GetWorld()->CreateRoom();
        m_mission->GetWorld()->CreateRoom();
    }
};

FuzzMain* g_main = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pl::SetLogSink(&fuzzkit::Quiet, nullptr);
    // The effects load their textures and scenes from the generated data.
    pl::SetDataRoot(VO_DATA_DIR);
    g_main = new FuzzMain;
    g_main->LoadPackages("Packlist.ini");
    FxCreateTypes(g_main->GetDatabase(), nullptr, "game\\types\\VoFX.type");
    g_main->GetDatabase()->Sync();
    // Without the generated data nothing would be fuzzed.
    for (const char* name : kTypes) {
        NfType* type = g_main->GetDatabase()->GetType(name, true);
        NfTypeInstance* fx = type ? type->CreatePrivateInstance(nullptr) : nullptr;
        if (!fx)
            fuzzkit::Fail("an effect type does not load from the generated data (build vo_demo_content)");
        delete fx;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    NfType* type = g_main->GetDatabase()->GetType(kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])], true);
    NfTypeInstance* fx = type ? type->CreatePrivateInstance(nullptr) : nullptr;
    if (!fx)
        return 0;
    const unsigned uid = fx->GetUID();
    size_t at = 1;
    const uint32_t before = NfParticleCluster::GetTotalParticleCount();
    while (at + 3 <= size) {
        const NFEVENT code = kCodes[data[at] % (sizeof kCodes / sizeof kCodes[0])];
        const unsigned length = kSizes[data[at + 1] % (sizeof kSizes / sizeof kSizes[0])];
        const int64_t ms = data[at + 2] * 4;
        at += 3;
        NfEvent event(uid, code);
        std::vector<uint8_t> record(length, 0);
        std::memcpy(record.data(), event.GetData(), NfEvent::kHeaderSize);
        const size_t payload = std::min<size_t>(length - NfEvent::kHeaderSize, size - at);
        std::memcpy(record.data() + NfEvent::kHeaderSize, data + at, payload);
        at += payload;
        record[0] = uint8_t(length);
        record[1] = record[2] = record[3] = 0;
        // As the host receives it from player 2.
        record[12] = 2;
        if (!NfEvent::Decode(record.data(), record.size(), &event))
            continue;
        event.Process(g_main);
        // The effect may have gone (a fire of no size leaves at once).
        NfUID* alive = g_main->GetServer()->GetUID(uid);
        if (!alive)
            return 0;
        if (fx->IsKeepAlive())
            fx->Refresh(ms);
        if (NfParticleCluster::GetTotalParticleCount() - before > kMaxParticles)
            fuzzkit::Fail("an effect made more particles than any effect may");
        if (!fx->IsKeepAlive())
            break;
    }
    delete fx;
    return 0;
}
