/*
 * Converts the server description between its struct and the fixed little-endian record sent on
 * the wire. Write and Read share one table of text offsets and must stay mirror images; CopyFrom
 * and TerminateTexts keep the rule that a text ends within its 32 bytes.
 */
#include "voengine/net/NetServerInfo.h"

#include "voengine/net/NetDatagram.h"

#include <cstring>

using netdatagram::Get32;
using netdatagram::Put32;

namespace {

// Version (4 bytes) and guid (16) come first, so the texts start at 20, 32 bytes apart; the last
// ends at 148, where the player counts begin.
constexpr size_t kTexts[] = {20, 52, 84, 116};

// At most 31 characters of a text that need not be terminated in its field.
void CopyText(char* to, const char* from)
{
    // Only 31 bytes are searched: "abc" gives n = 3 and 29 zeros after it, an unterminated field
    // gives n = 31 and one zero. The zero fill also keeps leftovers of a longer earlier text out
    // of the record.
    const void* end = memchr(from, 0, NetServerInfo::kTextSize - 1);
    const size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - from) : NetServerInfo::kTextSize - 1;
    memcpy(to, from, n);
    memset(to + n, 0, NetServerInfo::kTextSize - n);
}

} // namespace

void NetServerInfo::Write(uint8_t out[kSize]) const
{
    Put32(out, version);
    memcpy(out + 4, guid, 16);
    const char* texts[] = {address, gameName, missionName, levelName};
    for (int i = 0; i < 4; ++i)
        memcpy(out + kTexts[i], texts[i], kTextSize);
    Put32(out + 148, static_cast<uint32_t>(players));
    Put32(out + 152, static_cast<uint32_t>(maxPlayers));
    out[156] = allowConnections;
}

bool NetServerInfo::Read(const uint8_t* bytes, size_t size)
{
    // Checked before the first assignment, so a short record leaves the old description whole;
    // bytes beyond kSize are ignored.
    if (!bytes || size < kSize)
        return false;
    version = Get32(bytes);
    memcpy(guid, bytes + 4, 16);
    char* texts[] = {address, gameName, missionName, levelName};
    for (int i = 0; i < 4; ++i) {
        memcpy(texts[i], bytes + kTexts[i], kTextSize);
        texts[i][kTextSize - 1] = 0;
    }
    players = static_cast<int32_t>(Get32(bytes + 148));
    maxPlayers = static_cast<int32_t>(Get32(bytes + 152));
    allowConnections = bytes[156];
    return true;
}

void NetServerInfo::CopyFrom(const NetServerInfo& other)
{
    if (&other == this)
        return;
    version = other.version;
    memcpy(guid, other.guid, sizeof guid);
    CopyText(address, other.address);
    CopyText(gameName, other.gameName);
    CopyText(missionName, other.missionName);
    CopyText(levelName, other.levelName);
    players = other.players;
    maxPlayers = other.maxPlayers;
    allowConnections = other.allowConnections;
}

void NetServerInfo::TerminateTexts(uint8_t record[kSize])
{
    for (size_t at : kTexts)
        record[at + kTextSize - 1] = 0;
}
