#pragma once

// The built-in scenery in a hosted game of one: a mission whose world has
// two rooms and keeps every event addressed to it, level nulls with
// placement records and named children, and the events that drive the
// objects (names, refreshes, shots).
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/mesh/EkVertex.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"
#include "voengine/objects/scenery/placed/IaSceneryObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace scenerytest {

// The mission: every event addressed to it, whole.
class NoteMission : public coretest::TestMission {
public:
    explicit NoteMission(NfMain* main) : coretest::TestMission(main) {}
    void ProcessEvent(NfEvent* event) override
    {
        notes.push_back(*event);
        coretest::TestMission::ProcessEvent(event);
    }
    int Count(uint32_t code) const
    {
        int n = 0;
        for (const NfEvent& e : notes)
            n += e.GetType() == code;
        return n;
    }
    std::vector<NfEvent> notes;
};

inline std::string Ins3(const char* type, const char* text)
{
    std::string data("INS3");
    std::string name(VoPlacementRecord::kNameSize, '\0');
    std::memcpy(&name[0], type, std::strlen(type));
    data += name;
    data += text;
    data += '\0';
    return data;
}

class House : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        main.reset(new coretest::TestMain);
        database = main->MakeDatabase();
        main->MakeEngine();
        server = main->HostLocalGame();
        mission = new NoteMission(main.get());
        main->SetMission(mission);
        world = mission->GetWorld();
        roomA = world->CreateRoom();
        roomB = world->CreateRoom();
    }
    void TearDown() override { main.reset(); }

    // A level null in room A carrying data (none when empty), at pos and
    // turned by yaw about Y.
    EkNull* AddNull(const char* name, const std::string& data, EkCoord3d pos = EkCoord3d(), float yaw = 0.0f)
    {
        EkNull* n = new EkNull;
        n->name.SetName(name);
        if (!data.empty())
            n->SetUserData(data.data(), int(data.size()));
        n->localPos = pos;
        if (yaw != 0.0f)
            n->localRot.RotateByYAxis(yaw);
        n->AttachToRoom(roomA);
        n->NotifyChange();
        return n;
    }
    // A named node under parent, at its local position (a null of room A,
    // so that the world deletes it).
    EkNamedSrtNode* AddChild(EkSrtNode* parent, const char* name, EkCoord3d pos = EkCoord3d())
    {
        EkNull* n = new EkNull;
        n->name.SetName(name);
        n->AttachToRoom(roomA);
        n->SetParent(parent);
        n->localPos = pos;
        n->NotifyChange();
        return n;
    }
    // A solid box object of half size `half` under parent, at pos.
    EkObject* AddBox(EkSrtNode* parent, const char* name, EkCoord3d half, EkCoord3d pos = EkCoord3d())
    {
        if (!material) {
            EkMaterial m;
            material = m.AddToWorld(world);
        }
        EkMesh mesh;
        mesh.name.SetName(name);
        for (int i = 0; i < 8; ++i) {
            EkVertex v(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
            mesh.AddVertex(v);
        }
        const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (const auto& f : faces) {
            EkPolygon a(f[0], f[1], f[2], material), b(f[0], f[2], f[3], material);
            mesh.AddPolygon(a);
            mesh.AddPolygon(b);
        }
        EkMesh* built = mesh.AddToWorld(world);
        EkObject o;
        o.SetMesh(built);
        o.name.SetName(name);
        o.localPos = pos;
        o.isStatic = false;
        EkObject* placed = o.AddToRoom(roomA);
        placed->SetParent(parent);
        placed->localPos = pos;
        placed->NotifyChange();
        return placed;
    }
    // An instance of the built-in type on the mission's heap, named after
    // its null.
    template <class T> T* Make(const char* type, const char* null)
    {
        NfType* t = database->GetType(type, false);
        EXPECT_NE(t, nullptr) << type;
        if (!t)
            return nullptr;
        if (t->GetTypeID() <= 0)
            t->ObtainID();
        T* object = dynamic_cast<T*>(t->CreatePublicInstance(nullptr));
        EXPECT_NE(object, nullptr) << type;
        if (object)
            Name(object, null);
        return object;
    }
    void Name(NfTypeInstance* object, const char* name)
    {
        NfEventString e(object->GetUID(), EVENT_SETNAME);
        e.SetString(name);
        e.Process(main.get());
    }
    void Send(NfTypeInstance* object, NFEVENT code)
    {
        NfEvent e(object->GetUID(), code);
        e.Process(main.get());
    }
    // Refreshes of ms each, as the host's scheduler sends them.
    void Tick(NfTypeInstance* object, int64_t ms, int times = 1, NFEVENT code = EVENT_REFRESH_SERVER)
    {
        for (int i = 0; i < times; ++i) {
            NfEventInt64 e(object->GetUID(), code);
            e.SetValue(ms);
            e.Process(main.get());
        }
    }
    // The same event as a client (player 5) would have sent it.
    void FromClient(NfTypeInstance* object, NfEvent& e)
    {
        e.SetTarget(object->GetUID());
        e.SetSender(5u << 24);
        e.Process(main.get());
    }
    static IaShot Shot(const char* hit = "", EkCoord3d velocity = EkCoord3d(0, 0, 1), unsigned creator = 0)
    {
        IaShot s;
        s.hitObject = hit;
        s.velocity = velocity;
        s.creator = creator;
        return s;
    }
    bool ConsoleShows(const std::string& text) { return coretest::ConsoleShows(main->GetConsole(), text); }

    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    NfDatabase* database = nullptr;
    NfServer* server = nullptr;
    NoteMission* mission = nullptr;
    EkWorld* world = nullptr;
    EkRoom* roomA = nullptr;
    EkRoom* roomB = nullptr;
    EkMaterial* material = nullptr;
};

} // namespace scenerytest
