/*
 * Builds a tabbed window that pauses the mission while it is open and shows maps, past messages
 * and a short briefing. The constructor fills all three pages once, so messages that arrive later
 * do not appear. Tab and ShowPage only switch between finished pages, and Escape, Enter or a
 * page's own button lead to Close, which undoes the pause and the mouse cursor.
 */
#include "app/ingame/ImInfo.h"

#include "platform/input/KeyCodes.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/files/VoFiles.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"
#include "voengine/mission/VoMission.h"

#include <cstdio>

namespace {

// Pixels between the Close button and the page's right edge.
constexpr float kInfoCloseMargin = 6.0f;

// Drops everything from a '<' up to the next '>', so "a<b>c" becomes "ac". A '>' with no tag open
// is kept, and a '<' that is never closed drops the rest of the text.
std::string WithoutTags(const std::string& text)
{
    std::string out;
    bool tag = false;
    for (char c : text) {
        if (c == '<')
            tag = true;
        else if (c == '>' && tag)
            tag = false;
        else if (!tag)
            out += c;
    }
    return out;
}

// A missing chunk gives an empty string, so the summary still shows its headings.
std::string ChunkText(VoChunkContainer& file, const char* id)
{
    VoChunk* chunk = file.GetChunkByID(VoChunk::MakeID(id));
    return chunk ? std::string(chunk->ReadString()) : std::string();
}

} // namespace

std::string ImInfo::BriefingSummary(const NfZone& zone, const char* file)
{
    VoChunkContainer briefing;
    if (!file || !briefing.Read(file))
        return "\nTop secret\n";
    std::string text = ChunkText(briefing, "NAME") + "\n\n";
    // Tags go before the cut, so the limit counts visible characters and cannot split a tag.
    text += std::string(zone.GetText(542)) + ":\n" + WithoutTags(ChunkText(briefing, "PRIM")).substr(0, kObjectiveLength);
    text += "\n\n" + std::string(zone.GetText(541)) + ":\n" +
            WithoutTags(ChunkText(briefing, "SCND")).substr(0, kObjectiveLength);
    return text;
}

ImInfo::ImInfo(NfMain* main, unsigned parentHandle)
    : VoWindow(0, 0, 330, 330, VOWINDOWSTYLE_CAPTION, this, parentHandle), m_main(main)
{
    m_layoutName = "ImInfo";
    const NfZone& zone = main->GetZone();
    SetCaption(zone.GetText(537));
    auto* group = new GadFolderGroup(0, 0, GetHandle(), this);
    // Indexed by PAGE, so the order must follow the enum: maps, messages, briefing.
    const int tabTexts[kPages] = {538, 51, 540};
    GadFolder* pages[kPages];
    for (int p = 0; p < kPages; ++p) {
        m_tabs[p] = new GadFolderButton(zone.GetText(tabTexts[p]), group);
        pages[p] = new GadFolder(group, m_tabs[p]);
        // Created at x 0 because its width is known only once the caption is set. In a window 330
        // wide, a button of 60 then moves to 330 - 60 - 6 = 264.
        auto* close = new GadTextButton(0, 280, zone.GetText(10), nullptr, pages[p]->GetHandle(), this);
        // At the right, whole inside the page however wide its caption.
        close->SetPos(EkCoord2d(GetSize().x - close->GetSize().x - kInfoCloseMargin, 280));
        m_close[p] = close->GetHandle();
    }
    auto* maps = new GadImageListbox(10, 10, 286, 256, nullptr, pages[kMaps]->GetHandle());
    maps->SetSortedAttach();
    maps->ListImages("Graphics\\Ingame\\Maps", "*.gti");
    maps->Select(maps->GetFirstEntry(), true);
    m_focus[kMaps] = maps;

    std::string history;
    if (NfMission* mission = main->GetCurrentMission())
        for (NfMessage* m = mission->GetHistory(); m; m = m->GetNext()) {
            char line[1024];
            // The precision keeps a long message within the buffer: 2 + 1000 + 1 characters and
            // the terminator make 1004 of 1024.
            std::snprintf(line, sizeof line, "- %.1000s\n", m->GetMessageA());
            history += line;
        }
    m_focus[kMessages] = new GadTextbox(history.c_str(), 10, 10, 286, 256, pages[kMessages]->GetHandle(), nullptr);

    // With no briefing set, the page stays empty and its focus entry null, which ShowPage allows
    // for.
    const char* briefing = main->GetConsole()->GetStringVariable("briefing");
    if (briefing && *briefing)
        m_focus[kBriefing] = new GadTextbox(BriefingSummary(zone, briefing).c_str(), 10, 10, 303, 256,
                                            pages[kBriefing]->GetHandle(), nullptr);
    ShowPage(kBriefing);
    main->ShowMouseCursor();
    main->GetConsole()->Execute("pause");
}

void ImInfo::ShowPage(PAGE page)
{
    m_page = page;
    m_tabs[page]->SetState(true);
    if (m_focus[page] && m_focus[page]->GetParentWin())
        m_focus[page]->GetParentWin()->SetActiveChild(m_focus[page]);
}

void ImInfo::Close()
{
    Destroy();
    m_main->GetConsole()->Execute("unpause");
    m_main->HideMouseCursor();
}

bool ImInfo::PreprocessInput(InputEvent* event)
{
    if (event && event->kind == INPUT_KEY_DOWN) {
        if (event->code == pl::key::Escape || event->code == pl::key::Enter) {
            Close();
            return false;
        }
        if (event->code == pl::key::Tab) {
            // Briefing, messages, maps, and round again.
            ShowPage(m_page == kBriefing ? kMessages : m_page == kMessages ? kMaps : kBriefing);
            return false;
        }
    }
    return VoWindow::PreprocessInput(event);
}

bool ImInfo::WindowEvent(VoWindowEvent* event)
{
    if (!event || event->event != 2)
        return true;
    // Each page has its own button, so the handle is compared with all three.
    for (unsigned close : m_close)
        if (event->handle == close) {
            Close();
            break;
        }
    return true;
}
