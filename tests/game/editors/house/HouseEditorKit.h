#pragma once
// The house editor screen on the generated demo house, headless: the
// framework of the view's kit with the editor made on it, input sent to
// the editor as the application sends it, and its frames.
#include "HouseViewKit.h"

#include "editors/house/HouseEditor.h"
#include "editors/house/level/HouseLevelSession.h"
#include "editors/house/objects/LevelObject.h"
#include "editors/house/objects/LevelObjectList.h"
#include "editors/house/objects/ObjectCatalog.h"
#include "editors/house/objects/ObjectCatalogEntry.h"
#include "voengine/core/root/NfDesk.h"

#include <memory>
#include <string>

namespace editorkit {

class EditorHouse {
public:
    std::string Open(const housekit::Driver& driver = housekit::kDrivers[0])
    {
        const std::string opened = house.Open(driver, false);
        if (!opened.empty())
            return opened;
        editor = std::make_unique<HouseEditor>(house.main.get());
        if (!editor->GetView().GetWorld() || !editor->GetView().GetCamera())
            return "the demo house did not load";
        return std::string();
    }

    NfMain& Main() { return *house.main; }
    HouseView& View() { return editor->GetView(); }

    void Frames(int n, float seconds = 0.02f)
    {
        for (int i = 0; i < n; ++i)
            editor->Step(seconds);
    }
    void Send(uint32_t kind, int code)
    {
        InputEvent e;
        e.kind = kind;
        e.code = code;
        editor->Input(&e);
    }
    void KeyDown(int code)
    {
        Send(INPUT_KEY_DOWN, code);
        Frames(1);
    }
    void KeyUp(int code)
    {
        Send(INPUT_KEY_UP, code);
        Frames(1);
    }
    void Key(int code)
    {
        KeyDown(code);
        KeyUp(code);
    }
    // Closed windows go, as after the application's frame.
    void Reap() { house.main->GetDesk()->DeleteClosed(); }
    template <class W> W* Active() { return dynamic_cast<W*>(house.main->GetActiveWindow()); }

    // The first catalogue entry of that file name.
    ObjectCatalogEntry* Entry(const char* base)
    {
        for (int g = 0; g < kObjectTypeCount; ++g)
            for (ObjectCatalogEntry* e = editor->GetCatalog().GetEntries(ObjectType(g)); e; e = e->GetNext())
                if (e->IsNamed(base))
                    return e;
        return nullptr;
    }
    // Drops the selected object with a click in the middle of the view;
    // the frames it took to settle, or -1.
    int Drop(int limit = 300)
    {
        house.main->SetMousePos(295, 190);
        Send(INPUT_MOUSE_DOWN, 0);
        Send(INPUT_MOUSE_UP, 0);
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (!View().GetSelected())
                return i;
        }
        return -1;
    }
    int Placed() const { return editor->GetView().GetObjects().Count(); }

    // Declared first: the framework outlives the editor.
    housekit::DemoHouse house;
    std::unique_ptr<HouseEditor> editor;
};

} // namespace editorkit
