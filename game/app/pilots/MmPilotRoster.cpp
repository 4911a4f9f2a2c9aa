/*
 * Shows the current pilot's roster chunks as a window: a photo, a block of statistics and a list
 * of medals. The constructor reads everything once and fills the gadgets; afterwards only the
 * chosen medal changes, when WindowEvent hands its image name to ShowMedal, which loads the
 * description and the large picture. Medal names come from the roster file and become parts of
 * file paths, so MedalNames and ReadMedalText both put them through IsMedalName.
 */
#include "app/pilots/MmPilotRoster.h"

#include "app/pilots/PilotRoster.h"

#include "kivpack/KpFile.h"
#include "voengine/core/files/VoFiles.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

#include <cctype>
#include <vector>

namespace {

// A colour code is the byte 0xA4 and one digit, so n must be 0 to 9: Colour(3) gives 0xA4 followed
// by '3'.
std::string Colour(int n) { return std::string("\xA4") + char('0' + n); }

// The statistics box; the layout file places the gadgets below it.
constexpr int kStatisticsWidth = 280;
constexpr int kStatisticsHeight = 202;

// The largest medal description read.
constexpr unsigned kMaxDescription = 16384;

} // namespace

// Two lines, a blank one, four counters, another blank one and two counters make the ten lines
// that the constructor's text box has room for; a line added here needs a taller box. The roster
// must not be null.
std::string MmPilotRoster::Statistics(const NfZone& zone, VoChunkContainer* roster)
{
    std::string name = PilotRoster::ReadString(roster, "NAME");
    // The substitute text is for a roster without a NAME chunk; a chunk that holds an empty name
    // stays empty.
    if (!roster->GetChunkByID(VoChunk::MakeID("NAME")))
        name = zone.GetText(433);
    const int score = PilotRoster::ReadInt(roster, "SCOR");
    // A counter whose chunk is missing is shown as 0, which is what a newly created pilot has for
    // all six.
    auto line = [&](int label, const char* id) {
        return Colour(3) + zone.GetText(label) + ": " + Colour(4) + std::to_string(PilotRoster::ReadInt(roster, id)) +
               "\n";
    };
    std::string text = Colour(3) + zone.GetText(166) + ": " + Colour(5) + name + "\n";
    text += Colour(3) + zone.GetText(425) + ": " + Colour(4) + zone.GetText(PilotRoster::TitleText(score)) + " " +
            Colour(3) + "(" + Colour(4) + std::to_string(score) + Colour(3) + zone.GetText(426) + ")\n";
    text += "\n";
    text += line(427, "ACKI") + line(428, "GUKI") + line(429, "WUKI") + line(430, "DEAT");
    text += "\n";
    text += line(431, "PKIL") + line(432, "PDEA");
    return text;
}

MmPilotRoster::MmPilotRoster(NfMain* main, unsigned parentHandle)
    : VoWindow(0, 0, 450, 400, VOWINDOWSTYLE_CAPTION, this, parentHandle), m_main(main)
{
    m_layoutName = "MmPilotRoster";
    SetDim(true);
    const NfZone& zone = main->GetZone();
    SetCaption(zone.GetText(423));
    VoChunkContainer* roster = main->GetPilotChunks();
    const std::string photo = PilotRoster::ReadString(roster, "PICT");
    // Without a PICT chunk no photo gadget is made at all. With one, a photo whose texture did not
    // load is replaced by the placeholder.
    if (roster->GetChunkByID(VoChunk::MakeID("PICT"))) {
        auto* image = new GadImage(PilotRoster::kPhotos, photo.c_str(), 10, 10, nullptr, GetHandle(), true, true);
        if (!image->GetTexture())
            image->SetImage(PilotRoster::kPhotos, PilotRoster::kUnknownPhoto, true);
    }
    // Tall enough for the ten lines, and a title that wraps, in the
    // window font: a text box shows as many lines as its height held when
    // it was made.
    new GadTextbox(Statistics(zone, roster).c_str(), 160, 10, kStatisticsWidth, kStatisticsHeight, GetHandle(),
                   nullptr);
    m_medals = new GadImageListbox(10, 160, 270, 90, this, GetHandle());
    m_medals->SetHorizontal();
    m_medals->SetPostalAttach();
    // ShowMedal writes to this picture and to the description, so both are made before a medal is
    // selected.
    m_picture = new GadImage(kMedalPictures, "", 300, 160, nullptr, GetHandle(), false, false);
    m_picture->SetAutoCenter(true);
    m_description = new GadTextbox("", 10, 270, 252, 110, GetHandle(), nullptr);
    auto* close = new GadTextButton(290, 363, zone.GetText(10), nullptr, GetHandle(), this);
    close->RestrictWidth(158);
    m_close = close->GetHandle();
    // Ends up as the last medal in the roster, which the window then opens with; it stays null
    // when there are no medals.
    GadImage* last = nullptr;
    for (const std::string& name : MedalNames(roster)) {
        last = new GadImage(kMedalPictures, name.c_str(), m_medals, false);
        last->SetAutoCenter(true);
    }
    m_medals->Select(nullptr, true);
    if (last)
        m_medals->Select(last, true);
}

// The name is joined into a path, so dots and slashes are refused and it cannot lead out of the
// medal folder: "medal_rookie" passes, "..\x" fails at its first character.
bool MmPilotRoster::IsMedalName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxMedalName)
        return false;
    // Read as unsigned because isalnum is undefined for the negative values a plain char can have.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-')
            return false;
    return true;
}

std::vector<std::string> MmPilotRoster::MedalNames(VoChunkContainer* roster)
{
    std::vector<std::string> names;
    const int medal = VoChunk::MakeID("MEDA");
    // Passing the previous chunk continues the search behind it; a medal listed twice is returned
    // twice.
    for (VoChunk* c = roster->GetChunkByID(medal); c; c = roster->GetChunkByID(medal, c)) {
        std::string name = c->ReadString();
        if (IsMedalName(name))
            names.push_back(std::move(name));
    }
    return names;
}

// On false, text is left untouched. An empty file counts as found and gives an empty text.
bool MmPilotRoster::ReadMedalText(NfMain* main, const char* medal, std::string* text)
{
    if (!medal || !IsMedalName(medal))
        return false;
    const std::string path = std::string("game\\missions\\medals\\") + medal + ".txt";
    KpFile file(path.c_str(), main->GetPackageList());
    if (!file.IsValid())
        return false;
    // A longer file is cut at 16384 bytes, not refused.
    const unsigned size = file.GetSize() < kMaxDescription ? file.GetSize() : kMaxDescription;
    std::vector<char> bytes(size);
    const unsigned got = size ? file.Read(bytes.data(), 1, size) : 0;
    // Takes the count actually read, so a short read leaves no zero bytes at the end of the text.
    text->assign(bytes.data(), got);
    return true;
}

// A medal without a readable description clears the text and leaves the picture as it was. For
// "medal_rookie" the picture loaded is "largemedal_rookie".
void MmPilotRoster::ShowMedal(const char* medal)
{
    std::string text;
    if (!medal || !ReadMedalText(m_main, medal, &text)) {
        m_descriptionText.clear();
        m_description->SetText("");
        return;
    }
    m_descriptionText = text;
    m_description->SetText(text.c_str());
    m_picture->SetImage(kMedalPictures, (std::string("large") + medal).c_str(), false);
}

bool MmPilotRoster::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    if (event->event == 2 && event->handle == m_close) {
        Destroy();
    } else if (event->event == 8) {
        // The constructor puts nothing but GadImage entries in the medal list, which is what the
        // unchecked cast relies on. Adding another kind of entry would break it.
        if (auto* image = static_cast<GadImage*>(event->data))
            ShowMedal(image->GetImage());
    }
    return true;
}
