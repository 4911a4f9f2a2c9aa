// The chat line of a multiplayer game: Enter sends the typed text as one
// "message" argument, whatever it holds; Escape drops it. Either closes it.
#include "app/ingame/ImMpMessage.h"

#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadTextEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands for the framework's "message" command and keeps its arguments.
class Messages : public NfConsoleCallback {
public:
    explicit Messages(NfConsole* console)
    {
        console->DelCommand("message");
        console->AddCommand("message", this, 1, NFCMD_PLAIN);
    }
    bool ConsoleCommand(unsigned, int argc, char** argv, bool) override
    {
        sent.emplace_back(argc == 1 ? argv[0] : "<" + std::to_string(argc) + " arguments>");
        return true;
    }
    std::vector<std::string> sent;
};

TEST(ImMpMessage, EnterSendsTheTextAsOneArgumentAndEscapeDropsIt)
{
    NfMain main{VoAssembly::MakeLayers()};
    Messages messages(main.GetConsole());
    const struct {
        const char* typed;
        VOWINDOWEVENT key;
        const char* sent; // null: nothing sent
    } cases[] = {
        {"hello all", VOWINDOWEVENT_ENTER, "hello all"},
        {"a \"quoted\" word; shutdown", VOWINDOWEVENT_ENTER, "a \"quoted\" word; shutdown"},
        {"never mind", VOWINDOWEVENT_ESCAPE, nullptr},
    };
    for (const auto& c : cases) {
        messages.sent.clear();
        auto* window = new ImMpMessage(&main, 0);
        const unsigned handle = window->GetHandle();
        window->GetField()->SetText(c.typed);
        VoWindowEvent key(window->GetField()->GetHandle(), c.key, nullptr);
        window->WindowEvent(&key);
        if (c.sent) {
            ASSERT_EQ(messages.sent.size(), 1u) << c.typed;
            EXPECT_EQ(messages.sent[0], c.sent);
        } else {
            EXPECT_TRUE(messages.sent.empty()) << c.typed;
        }
        main.CloseAllWindows();
        EXPECT_EQ(main.GetWindow(handle), nullptr);
    }
}

} // namespace
