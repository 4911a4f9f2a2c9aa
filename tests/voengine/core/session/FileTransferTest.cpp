// File transfer between a host and its clients: downloads slow and fast,
// empty and missing files, uploads accepted and refused, names checked on
// both sides, transfers bound to their connection, and what a client keeps
// when a host misbehaves.
//
// Host and clients share one data root here, so files that only one side
// may have lie in that side's own package.
#include "voengine/core/NetGameKit.h"
#include "voengine/core/FrameTestKit.h"
#include "kivpack/KpWriter.h"
#include "platform/sys/Path.h"
#include "voengine/core/files/NfBytes.h"
#include "voengine/core/root/NfProgress.h"
#include "voengine/core/session/NfTransfer.h"
#include "voengine/core/session/NfTransferList.h"
#include "voengine/core/session/NfTransferMessage.h"
#include "voengine/core/session/NfTransferName.h"
#include "voengine/net/NetProtocol.h"
#include "voengine/net/UdpClient.h"
#include "voengine/net/UdpServer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using netgame::NetGame;

namespace {

using Bytes = std::vector<uint8_t>;

std::string Pattern(size_t n, unsigned seed)
{
    // Makes contents that reveal a lost, repeated or swapped chunk. The shifted term keeps the
    // bytes from repeating every 256: a byte and the one 800 further on differ by 800 * 131 + 25,
    // which is 121 modulo 256.
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char((i * 131 + seed * 7 + (i >> 5)) & 0xff);
    return s;
}

// Gives a framework root a package of files only it has.
bool GivePackage(NfMain* main, const std::string& name, const std::vector<std::pair<std::string, std::string>>& files)
{
    // Writes the package and a list file naming it, then has the root load that list. Both go into
    // the shared data root, so two roots in one test need different package names.
    KpWriter writer;
    for (const auto& f : files)
        if (!writer.AddFile(f.first.c_str(), f.second.data(), f.second.size(), KpEncoding::Store))
            return false;
    if (!writer.Write(ScratchDir::Full(name + ".kp").c_str()))
        return false;
    // The list is a text file with one package per line; LoadPackages takes the list's name, not
    // the package's.
    if (!ScratchDir::Write(name + ".lst", name + ".kp\n"))
        return false;
    main->LoadPackages((name + ".lst").c_str());
    return true;
}

// Names in a folder of the data root (empty when there is no folder).
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* d = opendir(ScratchDir::Full(folder).c_str());
    // A missing folder and an empty one give the same result, so a test for emptiness also passes
    // when nothing ever made the folder.
    if (!d)
        return names;
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
            names.push_back(e->d_name);
    closedir(d);
    return names;
}

Bytes RequestBytes(uint32_t other, uint32_t own, bool fast, const char* name)
{
    // Builds a download or upload request. Each side numbers its own transfers: ownHandle is the
    // sender's number and comes back as otherHandle in the reply, while otherHandle is 0 as long
    // as the receiver has none.
    nftransfer::Request r;
    r.otherHandle = other;
    r.ownHandle = own;
    r.fast = fast;
    // Copies one byte less than the field holds, so a long name is cut and cannot fill the field
    // to its last byte.
    std::strncpy(r.name, name, sizeof r.name - 1);
    Bytes b(nftransfer::Request::kSize);
    r.Write(b.data());
    return b;
}

Bytes AnswerBytes(uint32_t other, uint32_t own, bool fast, uint32_t size)
{
    // Builds the reply to a request: the asker's handle, the sender's own, the mode granted and
    // the file's size. A size of 0 means that nothing will come.
    nftransfer::Answer a;
    a.otherHandle = other;
    a.ownHandle = own;
    a.fast = fast;
    a.size = size;
    Bytes b(nftransfer::Answer::kSize);
    a.Write(b.data());
    return b;
}

Bytes HandleBytes(uint32_t handle)
{
    // A bare handle is the whole body of the next and end messages; the player id message has the
    // same four-byte form.
    Bytes b(4);
    nfbytes::PutU32(b.data(), handle);
    return b;
}

// Sized once and filled in place: growing the handle's vector by insert
// makes an optimising GCC warn of a copy past its end that cannot happen.
Bytes ChunkBytes(uint32_t handle, const std::string& data)
{
    Bytes b(4 + data.size());
    nfbytes::PutU32(b.data(), handle);
    // The file's bytes start after the handle, which is why the tests take 4 off a data message's
    // length.
    std::copy(data.begin(), data.end(), b.begin() + 4);
    return b;
}

bool Put(Net& net, uint32_t type, const Bytes& bytes, int32_t connection = 0)
{
    // Sends one message. A client leaves the connection at 0; a host names the peer it means.
    NetMessage m;
    m.type = type;
    m.connection = connection;
    // The message borrows the vector's memory for the call. PutMessage takes a plain pointer,
    // hence the cast.
    m.data = const_cast<uint8_t*>(bytes.data());
    m.length = uint32_t(bytes.size());
    const bool sent = net.PutMessage(&m, true);
    // Cleared before the message is destroyed, because the buffer belongs to the vector.
    m.data = nullptr;
    return sent;
}

// A copy of one message, good after the network's own message has been reused.
struct Received {
    uint32_t type = 0;
    Bytes bytes;
};

// A client that speaks the transfer messages by hand to a real host.
class RawClient {
public:
    // Connects on the local machine and does not try when the socket failed to open.
    bool Join(int port) { return m_net.Open() && m_net.Connect("127.0.0.1", port); }
    bool Send(uint32_t type, const Bytes& bytes) { return Put(m_net, type, bytes); }
    // The next transfer message, the game polling meanwhile.
    bool Next(NetGame* game, Received* out, int ms = netgame::kPatienceMs)
    {
        // The deadline in milliseconds.
        const int64_t end = pl::PerfCounter() / 1000 + ms;
        for (;;) {
            NetMessage m;
            // Empties the queue before looking at the clock, so a message that is already there is
            // found even after the deadline. Messages of other kinds are dropped.
            while (m_net.GetMessage(&m))
                if (nftransfer::IsTransferType(m.type)) {
                    out->type = m.type;
                    out->bytes.assign(m.data, m.data + m.length);
                    return true;
                }
            if (pl::PerfCounter() / 1000 > end)
                return false;
            // Host and client run in this one thread; without polling the game here the host would
            // never read the request.
            game->Poll();
            pl::SleepMs(1);
        }
    }

private:
    UdpClient m_net;
};

// A host played by the test: it gives player id 2 to whoever joins and
// hands every other message to the script.
class FakeHost {
public:
    // Port 0 lets the system choose a free one, which JoinFake asks for afterwards. A constructor
    // returns nothing, so the fatal ASSERT form cannot be used here.
    FakeHost() { EXPECT_TRUE(server.Open(0)); }
    static void Poll(void* user)
    {
        // Runs as the peer's idle callback, which passes the object back as an untyped pointer.
        FakeHost* self = static_cast<FakeHost*>(user);
        NetMessage m;
        // Looks again before every message whether the server is open, because a script may close
        // it from within this loop.
        while (self->server.IsOpen() && self->server.GetMessage(&m)) {
            if (m.type == NETMSG_CONNECT) {
                // Remembers the latest connection only, so one fake host serves one peer.
                self->connection = m.connection;
                Put(self->server, NETMSG_PLAYERID, HandleBytes(2), m.connection);
                continue;
            }
            // Calling an empty std::function throws, so a host without a script just swallows the
            // messages.
            if (self->script)
                self->script(m.type, Bytes(m.data, m.data + m.length));
        }
    }
    // Goes to the peer that connected last; a script must not send before a peer has joined.
    void Send(uint32_t type, const Bytes& bytes) { Put(server, type, bytes, connection); }
    // Answers a download request as the host's transfer kHandle of `size`
    // bytes.
    void Answer(const Bytes& request, bool fast, uint32_t size)
    {
        nftransfer::Request q;
        ASSERT_TRUE(q.Read(request.data(), request.size()));
        // The request's own handle becomes the answer's other handle. That is how the client finds
        // the transfer the answer belongs to.
        Send(NFTRANSFER_ANSWER, AnswerBytes(q.ownHandle, kHandle, fast, size));
    }
    // The whole of transfer kHandle: one chunk and the end.
    void SendAll(const std::string& data)
    {
        // Sends the data whatever size was announced, so a test can make the transfer too short or
        // too long just by the size it puts in the answer.
        Send(NFTRANSFER_HOST_DATA, ChunkBytes(kHandle, data));
        Send(NFTRANSFER_HOST_END, HandleBytes(kHandle));
    }

    static constexpr uint32_t kHandle = 500;

    UdpServer server;
    int32_t connection = 0;
    // Called with each message's type and a copy of its bytes, from inside Poll and therefore
    // while the peer is waiting.
    std::function<void(uint32_t, const Bytes&)> script;
};

// A real host with one joined client. Tests of a misbehaving host use a second root that is joined
// to a FakeHost instead.
class VoFileTransfer : public NetGame {
protected:
    void SetUp() override
    {
        // The base class has to be set up before a client can join its host.
        NetGame::SetUp();
        client = Join();
        ASSERT_NE(client, nullptr);
    }
    // A client joined to a fake host instead.
    NfServer* JoinFake(FakeHost* fake)
    {
        fakeMain.reset(new netgame::PeerMain);
        NfServer* peer = fakeMain->MakeServer();
        peer->SetPort(fake->server.GetPort());
        // Set before Connect: the peer waits inside Connect and GetRemoteFile, and the fake host
        // gets to answer only when this callback runs.
        peer->SetIdleCallback(&FakeHost::Poll, fake);
        NfServer::Waits waits;
        // Short waits, so a test in which the host keeps silent ends after 300 ms instead of the
        // usual time.
        waits.transferAnswer = 300;
        waits.transferStall = 300;
        peer->SetWaits(waits);
        // Null tells the caller that the connection failed; the tests assert on it before going
        // on.
        return peer->Connect("127.0.0.1", false) ? peer : nullptr;
    }
    void SetBoth(const char* line)
    {
        // The line is passed as an argument, so a percent sign in it is not read as a format.
        hostMain->GetConsole()->Execute("%s", line);
        MainOf(client)->GetConsole()->Execute("%s", line);
    }

    NfServer* client = nullptr;
    std::unique_ptr<netgame::PeerMain> fakeMain;
};

} // namespace

TEST_F(VoFileTransfer, ASlowDownloadOf1600BytesArrivesWhole)
{
    const std::string data = Pattern(1600, 1);
    // The package is loaded by the host's root alone. A loose file in the shared data root would
    // be found by the client too, and nothing would be transferred.
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", {{"game\\data\\big.bin", data}}));
    EXPECT_EQ(client->GetRemoteFile("game\\data\\big.bin", true), 1600);
    // The name's backslashes become folders below the cache.
    EXPECT_EQ(ScratchDir::Read("cache/game/data/big.bin"), data);
    EXPECT_TRUE(Shows(client, "File transfer: Requesting file: game\\data\\big.bin"));
    EXPECT_TRUE(Shows(client, "File transfer: Downloading game\\data\\big.bin in 1600 bytes."));
    EXPECT_TRUE(Shows(client, "File transfer: Downloaded game\\data\\big.bin successfully."));
    EXPECT_TRUE(Shows(host, "File Request: game\\data\\big.bin (1600 bytes)"));
    EXPECT_EQ(Listing("cache/game/data").size(), 1u) << "no temporary file stays";
    EXPECT_EQ(client->GetTransfers().GetFirst(), nullptr) << "the call's record is gone with it";
    // The client returns when it has the end message, and the host may need a few more polls to
    // clear its record.
    Settle(50);
    EXPECT_EQ(host->GetTransfers().GetFirst(), nullptr) << "the host drops a finished record";
}

TEST_F(VoFileTransfer, SlowDownloadsAroundTheChunkSizeArriveWhole)
{
    // 1, 799, 800, 801 and 1601 bytes. A last chunk that is short can end the transfer together
    // with its data, while a file of exactly 800 needs one more request that finds nothing left.
    const uint32_t sizes[] = {1, nftransfer::kChunk - 1, nftransfer::kChunk, nftransfer::kChunk + 1,
                              2 * nftransfer::kChunk + 1};
    std::vector<std::pair<std::string, std::string>> files;
    for (uint32_t n : sizes)
        files.push_back({"game\\data\\size" + std::to_string(n) + ".bin", Pattern(n, n % 7u)});
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", files));
    for (const auto& f : files) {
        SCOPED_TRACE(f.first);
        EXPECT_EQ(client->GetRemoteFile(f.first.c_str(), true), int(f.second.size()));
        // Takes the part after the last backslash, since the cache path is written with forward
        // slashes.
        std::string cached = "cache/game/data/" + f.first.substr(f.first.rfind('\\') + 1);
        EXPECT_EQ(ScratchDir::Read(cached), f.second);
    }
}

TEST_F(VoFileTransfer, ADownloadDrawsFramesOfTheDownloadDisplayWhileItRuns)
{
    // 50 chunks, one round trip each.
    const std::string data = Pattern(40000, 4);
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", {{"game\\data\\big.bin", data}}));
    // Recording the host's screen as well shows that sending a file draws nothing there.
    frametest::RecordingScreen clientScreen(640, 480), hostScreen(640, 480);
    MainOf(client)->SetScreen(&clientScreen);
    hostMain->SetScreen(&hostScreen);
    const int64_t start = pl::PerfCounter() / 1000;
    EXPECT_EQ(client->GetRemoteFile("game\\data\\big.bin", true), 40000);
    const int64_t took = pl::PerfCounter() / 1000 - start;
    // Both screens are locals of this test, so the roots let go of them as soon as the call is
    // over.
    MainOf(client)->SetScreen(nullptr);
    hostMain->SetScreen(nullptr);
    EXPECT_EQ(ScratchDir::Read("cache/game/data/big.bin"), data);

    // The first and the last step at least; no more than the pace allows.
    const size_t frames = clientScreen.Count(frametest::Drawn::kFlip);
    EXPECT_GE(frames, 2u);
    // One frame per kProgressMs of the time really taken, plus the first and the last. Measuring
    // the time keeps the limit fair on a slow machine.
    EXPECT_LE(frames, size_t(2 + took / NfTransferList::kProgressMs)) << "drawing must not slow the transfer";
    EXPECT_EQ(hostScreen.Count(frametest::Drawn::kFlip), 0u) << "the host's own frames are its main loop's";
    // The last frame: the panel under the loading bar with its bar full.
    bool fullBar = false;
    // The loading screen's own bar lies at 427, so the limit of 440 leaves only the download's
    // bar, full at 394 pixels.
    for (const frametest::Drawn& d : clientScreen.drawn)
        fullBar = fullBar || (d.kind == frametest::Drawn::kFill && d.y > 440.0f && std::abs(d.w - 394.0f) < 0.01f &&
                              d.colour == 0x0041B428u);
    EXPECT_TRUE(fullBar);
    // The folder is left out of the text, and 40000 / 1024 is 39.06, shown with one digit as 39.1.
    EXPECT_STREQ(DownloadProgress::szLastStatus, "Downloading big.bin (39.1/39.1Kb)...");
    EXPECT_EQ(DownloadProgress::lLastProgress, 100);
    EXPECT_EQ(DownloadProgress::pMain, nullptr) << "the call released the display";
}

TEST_F(VoFileTransfer, TheHostSendsASlowFileOneChunkPerRequest)
{
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", {{"game\\data\\big.bin", Pattern(1600, 2)}}));
    RawClient raw;
    ASSERT_TRUE(raw.Join(port));
    // 77 is the raw client's own handle; the host must return it so that the client can match the
    // answer.
    ASSERT_TRUE(raw.Send(NFTRANSFER_DOWNLOAD, RequestBytes(0, 77, false, "game\\data\\big.bin")));
    Received r;
    ASSERT_TRUE(raw.Next(this, &r));
    ASSERT_EQ(r.type, uint32_t(NFTRANSFER_ANSWER));
    nftransfer::Answer answer;
    ASSERT_TRUE(answer.Read(r.bytes.data(), r.bytes.size()));
    EXPECT_EQ(answer.otherHandle, 77u);
    EXPECT_EQ(answer.size, 1600u);
    EXPECT_FALSE(answer.fast);
    std::vector<size_t> chunks;
    // Every request must bring exactly one message: 800 bytes, another 800, then the end. A host
    // that sent ahead would put a wrong message in the next round.
    for (int requests = 1; requests <= 3; ++requests) {
        ASSERT_TRUE(raw.Send(NFTRANSFER_NEXT, HandleBytes(answer.ownHandle)));
        ASSERT_TRUE(raw.Next(this, &r));
        if (r.type == NFTRANSFER_HOST_END) {
            EXPECT_EQ(requests, 3) << "the third request reads nothing and ends it";
            break;
        }
        ASSERT_EQ(r.type, uint32_t(NFTRANSFER_HOST_DATA));
        // Leaves out the four bytes of the handle in front of the data.
        chunks.push_back(r.bytes.size() - 4);
    }
    EXPECT_EQ(chunks, (std::vector<size_t>{800, 800}));
}

// A host serves a connection at most kMaxPerConnection files at a time: the
// next request is answered with nothing, and once one transfer has ended a
// new one is served again.
TEST_F(VoFileTransfer, TheNinthTransferAtOnceIsRefusedUntilOneEnds)
{
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", {{"game\\data\\small.bin", Pattern(10, 4)}}));
    RawClient raw;
    ASSERT_TRUE(raw.Join(port));
    std::vector<uint32_t> handles;
    // Opens one transfer more than allowed and asks for no data, so all the earlier ones stay
    // open. The loop counter doubles as the client's handle.
    for (uint32_t own = 1; own <= uint32_t(NfTransferList::kMaxPerConnection) + 1; ++own) {
        ASSERT_TRUE(raw.Send(NFTRANSFER_DOWNLOAD, RequestBytes(0, own, false, "game\\data\\small.bin")));
        Received r;
        ASSERT_TRUE(raw.Next(this, &r));
        ASSERT_EQ(r.type, uint32_t(NFTRANSFER_ANSWER));
        nftransfer::Answer answer;
        ASSERT_TRUE(answer.Read(r.bytes.data(), r.bytes.size()));
        EXPECT_EQ(answer.otherHandle, own);
        if (own <= uint32_t(NfTransferList::kMaxPerConnection)) {
            EXPECT_EQ(answer.size, 10u) << "request " << own;
            handles.push_back(answer.ownHandle);
        } else {
            // A refusal still answers under the client's handle but carries neither a size nor a
            // host handle, so the client need not wait for a timeout.
            EXPECT_EQ(answer.size, 0u) << "the ninth at once";
            EXPECT_EQ(answer.ownHandle, 0u);
        }
    }
    EXPECT_TRUE(Shows(host, "asks for too many files at once"));

    // The first transfer runs to its end; its place is free again.
    Received r;
    // The file has ten bytes: the first request brings them all and the second finds nothing left
    // and brings the end. Only then does the host give the place back.
    ASSERT_TRUE(raw.Send(NFTRANSFER_NEXT, HandleBytes(handles[0])));
    ASSERT_TRUE(raw.Next(this, &r));
    ASSERT_EQ(r.type, uint32_t(NFTRANSFER_HOST_DATA));
    ASSERT_TRUE(raw.Send(NFTRANSFER_NEXT, HandleBytes(handles[0])));
    ASSERT_TRUE(raw.Next(this, &r));
    ASSERT_EQ(r.type, uint32_t(NFTRANSFER_HOST_END));
    ASSERT_TRUE(raw.Send(NFTRANSFER_DOWNLOAD, RequestBytes(0, 99, false, "game\\data\\small.bin")));
    ASSERT_TRUE(raw.Next(this, &r));
    ASSERT_EQ(r.type, uint32_t(NFTRANSFER_ANSWER));
    nftransfer::Answer again;
    ASSERT_TRUE(again.Read(r.bytes.data(), r.bytes.size()));
    EXPECT_EQ(again.otherHandle, 99u);
    EXPECT_EQ(again.size, 10u);
}

TEST_F(VoFileTransfer, TheHostClosesASlowTransferThatStopsMoving)
{
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", {{"game\\data\\big.bin", Pattern(4000, 2)}}));
    NfServer::Waits waits;
    // Shortens only the host's limit for a transfer that does not move.
    waits.transferStall = 300;
    host->SetWaits(waits);
    RawClient raw;
    ASSERT_TRUE(raw.Join(port));
    ASSERT_TRUE(raw.Send(NFTRANSFER_DOWNLOAD, RequestBytes(0, 77, false, "game\\data\\big.bin")));
    Received r;
    ASSERT_TRUE(raw.Next(this, &r));
    nftransfer::Answer answer;
    ASSERT_TRUE(answer.Read(r.bytes.data(), r.bytes.size()));
    ASSERT_TRUE(raw.Send(NFTRANSFER_NEXT, HandleBytes(answer.ownHandle)));
    ASSERT_TRUE(raw.Next(this, &r));
    // 4000 bytes are five chunks, so after the first one the transfer is certainly still open.
    ASSERT_EQ(r.type, uint32_t(NFTRANSFER_HOST_DATA));
    ASSERT_NE(host->GetTransfers().GetFirst(), nullptr);
    // The peer stays joined but asks for nothing more.
    EXPECT_TRUE(coretest::PollUntil([&] { Poll(); }, [&] { return host->GetTransfers().GetFirst() == nullptr; },
                                    netgame::kPatienceMs));
    EXPECT_TRUE(Shows(host, "File transfer: game\\data\\big.bin for connection"));
    // What it asks for afterwards names no transfer.
    ASSERT_TRUE(raw.Send(NFTRANSFER_NEXT, HandleBytes(answer.ownHandle)));
    // An unknown handle gets no reply at all, not even an end message.
    EXPECT_FALSE(raw.Next(this, &r, 300));
}

TEST_F(VoFileTransfer, AFastDownloadStreamsEveryChunkAtOnce)
{
    const std::string data = Pattern(5000, 3);
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", {{"game\\levels\\house.level", data}}));
    // The host grants fast mode only when it wants it too.
    RawClient raw;
    ASSERT_TRUE(raw.Join(port));
    // The client asks for fast mode while the host's setting is still off. The answer carries the
    // mode in force, and a client has to follow that, not its own wish.
    ASSERT_TRUE(raw.Send(NFTRANSFER_DOWNLOAD, RequestBytes(0, 5, true, "game\\levels\\house.level")));
    Received r;
    ASSERT_TRUE(raw.Next(this, &r));
    nftransfer::Answer answer;
    ASSERT_TRUE(answer.Read(r.bytes.data(), r.bytes.size()));
    EXPECT_FALSE(answer.fast);

    // The real client below needs the setting as well, since both sides must want fast mode.
    SetBoth("set transfer_fast true");
    ASSERT_TRUE(raw.Send(NFTRANSFER_DOWNLOAD, RequestBytes(0, 6, true, "game\\levels\\house.level")));
    ASSERT_TRUE(raw.Next(this, &r));
    ASSERT_TRUE(answer.Read(r.bytes.data(), r.bytes.size()));
    EXPECT_TRUE(answer.fast);
    // The single request of the fast transfer; after it the host sends all chunks and the end
    // unasked.
    ASSERT_TRUE(raw.Send(NFTRANSFER_NEXT, HandleBytes(answer.ownHandle)));
    size_t got = 0;
    int messages = 0;
    for (;;) {
        ASSERT_TRUE(raw.Next(this, &r));
        if (r.type == NFTRANSFER_HOST_END)
            break;
        got += r.bytes.size() - 4;
        ++messages;
    }
    EXPECT_EQ(got, 5000u);
    // 5000 is 6 * 800 + 200.
    EXPECT_EQ(messages, 7) << "six of 800 and one of 200, on one request";

    EXPECT_EQ(client->GetRemoteFile("game\\levels\\house.level", false), 5000);
    EXPECT_EQ(ScratchDir::Read("cache/game/levels/house.level"), data);
    EXPECT_FALSE(pl::FileExists("game/levels/house.level")) << "a client writes into the cache only";
}

TEST_F(VoFileTransfer, AnEmptyOrMissingFileIsAFailure)
{
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", {{"game\\data\\empty.bin", ""}, {"game\\data\\kept.bin", "abc"}}));
    // The size of a delivered file is the return value, so an empty file cannot be told from a
    // failure and counts as one.
    EXPECT_EQ(client->GetRemoteFile("game\\data\\empty.bin", true), 0);
    EXPECT_TRUE(Shows(client, "Failed to download game\\data\\empty.bin"));
    EXPECT_EQ(client->GetRemoteFile("game\\data\\nowhere.bin", true), 0);
    EXPECT_TRUE(Shows(client, "Failed to download game\\data\\nowhere.bin"));
    EXPECT_TRUE(Listing("cache/game/data").empty()) << "neither an empty file nor a temporary one";
    // A host that withholds its files sends nothing, whatever it has.
    hostMain->GetConsole()->Execute("set transfer_enabled false");
    // This file exists and has three bytes, so the setting alone can be the reason for the
    // refusal.
    EXPECT_EQ(client->GetRemoteFile("game\\data\\kept.bin", true), 0);
    EXPECT_TRUE(Listing("cache/game/data").empty());
}

TEST_F(VoFileTransfer, AnUploadGoesToTheHostsUploadFolderAndIsServedFromThere)
{
    const std::string sticker = Pattern(2100, 4);
    // Lies in the client's package only. If the host could find the file it would keep its own
    // copy and take nothing.
    ASSERT_TRUE(GivePackage(MainOf(client), "client", {{"user\\save\\stickers\\me.tga", sticker}}));
    EXPECT_TRUE(client->UploadFile("user\\save\\stickers\\me.tga"));
    EXPECT_TRUE(Shows(client, "File transfer: Requesting file upload: user\\save\\stickers\\me.tga."));
    EXPECT_TRUE(Shows(client, "File transfer: Successfully uploaded user\\save\\stickers\\me.tga!"));
    EXPECT_TRUE(Shows(host, "Upload request accepted: user\\save\\stickers\\me.tga"));
    // The client may finish before the host has stored the last chunk, so the host is polled until
    // the whole file is there.
    ASSERT_TRUE(Until([&] { return ScratchDir::Read("cache/upload/user/save/stickers/me.tga") == sticker; }));
    EXPECT_FALSE(pl::FileExists("user/save/stickers/me.tga")) << "never beside the host's own files";
    EXPECT_EQ(Listing("cache/upload/user/save/stickers").size(), 1u);

    // Another peer fetches it from the host.
    NfServer* other = Join();
    ASSERT_NE(other, nullptr);
    // The second peer uses the plain name without the upload folder; the host looks there by
    // itself.
    EXPECT_EQ(other->GetRemoteFile("user\\save\\stickers\\me.tga", false), 2100);
    EXPECT_EQ(ScratchDir::Read("cache/user/save/stickers/me.tga"), sticker);
}

TEST_F(VoFileTransfer, AnUploadTheHostHasAlreadyKeepsTheHostsCopy)
{
    // Different contents on the two sides, so a copy in the wrong place could be recognised.
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", {{"user\\save\\stickers\\both.tga", "host's"}}));
    ASSERT_TRUE(GivePackage(MainOf(client), "client", {{"user\\save\\stickers\\both.tga", "client's"}}));
    // True although nothing was sent: the host has a file of that name, which is all the caller
    // needs.
    EXPECT_TRUE(client->UploadFile("user\\save\\stickers\\both.tga"));
    EXPECT_TRUE(Shows(host, "Upload request rejected: user\\save\\stickers\\both.tga"));
    EXPECT_TRUE(Listing("cache/upload").empty());
}

TEST_F(VoFileTransfer, RefusedUploadsReturnFalse)
{
    // One file to refuse for each reason: a harmless picture, a program module and a level one
    // byte over the limit.
    ASSERT_TRUE(GivePackage(MainOf(client), "client",
                            {{"user\\save\\stickers\\a.tga", "aaaa"}, {"game\\types\\evil.type", "code"},
                             {"user\\save\\levels\\big.level", Pattern(NfTransferList::kMaxUpload + 1, 5)}}));
    // A host that takes no files.
    hostMain->GetConsole()->Execute("set transfer_enabled false");
    // The setting is checked by the host at the time of the request, so it can be switched during
    // a running game.
    EXPECT_FALSE(client->UploadFile("user\\save\\stickers\\a.tga"));
    EXPECT_TRUE(Shows(host, "Upload request refused: user\\save\\stickers\\a.tga (transfers are disabled)"));
    EXPECT_TRUE(Shows(client, "Upload of user\\save\\stickers\\a.tga refused by the host!"));
    hostMain->GetConsole()->Execute("set transfer_enabled true");
    // A program module is never taken.
    EXPECT_FALSE(client->UploadFile("game\\types\\evil.type"));
    EXPECT_TRUE(Shows(host, "(program modules are not taken)"));
    // Too large to offer.
    EXPECT_FALSE(client->UploadFile("user\\save\\levels\\big.level"));
    // A client that keeps its files offers nothing.
    MainOf(client)->GetConsole()->Execute("set transfer_enabled false");
    // The client's own setting stops the upload before the host is involved.
    EXPECT_FALSE(client->UploadFile("user\\save\\stickers\\a.tga"));
    MainOf(client)->GetConsole()->Execute("set transfer_enabled true");
    // Checked before the last upload, which does leave a file there.
    EXPECT_TRUE(Listing("cache/upload").empty());
    // And the game goes on: the same file is taken once the host allows it.
    EXPECT_TRUE(client->UploadFile("user\\save\\stickers\\a.tga"));
}

TEST_F(VoFileTransfer, AHostRefusesAnUploadLargerThanItTakes)
{
    RawClient raw;
    ASSERT_TRUE(raw.Join(port));
    ASSERT_TRUE(raw.Send(NFTRANSFER_UPLOAD, RequestBytes(0, 9, true, "user\\save\\levels\\huge.level")));
    Received r;
    ASSERT_TRUE(raw.Next(this, &r));
    // The host accepts on the name alone, as the request carries no size. The size comes with the
    // next message and can still be refused.
    ASSERT_EQ(r.type, uint32_t(NFTRANSFER_UPLOAD_ACCEPTED));
    nftransfer::Request accepted;
    ASSERT_TRUE(accepted.Read(r.bytes.data(), r.bytes.size()));
    EXPECT_EQ(accepted.otherHandle, 9u);
    // Addressed to the handle the host gave when it accepted; from here on that number names the
    // upload.
    ASSERT_TRUE(raw.Send(NFTRANSFER_UPLOAD_ANSWER,
                         AnswerBytes(accepted.ownHandle, accepted.ownHandle, true, NfTransferList::kMaxUpload + 1)));
    ASSERT_TRUE(raw.Next(this, &r));
    // A start message would invite the data. An answer of size 0 is the refusal, the same form as
    // for a download.
    ASSERT_EQ(r.type, uint32_t(NFTRANSFER_ANSWER)) << "refused, not started";
    nftransfer::Answer refusal;
    ASSERT_TRUE(refusal.Read(r.bytes.data(), r.bytes.size()));
    EXPECT_EQ(refusal.otherHandle, accepted.ownHandle);
    EXPECT_EQ(refusal.size, 0u);
    // Data sent all the same goes nowhere.
    ASSERT_TRUE(raw.Send(NFTRANSFER_CLIENT_DATA, ChunkBytes(accepted.ownHandle, "xyz")));
    ASSERT_TRUE(raw.Send(NFTRANSFER_CLIENT_END, HandleBytes(accepted.ownHandle)));
    Settle();
    EXPECT_TRUE(Listing("cache/upload").empty());
}

// An announced upload of one byte up to the most the host takes is started;
// nothing, or one byte more than it takes, is refused.
TEST_F(VoFileTransfer, AHostStartsUploadsOfTheSizesItTakes)
{
    // The refused sizes come first and the two ends of the accepted range after them. Sizes are
    // only announced and no data follows, so even the largest row costs nothing.
    const struct {
        uint32_t size;
        bool started;
    } cases[] = {
        {0, false},
        {NfTransferList::kMaxUpload + 1, false},
        {1, true},
        {NfTransferList::kMaxUpload, true},
    };
    RawClient raw;
    ASSERT_TRUE(raw.Join(port));
    uint32_t handle = 20;
    for (const auto& c : cases) {
        // The handle is part of the name, so each row uploads a file the host has not met before.
        const std::string name = "user\\save\\levels\\sized" + std::to_string(handle) + ".level";
        ASSERT_TRUE(raw.Send(NFTRANSFER_UPLOAD, RequestBytes(0, handle, true, name.c_str())));
        Received r;
        ASSERT_TRUE(raw.Next(this, &r));
        ASSERT_EQ(r.type, uint32_t(NFTRANSFER_UPLOAD_ACCEPTED)) << c.size;
        nftransfer::Request accepted;
        ASSERT_TRUE(accepted.Read(r.bytes.data(), r.bytes.size()));
        ASSERT_TRUE(raw.Send(NFTRANSFER_UPLOAD_ANSWER,
                             AnswerBytes(accepted.ownHandle, accepted.ownHandle, true, c.size)));
        ASSERT_TRUE(raw.Next(this, &r));
        EXPECT_EQ(r.type, uint32_t(c.started ? NFTRANSFER_START : NFTRANSFER_ANSWER)) << c.size;
        ++handle;
    }
}

// A transfer name of the longest length is taken as it is; one character
// more is refused, never cut to a shorter name.
TEST(VoTransferName, TheLongestNameIsTakenAndOneMoreRefused)
{
    // The folder with its backslash takes five characters: with kMaxName - 5 more the name has
    // exactly the longest length, with kMaxName - 4 it is one too long. The limit counts the whole
    // path and not just the last part.
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {std::string(NfTransferName::kMaxName, 'x'), true},
        {std::string(NfTransferName::kMaxName + 1, 'x'), false},
        {"maps\\" + std::string(NfTransferName::kMaxName - 5, 'y'), true},
        {"maps\\" + std::string(NfTransferName::kMaxName - 4, 'y'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NfTransferName::IsSafe(c.name.c_str()), c.safe) << c.name.size();
}

TEST_F(VoFileTransfer, BadNamesAreRefusedOnBothSides)
{
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", {{"game\\maps\\df_1.level", "level"}}));
    // Steps to a parent folder, two dots inside a name, drive letters and colons, absolute paths
    // in both styles, a folder without a file, and no name at all.
    for (const char* bad : {"..\\system.ini", "maps\\..\\..\\x", "a..b", "c:\\x", "maps:x", "\\etc\\passwd",
                            "/etc/passwd", "maps\\", ""}) {
        // The client's own check runs before anything is sent, so a bad name costs no wait for the
        // host.
        EXPECT_EQ(client->GetRemoteFile(bad, true), 0) << bad;
        EXPECT_FALSE(client->UploadFile(bad)) << bad;
    }
    EXPECT_FALSE(Shows(host, "File Request")) << "nothing was asked for";
    // Longer than a name may be; it must be refused rather than cut, as a cut name could be some
    // other file's.
    const std::string tooLong(131, 'x');
    EXPECT_EQ(client->GetRemoteFile(tooLong.c_str(), true), 0);
    // A directory in the middle is fine.
    EXPECT_EQ(client->GetRemoteFile("game\\maps\\df_1.level", true), 5);

    // A peer that sends such a name by hand is ignored, with one line.
    RawClient raw;
    ASSERT_TRUE(raw.Join(port));
    ASSERT_TRUE(raw.Send(NFTRANSFER_DOWNLOAD, RequestBytes(0, 3, false, "..\\user.ini")));
    Bytes unterminated = RequestBytes(0, 4, false, "");
    // Offset 9 skips the two four-byte handles and the flag for fast mode. Filling the 131 bytes
    // of the name leaves no terminating zero, so the host must not read it as an ordinary C
    // string.
    std::memset(unterminated.data() + 9, 'a', 131);
    ASSERT_TRUE(raw.Send(NFTRANSFER_DOWNLOAD, unterminated));
    ASSERT_TRUE(raw.Send(NFTRANSFER_DOWNLOAD, RequestBytes(0, 5, false, "game\\maps\\df_1.level")));
    Received r;
    ASSERT_TRUE(raw.Next(this, &r));
    nftransfer::Answer answer;
    ASSERT_TRUE(answer.Read(r.bytes.data(), r.bytes.size()));
    // The three requests were sent in order, so an answer to either bad one would have arrived
    // before this.
    EXPECT_EQ(answer.otherHandle, 5u) << "only the good request was answered";
    EXPECT_TRUE(Shows(host, "Refused the name '..\\user.ini'"));
}

TEST_F(VoFileTransfer, AHostServesGameDataOnly)
{
    struct Case {
        const char* name;
        bool served;
    };
    // Most refused rows miss a served one by little: kpx for kp, stickersx for stickers, maps
    // without the game folder in front. A module's extension followed by a space or a dot must not
    // pass as some other kind of file.
    const Case cases[] = {
        {"game\\maps\\df_1.level", true},
        {"Graphics\\Models\\a.ekf", true},
        {"Sound\\shot.wav", true},
        {"user\\save\\stickers\\me.tga", true},
        {"user\\save\\levels\\mine.level", true},
        {"extra.kp", true},
        {"system.ini", false},
        {"console.log", false},
        {"english.loc", false},
        {"extra.kpx", false},
        {"user\\save\\pilots\\me.plt", false},
        {"user\\save\\stickersx\\me.tga", false},
        {"user\\config.ini", false},
        {"maps\\df_1.level", false},
        {"game\\modes\\versus.mode", false},
        {"game\\types\\good.type ", false},
        {"game\\types\\good.type.", false},
        {"graphics\\libx.so.1", false},
    };
    std::vector<std::pair<std::string, std::string>> files;
    // Every name really exists on the host, with five bytes, so a size of 0 can only come from the
    // rule about names.
    for (const Case& c : cases)
        files.emplace_back(c.name, "12345");
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", files));
    RawClient raw;
    ASSERT_TRUE(raw.Join(port));
    uint32_t handle = 100;
    for (const Case& c : cases) {
        // A new handle for each row ties the answer to its request. The six served transfers stay
        // open because no data is asked for, which is still below the limit for one connection;
        // more served rows could reach it.
        ASSERT_TRUE(raw.Send(NFTRANSFER_DOWNLOAD, RequestBytes(0, ++handle, false, c.name)));
        Received r;
        ASSERT_TRUE(raw.Next(this, &r)) << c.name;
        nftransfer::Answer answer;
        ASSERT_TRUE(answer.Read(r.bytes.data(), r.bytes.size())) << c.name;
        EXPECT_EQ(answer.otherHandle, handle) << c.name;
        // A refused name is answered with size 0 like a missing file, unlike a malformed one,
        // which gets no answer.
        EXPECT_EQ(answer.size, c.served ? 5u : 0u) << c.name;
    }
    EXPECT_TRUE(Shows(host, "system.ini is no game data"));
}

TEST_F(VoFileTransfer, TwoDownloadsOfOneNameShareOneTransfer)
{
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", {{"game\\data\\big.bin", Pattern(4000, 6)}}));
    // -1 means not asked yet and -2 that the inner call is running. The hook runs again during
    // that inner wait, and the -2 keeps it from starting a third download.
    int second = -1;
    idleHook = [&] {
        // Asked or already coming: on a busy machine the whole file may
        // come between two idle calls, so waiting for "running" could miss it.
        if (second == -1 && client->GetTransfers().GetFirst() &&
            client->GetTransfers().GetFirst()->GetState() < NfTransfer::kFinished) {
            second = -2;
            // A handler run during the wait wants the same file.
            second = client->GetRemoteFile("GAME\\DATA\\BIG.BIN", true);
        }
    };
    EXPECT_EQ(client->GetRemoteFile("game\\data\\big.bin", true), 4000);
    // The hook refers to this test's locals, so it is removed before they go.
    idleHook = nullptr;
    // The inner call waits for the transfer already under way and returns the same size as the
    // outer one.
    EXPECT_EQ(second, 4000);
    // The second name differs in case only, so names are matched without regard to it.
    EXPECT_TRUE(Shows(client, "File transfer: Waiting for file: GAME\\DATA\\BIG.BIN."));
    EXPECT_EQ(CountLines(host, "File Request:"), 1) << "one request only";
}

TEST_F(VoFileTransfer, TransfersAreBoundToTheirConnection)
{
    const std::string data = Pattern(1600, 7);
    ASSERT_TRUE(GivePackage(hostMain.get(), "host", {{"game\\data\\big.bin", data}}));
    RawClient owner;
    RawClient thief;
    ASSERT_TRUE(owner.Join(port));
    ASSERT_TRUE(thief.Join(port));
    ASSERT_TRUE(owner.Send(NFTRANSFER_DOWNLOAD, RequestBytes(0, 1, false, "game\\data\\big.bin")));
    Received r;
    ASSERT_TRUE(owner.Next(this, &r));
    nftransfer::Answer answer;
    ASSERT_TRUE(answer.Read(r.bytes.data(), r.bytes.size()));
    // Another connection naming the same handle gets nothing.
    ASSERT_TRUE(thief.Send(NFTRANSFER_NEXT, HandleBytes(answer.ownHandle)));
    EXPECT_FALSE(thief.Next(this, &r, 300));
    ASSERT_TRUE(owner.Send(NFTRANSFER_NEXT, HandleBytes(answer.ownHandle)));
    ASSERT_TRUE(owner.Next(this, &r));
    EXPECT_EQ(r.type, uint32_t(NFTRANSFER_HOST_DATA));
    // The owner still gets the first 800 bytes: the other connection's request did not move the
    // file's position.
    EXPECT_EQ(std::string(r.bytes.begin() + 4, r.bytes.end()), data.substr(0, 800));
}

TEST_F(VoFileTransfer, AShortTransferLeavesTheCachedFileAsItWas)
{
    FakeHost fake;
    // Announces 1600 bytes but follows the first chunk of 800 with the end.
    fake.script = [&](uint32_t type, const Bytes& bytes) {
        if (type == NFTRANSFER_DOWNLOAD)
            fake.Answer(bytes, false, 1600);
        else if (type == NFTRANSFER_NEXT)
            fake.SendAll(Pattern(800, 8));
    };
    NfServer* peer = JoinFake(&fake);
    ASSERT_NE(peer, nullptr);
    // Written before the download, so the test can tell whether a failed transfer replaced or
    // removed an earlier copy.
    ASSERT_TRUE(ScratchDir::Write("cache/game/data/old.bin", "what was here"));
    EXPECT_EQ(peer->GetRemoteFile("game\\data\\old.bin", true), 0);
    // The data goes to a temporary file first and takes the real name only when complete; writing
    // straight into the cached file would have lost its contents here.
    EXPECT_EQ(ScratchDir::Read("cache/game/data/old.bin"), "what was here");
    EXPECT_EQ(Listing("cache/game/data").size(), 1u) << "the temporary file is gone";
    EXPECT_TRUE(coretest::ConsoleShows(fakeMain->GetConsole(), "ended after 800 of 1600 bytes"));
}

TEST_F(VoFileTransfer, MoreDataThanAnnouncedFails)
{
    FakeHost fake;
    // Ten bytes are announced and the first chunk already has 800, so the client must compare
    // before it stores the chunk.
    fake.script = [&](uint32_t type, const Bytes& bytes) {
        if (type == NFTRANSFER_DOWNLOAD)
            fake.Answer(bytes, true, 10);
        else if (type == NFTRANSFER_NEXT)
            fake.SendAll(Pattern(800, 9));
    };
    NfServer* peer = JoinFake(&fake);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->GetRemoteFile("game\\data\\flood.bin", true), 0);
    EXPECT_TRUE(coretest::ConsoleShows(fakeMain->GetConsole(), "game\\data\\flood.bin: more data than announced"))
        << "stopped at the first chunk too many";
    EXPECT_FALSE(pl::FileExists("cache/game/data/flood.bin"));
    EXPECT_TRUE(Listing("cache/game/data").empty());
}

// A client asks for every chunk of a slow download once, and once more for
// the rest and the end, never more than a window's worth ahead of what has
// arrived. The fake host serves the first `served` requests as a host
// would (a chunk each, the end after a short one) and then keeps quiet, so
// the client stops at the window's edge and gives up.
TEST_F(VoFileTransfer, AClientAsksForEachChunkOnceAndAtMostAWindowAhead)
{
    // With all as the limit the fake host serves every request.
    const uint32_t chunk = nftransfer::kChunk, window = NfTransferList::kSlowAhead, all = UINT32_MAX;
    // A complete download takes size / chunk + 1 requests: one for 799 bytes, two for 800, three
    // for 1601. When the host falls silent it is the window plus the chunks that came, so window +
    // 3 after three. A size over INT_MAX does not fit the int that is returned and is refused
    // before the first request.
    const struct {
        const char* what;
        uint32_t size;
        uint32_t served;
        uint32_t asks;
        bool arrives;
    } cases[] = {
        {"one byte", 1, all, 1, true},
        {"a chunk less a byte", chunk - 1, all, 1, true},
        {"one chunk", chunk, all, 2, true},
        {"two chunks and a byte", 2 * chunk + 1, all, 3, true},
        {"a window less one chunk, all asked at once", (window - 1) * chunk, all, window, true},
        {"a window of chunks", window * chunk, all, window + 1, true},
        {"a host that sends nothing", (window + 10) * chunk, 0, window, false},
        {"a host that sends three chunks", (window + 10) * chunk, 3, window + 3, false},
        {"the largest size taken", uint32_t(INT_MAX), 0, window, false},
        {"one byte more than the largest size", uint32_t(INT_MAX) + 1u, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The contents are built only for sizes that may be served. The two rows near 2 GB send no
        // data, so an empty string will do.
        const std::string data = c.size <= (window + 10) * chunk ? Pattern(c.size, 12) : std::string();
        uint32_t asked = 0;
        FakeHost fake;
        fake.script = [&](uint32_t type, const Bytes& bytes) {
            if (type == NFTRANSFER_DOWNLOAD) {
                fake.Answer(bytes, false, c.size);
                return;
            }
            // The count goes up for requests beyond the limit too, because it is compared with the
            // expected number. Messages of other types do not reach the increment.
            if (type != NFTRANSFER_NEXT || ++asked > c.served)
                return;
            const size_t from = size_t(asked - 1) * chunk;
            // The position may lie past the end when the client has asked ahead, and substr throws
            // there, so it is tested first.
            const std::string part = from < data.size() ? data.substr(from, chunk) : std::string();
            if (!part.empty())
                fake.Send(NFTRANSFER_HOST_DATA, ChunkBytes(FakeHost::kHandle, part));
            // A short or empty chunk ends the file. With 1601 bytes the third request sends one
            // byte and the end; with 800 the second sends the end alone.
            if (part.size() < chunk)
                fake.Send(NFTRANSFER_HOST_END, HandleBytes(FakeHost::kHandle));
        };
        NfServer* peer = JoinFake(&fake);
        ASSERT_NE(peer, nullptr);
        const int got = peer->GetRemoteFile("game\\data\\asked.bin", true);
        // Requests still on their way when the client ended are counted too.
        const int64_t until = pl::PerfCounter() / 1000 + 200;
        while (pl::PerfCounter() / 1000 < until) {
            // Polls the fake host only, so the client cannot add new requests during this time.
            FakeHost::Poll(&fake);
            pl::SleepMs(1);
        }
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(got, c.arrives ? int(c.size) : 0);
        if (c.arrives) {
            EXPECT_EQ(ScratchDir::Read("cache/game/data/asked.bin"), data);
        }
        // The peer's idle callback holds the address of this round's fake host, so the peer's root
        // goes before that host does.
        fakeMain.reset();
    }
}

// A file that grows on the host after its size was told is sent only as
// far as that size, slow or fast.
TEST_F(VoFileTransfer, AFileGrownAfterItsAnswerIsSentOnlyToItsAnnouncedSize)
{
    // 1900 bytes, of which the host announces the first 1600.
    const std::string grown = Pattern(2 * nftransfer::kChunk + 300, 13);
    const uint32_t told = 2 * nftransfer::kChunk;
    RawClient raw;
    ASSERT_TRUE(raw.Join(port));
    uint32_t own = 40;
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "slow");
        // The raw client sets the mode in its request by itself, so only the host needs the
        // setting.
        hostMain->GetConsole()->Execute("set transfer_fast %s", fast ? "true" : "false");
        // Puts the file back to 1600 bytes; in the second round it still has the grown contents of
        // the first.
        ASSERT_TRUE(ScratchDir::Write("game/data/grows.bin", grown.substr(0, told)));
        ASSERT_TRUE(raw.Send(NFTRANSFER_DOWNLOAD, RequestBytes(0, ++own, fast, "game\\data\\grows.bin")));
        Received r;
        ASSERT_TRUE(raw.Next(this, &r));
        ASSERT_EQ(r.type, uint32_t(NFTRANSFER_ANSWER));
        nftransfer::Answer answer;
        ASSERT_TRUE(answer.Read(r.bytes.data(), r.bytes.size()));
        ASSERT_EQ(answer.size, told);
        ASSERT_EQ(answer.fast, fast);
        // The file grows between the answer and the first request for data, so the host meets the
        // longer file when it reads.
        ASSERT_TRUE(ScratchDir::Write("game/data/grows.bin", grown));
        std::string sent;
        bool ended = false;
        ASSERT_TRUE(raw.Send(NFTRANSFER_NEXT, HandleBytes(answer.ownHandle)));
        // Three messages are expected, two chunks and the end. The limit makes a host that never
        // ends fail the test instead of hanging it.
        for (int messages = 0; messages < 6 && !ended; ++messages) {
            ASSERT_TRUE(raw.Next(this, &r));
            if (r.type == NFTRANSFER_HOST_END) {
                ended = true;
            } else {
                ASSERT_EQ(r.type, uint32_t(NFTRANSFER_HOST_DATA));
                sent.append(r.bytes.begin() + 4, r.bytes.end());
                if (!fast) {
                    // A slow transfer needs a request for every message, while the fast one
                    // streams on after the first.
                    ASSERT_TRUE(raw.Send(NFTRANSFER_NEXT, HandleBytes(answer.ownHandle)));
                }
            }
        }
        EXPECT_TRUE(ended);
        // The 300 bytes added later must not appear: a client that was told 1600 would treat them
        // as too much data and fail.
        EXPECT_EQ(sent, grown.substr(0, told));
    }
}

TEST_F(VoFileTransfer, AStalledOrUnansweredTransferEnds)
{
    FakeHost fake;
    bool answer = true;
    fake.script = [&](uint32_t type, const Bytes& bytes) {
        // Reads the flag at each request, so the test can change the host's behaviour while the
        // peer stays joined.
        if (type == NFTRANSFER_DOWNLOAD && answer)
            fake.Answer(bytes, false, 1600);
    };
    NfServer* peer = JoinFake(&fake);
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(ScratchDir::Write("cache/game/data/old.bin", "what was here"));
    // The answer comes but no data follows, so the wait for a stalled transfer ends it.
    EXPECT_EQ(peer->GetRemoteFile("game\\data\\old.bin", true), 0);
    EXPECT_EQ(ScratchDir::Read("cache/game/data/old.bin"), "what was here");
    // From now on not even the request is answered, and the other wait, the one for the answer,
    // has to end the call.
    answer = false;
    EXPECT_EQ(peer->GetRemoteFile("game\\data\\old.bin", true), 0);
    EXPECT_TRUE(coretest::ConsoleShows(fakeMain->GetConsole(), "Failed to download game\\data\\old.bin - Data error."));
    EXPECT_EQ(ScratchDir::Read("cache/game/data/old.bin"), "what was here");
    EXPECT_EQ(Listing("cache/game/data").size(), 1u);
    EXPECT_TRUE(peer->IsConnected()) << "the game goes on";
}

TEST_F(VoFileTransfer, AHostLostDuringATransferEndsItAndTheGameSafely)
{
    FakeHost fake;
    fake.script = [&](uint32_t type, const Bytes& bytes) {
        if (type == NFTRANSFER_DOWNLOAD) {
            fake.Answer(bytes, false, 1600);
        } else if (type == NFTRANSFER_NEXT) {
            // Half of the file arrives, so the transfer is under way when the host disappears.
            fake.Send(NFTRANSFER_HOST_DATA, ChunkBytes(FakeHost::kHandle, Pattern(800, 10)));
            // Closes the server from inside Poll, whose loop checks for that before it reads
            // another message.
            fake.server.Close();
        }
    };
    NfServer* peer = JoinFake(&fake);
    ASSERT_NE(peer, nullptr);
    NfServer::Waits waits;
    waits.transferStall = 10000; // the loss, not the stall, ends it
    peer->SetWaits(waits);
    EXPECT_EQ(peer->GetRemoteFile("game\\data\\gone.bin", true), 0);
    EXPECT_TRUE(coretest::ConsoleShows(fakeMain->GetConsole(), "Disconnected from server ("));
    EXPECT_FALSE(peer->IsConnected());
    EXPECT_EQ(peer->GetLocalPlayer(), nullptr) << "the players went during the wait";
    // The game's state is torn down while GetRemoteFile is still waiting, so after the wait that
    // call must not rely on a transfer or player it looked up before.
    EXPECT_EQ(peer->GetTransfers().GetFirst(), nullptr);
    EXPECT_TRUE(Listing("cache/game/data").empty());
}

TEST_F(VoFileTransfer, AClientChecksWhatTheHostNames)
{
    FakeHost fake;
    fake.script = [&](uint32_t type, const Bytes& bytes) {
        if (type != NFTRANSFER_UPLOAD)
            return;
        // Takes the real handle from the request, so the first reply does reach the client's
        // upload and is refused for its name and not for an unknown number.
        nftransfer::Request q;
        ASSERT_TRUE(q.Read(bytes.data(), bytes.size()));
        // Accepted under another, bad name, and answers to handles nobody has.
        fake.Send(NFTRANSFER_UPLOAD_ACCEPTED, RequestBytes(q.ownHandle, 600, true, "..\\..\\x"));
        // This handle is 1000 above the client's own and 601 was never agreed on, so the client
        // has to drop both messages without touching the upload.
        fake.Send(NFTRANSFER_ANSWER, AnswerBytes(q.ownHandle + 1000, 601, true, 10));
        fake.Send(NFTRANSFER_HOST_DATA, ChunkBytes(601, "data"));
    };
    NfServer* peer = JoinFake(&fake);
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(GivePackage(fakeMain.get(), "peer", {{"user\\save\\stickers\\s.tga", "sticker"}}));
    // The refused acceptance does not count as one, so the upload fails when the wait for an
    // answer is over.
    EXPECT_FALSE(peer->UploadFile("user\\save\\stickers\\s.tga"));
    EXPECT_TRUE(coretest::ConsoleShows(fakeMain->GetConsole(), "Refused the name '..\\..\\x'"));
    EXPECT_TRUE(coretest::ConsoleShows(fakeMain->GetConsole(), "Upload of user\\save\\stickers\\s.tga failed"));
    // Bad messages cost the transfer but not the connection.
    EXPECT_TRUE(peer->IsConnected());
}
