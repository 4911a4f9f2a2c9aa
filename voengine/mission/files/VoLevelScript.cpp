/*
 * Builds the source text of a mission script from a level's units and interactive objects and
 * writes it to disk. Text has Declarations, Statements and Interactives append to one string in
 * that order and then converts the line ends. Declarations and Statements walk the same units and
 * both use Writable and ScriptName, so that a variable assigned in the event is one declared above
 * it. A refused unit or object costs only its own lines, while a refused level name leaves no
 * script at all.
 */
#include "voengine/mission/files/VoLevelScript.h"

#include "platform/sys/NoCase.h"

#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Base names of this length or more are no catalogue type.
constexpr size_t kMaxTypeName = 63;

bool IsIdentifierCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsIdentifierText(const std::string& s, size_t longest)
{
    if (s.empty() || s.size() > longest)
        return false;
    for (char c : s)
        if (!IsIdentifierCharacter(c))
            return false;
    return true;
}

bool Is(const std::string& type, const char* marker)
{
    return pl::EqualNoCase(type.c_str(), marker);
}

// "%f" of the C library under the C numeric convention: six digits after
// the point, whatever LC_NUMERIC says.
std::string Fixed(double v)
{
    // The largest float, about 3.4e38, needs 39 digits, a sign, the point and six decimals, 47
    // characters in all, so coordinates fit; a double too long for the buffer comes out as
    // 0.000000.
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(text, r.ptr) : std::string("0.000000");
}

std::string Coord(const float v[3])
{
    return "coord3d(" + Fixed(v[0]) + ", " + Fixed(v[1]) + ", " + Fixed(v[2]) + ")";
}

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

std::string TrueFalse(int32_t v)
{
    return v ? "true" : "false";
}

// Expects bare "\n" line ends, since a "\r" already there would be doubled. The generators write
// only "\n", and IsLiteral keeps control characters out of the level's texts.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

bool VoLevelScript::IsUnitName(const std::string& name)
{
    return IsIdentifierText(name, kMaxUnitName);
}

bool VoLevelScript::IsLevelName(const std::string& name)
{
    return IsIdentifierText(name, kMaxLevelName);
}

bool VoLevelScript::IsLiteral(const std::string& text)
{
    // A byte of 0x80 or more is refused on either kind of platform: a signed char makes it
    // negative and so below 0x20, an unsigned one leaves it above 0x7e.
    for (char c : text)
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\')
            return false;
    return true;
}

std::string VoLevelScript::ScriptName(const std::string& name)
{
    std::string s = name;
    if (!s.empty())
        s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

bool VoLevelScript::IsPickup(const std::string& type)
{
    return type.size() >= 2 && std::tolower(static_cast<unsigned char>(type[0])) == 'p' &&
           std::tolower(static_cast<unsigned char>(type[1])) == 'u';
}

// Sets why only when the answer is false. The texts are checked for every unit, but the name only
// where it matters: a pickup's name is not written, and an unnamed unit has none to clash.
bool VoLevelScript::Writable(size_t index, std::string* why) const
{
    const Unit& u = units[index];
    if (u.type.size() > kMaxTypeName || !IsLiteral(u.type)) {
        *why = "its type is not a catalogue type";
        return false;
    }
    if (!IsLiteral(u.room) || !IsLiteral(u.pickup) || !IsLiteral(u.squad)) {
        *why = "a text holds a quote, a backslash or a character that is not plain";
        return false;
    }
    if (u.name.empty() || IsPickup(u.type))
        return true;
    if (!IsUnitName(u.name)) {
        *why = "its name is not letters, digits and _ (1 to 31)";
        return false;
    }
    // Only earlier units count, so the first holder of a name keeps it, and a holder that is
    // itself left out does not block a later one. Of three well-formed actors "mig", "Mig" and
    // "MIG" only the first is written. The recursion ends because it asks only about smaller
    // indexes.
    for (size_t i = 0; i < index; ++i) {
        const Unit& other = units[i];
        std::string unused;
        if (!IsPickup(other.type) && pl::EqualNoCase(other.name.c_str(), u.name.c_str()) && Writable(i, &unused)) {
            *why = "an earlier unit has its name";
            return false;
        }
    }
    return true;
}

void VoLevelScript::Declarations(std::string& out) const
{
    for (size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        std::string why;
        if (u.name.empty() || IsPickup(u.type) || !Writable(i, &why))
            continue;
        // The prefix tells the kinds apart: "base" becomes m_aiBase, or m_locBase with its _rot
        // and _room, or m_uidBase. Statements must choose prefixes by the same type tests, or it
        // would assign undeclared names.
        const std::string name = ScriptName(u.name);
        if (Is(u.type, "HeBlue")) {
            out += "  coord3d   m_ai" + name + ";\n";
        } else if (Is(u.type, "HeGreen")) {
            out += "  coord3d   m_loc" + name + ";\n";
            out += "  coord3d   m_loc" + name + "_rot;\n";
            out += "  string    m_loc" + name + "_room;\n";
        } else {
            out += "  int       m_uid" + name + ";\n";
        }
    }
}

void VoLevelScript::Statements(std::string& out) const
{
    for (size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        std::string why;
        if (!Writable(i, &why)) {
            // The reason is one of Writable's fixed texts and the unit is named by its place in
            // the list, counted from 1, so nothing of the refused text gets into the source.
            out += "    // Unit " + std::to_string(i + 1) + " left out: " + why + ".\n";
            if (!IsPickup(u.type))
                out += "\n";
            continue;
        }
        const std::string name = ScriptName(u.name);
        if (IsPickup(u.type)) {
            if (cheatPlacePickups)
                out += "    CreatePickup( " + Quoted(u.type) + ", " + Quoted(u.room) + ", " + Coord(u.pos) + " );\n";
            else
                out += "    SpawnPickup( " + Quoted(u.type) + ", " + Quoted(u.room) + ", " + Coord(u.pos) + ", " +
                       Fixed(kPickupDelay) + " );\n";
            continue;
        }
        if (Is(u.type, "HeYellow")) {
            out += "    // Start position\n";
            out += "    AddStartPos( " + Quoted(u.room) + ", " + Coord(u.pos) + ", " + Coord(u.angles) + " );\n";
        } else if (Is(u.type, "HeBlue") && !name.empty()) {
            out += "    m_ai" + name + " = " + Coord(u.pos) + ";\n";
        } else if (Is(u.type, "HeGreen") && !name.empty()) {
            out += "    // Named location " + name + "\n";
            out += "    m_loc" + name + " = " + Coord(u.pos) + ";\n";
            out += "    m_loc" + name + "_rot = " + Coord(u.angles) + ";\n";
            out += "    m_loc" + name + "_room = " + Quoted(u.room) + ";\n";
        } else if (!Is(u.type, "HeBlue") && !Is(u.type, "HeGreen") && !name.empty()) {
            const std::string uid = "m_uid" + name;
            out += "    // Actor " + name + "\n";
            // The script itself adds the half turn to the second angle: 1.5 is written as
            // PI+1.500000. Start positions and named locations get their angles as they are.
            out += "    " + uid + " = CreateActor( " + Quoted(u.type) + ", " + Quoted(name) + ", " + Quoted(u.room) +
                   ", " + Coord(u.pos) + ", coord3d(" + Fixed(u.angles[0]) + ", PI+" + Fixed(u.angles[1]) + ", " +
                   Fixed(u.angles[2]) + ") );\n";
            out += "    SetPickupType( " + uid + ", " + Quoted(u.pickup) + " );\n";
            out += "    SetSquad( " + uid + ", " + std::to_string(volevel::LeadingInt(u.squad.c_str())) + " );\n";
            out += "    SetTeam( " + uid + ", " + std::to_string(u.team) + " );\n";
            out += "    SetRank( " + uid + ", " + std::to_string(u.rank) + " );\n";
            if (u.aiOn)
                out += "    AIActivate( " + uid + " );\n";
            out += "    AISetStayRoom( " + uid + ", " + std::to_string(u.stayInRoom) + " );\n";
            out += "    AISetAggression( " + uid + ", " + std::to_string(u.aggression) + " );\n";
            out += "    AISetPickupPrio( " + uid + ", " + std::to_string(u.pickupPrio) + " );\n";
            out += "    AISetAttackPrio( " + uid + ", " + std::to_string(u.attackPrio) + " );\n";
        } else {
            // Reached only by unnamed units other than HeYellow, so the quotes are empty here.
            out += "    // Noname '" + name + "' ignored.\n";
        }
        out += "\n";
    }
}

void VoLevelScript::Interactives(std::string& out) const
{
    out += "\n    //\n    //  Interactive objects\n    //\n\n";
    for (const VoInteractiveRecord& r : interactives) {
        const VoInteractiveKind kind = volevel::KindOf(r.type);
        if (!IsLiteral(r.actor) || !IsLiteral(r.type)) {
            out += "    // An interactive object left out: its name is not plain text.\n";
            continue;
        }
        // Values that a short record lacks read as 0, so a door without values gets no call at
        // all.
        auto value = [&r](size_t i) { return i < r.values.size() ? r.values[i] : 0; };
        const std::string actor = "GetActorByName(" + Quoted(r.actor) + ")";
        switch (kind) {
        case VoInteractiveKind::kDoor: {
            if (value(0))
                out += "    DoorSetOpen( " + actor + " );\n";
            // Value 1 locks the door without a colour; values 2 to 7 each stand for a colour and
            // lock it too. With only value 3 set, the call gets true as its first colour and false
            // for the other five.
            bool anyLock = value(1) != 0;
            for (size_t i = 2; i < 8; ++i)
                anyLock = anyLock || value(i) != 0;
            // The script's lock colours come in the order 2, 1, 3, 4, 5, 6
            // of the door's flags.
            if (anyLock)
                out += "    DoorLock( " + actor + ", " + TrueFalse(value(3)) + ", " + TrueFalse(value(2)) + ", " +
                       TrueFalse(value(4)) + ", " + TrueFalse(value(5)) + ", " + TrueFalse(value(6)) + ", " +
                       TrueFalse(value(7)) + " );\n";
            break;
        }
        case VoInteractiveKind::kWindow:
            if (value(0))
                out += "    DoorSetOpen( " + actor + " );\n";
            if (value(1))
                out += "    DoorLock( " + actor + ", false, false, false, false, false, false );\n";
            break;
        case VoInteractiveKind::kLightSwitch:
            // The test is the reverse of the one for doors: the call is written for a saved 0, and
            // so also when the record has no values.
            if (!value(0))
                out += "    DoorSetOpen( " + actor + " );\n";
            break;
        default:
            out += "    // Unknown type " + r.type + "\n";
            break;
        }
    }
}

std::string VoLevelScript::Text() const
{
    if (!IsLevelName(levelName))
        return std::string();
    std::string out = "//===================================================\n//\n"
                      "//  This file was generated by Vorlane Wingbrawl.\n"
                      "//  Do NOT modify!!\n//\n"
                      "//===================================================\n\n\n"
                      "object LevelData\n{\n";
    Declarations(out);
    out += "\n  event SetupLevelData\n  {\n";
    out += "\n    LoadUserLevel( " + Quoted(levelName) + " );\n";
    Statements(out);
    Interactives(out);
    out += "\n  }\n\n}\n";
    return WithCrLf(out);
}

bool VoLevelScript::Write(const std::string& path) const
{
    // The header is part of every script, so an empty text can only mean a refused level name.
    const std::string text = Text();
    if (text.empty())
        return false;
    return volevel::WriteStaged(path, text.data(), text.size());
}
