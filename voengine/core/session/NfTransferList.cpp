/*
 * Runs both ends of the file transfers between a host and its clients, with a record in a chain
 * for each. A client's download or upload makes a record, sends a request and blocks, polling the
 * network until a message or a time limit changes the record's state. The host does not block
 * here: requests make its records and later messages move them on. Handle passes a message to a
 * handler by type, then deletes ended records that no call owns. Once the host has answered or
 * accepted, both sides name the transfer by the host's handle.
 */
#include "voengine/core/session/NfTransferList.h"

#include "kivpack/KpFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"
#include "voengine/core/files/NfBytes.h"
#include "voengine/core/session/NfSessionHost.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/session/NfTransfer.h"
#include "voengine/core/session/NfTransferMessage.h"
#include "voengine/core/session/NfTransferName.h"
#include "voengine/net/NetMessage.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Turns a state into a mask bit so that Find can accept several at once: kNew and kRunning
// together give 1 | 4 = 5.
constexpr int Bit(int state) { return 1 << state; }

// A message that came in through a server transport was sent by a client, so this peer is the host
// for it.
bool FromPeerToHost(int transport)
{
    return transport == NfServer::kIpxServer || transport == NfServer::kUdpServer;
}

// The transfer message types that travel from a client to the host.
bool IsClientType(uint32_t type) { return (type >> 28) == 2; }

// The download display for the length of a call; a call made while another
// shows it leaves the display to that one.
class ProgressScope {
public:
    explicit ProgressScope(NfSessionHost* host) : m_host(host && host->BeginDownloadScreen() ? host : nullptr) {}
    ~ProgressScope()
    {
        if (m_host)
            m_host->EndDownloadScreen();
    }
    // A copy would end the same screen a second time.
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    // The host whose screen this call shows; null when another does.
    NfSessionHost* m_host;
};

} // namespace

NfTransferList::NfTransferList(NfServer* server) : m_server(server) {}

NfTransferList::~NfTransferList()
{
    // Calls that still wait own their records; everything else goes.
    for (NfTransfer* t = m_first; t;) {
        // The successor is read first because deleting a record unlinks and frees it. The other
        // loops that delete do the same.
        NfTransfer* next = t->m_next;
        if (!t->m_ownedByCall)
            delete t;
        t = next;
    }
}

// Brings the counter to milliseconds, the unit of m_lastHeard, m_shownAt and the limits in
// NfServer::Waits.
int64_t NfTransferList::Now() const { return pl::PerfCounter() / 1000; }

NfTransfer* NfTransferList::GetByHandle(unsigned handle) const
{
    for (NfTransfer* t = m_first; t; t = t->m_next)
        if (t->m_handle == handle)
            return t;
    return nullptr;
}

// Compares names without regard to case and looks at no state, so a finished record that its call
// still holds is found too. The client calls use it to avoid fetching or sending the same file
// twice at once.
NfTransfer* NfTransferList::FindByName(const char* name) const
{
    for (NfTransfer* t = m_first; t; t = t->m_next)
        if (pl::EqualNoCase(t->m_name.c_str(), name))
            return t;
    return nullptr;
}

// The handle comes from the peer, so it counts only together with the transport and connection the
// message arrived on; a peer cannot reach another connection's record by naming its handle. The
// states mask drops messages that come at the wrong stage, such as data for a transfer that has
// already failed.
NfTransfer* NfTransferList::Find(int transport, int32_t connection, unsigned handle, int states) const
{
    for (NfTransfer* t = m_first; t; t = t->m_next)
        if (t->m_transport == transport && t->m_connection == connection && t->m_handle == handle &&
            (states & Bit(t->m_state)))
            return t;
    return nullptr;
}

int NfTransferList::CountFor(int transport, int32_t connection) const
{
    int n = 0;
    // The comparison adds 0 or 1. New, requested and running records count; ended ones do not use
    // up the connection's allowance.
    for (NfTransfer* t = m_first; t; t = t->m_next)
        n += t->m_transport == transport && t->m_connection == connection && t->m_state < NfTransfer::kFinished;
    return n;
}

// Gives 0 both for a file that cannot be opened and for an empty one, so an empty file is treated
// throughout as one that does not exist.
uint32_t NfTransferList::FileSize(const char* path) const
{
    NfSessionHost* host = m_server->GetHost();
    KpFile file(path, host ? host->GetPackageList() : nullptr);
    return file.IsValid() ? file.GetSize() : 0;
}

// Returns the size and, in source, the path to open later, which may differ from the name the peer
// used. A result of 0 from the plain name leads on to the uploads.
uint32_t NfTransferList::SourceSize(const char* name, std::string* source) const
{
    if (const uint32_t size = FileSize(name)) {
        *source = name;
        return size;
    }
    // What peers uploaded is served too, from where it was put: the file
    // access looks in "cache\" first, so "upload\name" finds it there.
    if (pl::IsFile(NfTransferName::InUploads(name).c_str())) {
        *source = std::string("upload\\") + name;
        return FileSize(source->c_str());
    }
    source->clear();
    return 0;
}

// Only marks the record and drops its files; it stays in the chain so that a call waiting on it
// can still read the outcome. Deleting is left to that call, to Sweep or to the caller.
void NfTransferList::Fail(NfTransfer* transfer)
{
    transfer->m_state = NfTransfer::kFailed;
    transfer->Discard();
}

void NfTransferList::FailAll()
{
    // Records owned by calls are failed as well, which is what ends their waits at the next look
    // at the state.
    for (NfTransfer* t = m_first; t; t = t->m_next)
        if (t->m_state < NfTransfer::kFinished)
            Fail(t);
}

void NfTransferList::Clear()
{
    // Failing comes first because the loop below leaves the records of waiting calls in place, and
    // those calls must still learn that their transfer is over.
    FailAll();
    for (NfTransfer* t = m_first; t;) {
        NfTransfer* next = t->m_next;
        if (!t->m_ownedByCall)
            delete t;
        t = next;
    }
}

// Deletes the peer's records in whatever state they are; the record's destructor closes its file
// and removes an unfinished temporary one.
void NfTransferList::DropConnection(int transport, int32_t connection)
{
    for (NfTransfer* t = m_first; t;) {
        NfTransfer* next = t->m_next;
        if (!t->m_ownedByCall && t->m_transport == transport && t->m_connection == connection)
            delete t;
        t = next;
    }
}

void NfTransferList::CloseStalled()
{
    // The limit is on silence, not on the whole transfer. With the default of 20000 a record is
    // closed once more than 20 seconds have passed since its last message, even if it is still new
    // because the peer never followed up its request.
    const int64_t limit = m_server->GetWaits().transferStall;
    const int64_t now = Now();
    for (NfTransfer* t = m_first; t;) {
        NfTransfer* next = t->m_next;
        // A peer's transfer that stopped moving keeps a file open here for
        // nothing; the calls of this peer watch their own.
        if (!t->m_ownedByCall && t->m_state < NfTransfer::kFinished && now - t->m_lastHeard > limit) {
            m_server->Print("File transfer: %s for connection %d made no progress; closed\n", t->GetName(),
                            int(t->m_connection));
            Fail(t);
            delete t;
        }
        t = next;
    }
}

// Handlers only mark a record as ended and may go on using it; the deletion happens here, after
// the handler has returned to Handle.
void NfTransferList::Sweep()
{
    for (NfTransfer* t = m_first; t;) {
        NfTransfer* next = t->m_next;
        if (!t->m_ownedByCall && t->m_state >= NfTransfer::kFinished)
            delete t;
        t = next;
    }
}

// Returns as soon as the record leaves the given state, so calling it first for kRequested and
// then for kRunning follows a transfer through both stages. The handlers that PollRemote runs make
// the change. Each message renews m_lastHeard, so a long download goes on as long as no gap
// exceeds limitMs; a limit of 0 or less waits without end.
void NfTransferList::WaitWhile(NfTransfer* transfer, int state, int64_t limitMs)
{
    while (transfer->m_state == state) {
        if (limitMs > 0 && Now() - transfer->m_lastHeard > limitMs) {
            // A request nobody answers stays requested (the caller reports
            // it); a transfer that stopped moving has failed.
            if (state == NfTransfer::kRunning)
                Fail(transfer);
            return;
        }
        m_server->PollRemote();
        // Looked at again before idling, so that a finished transfer does not cost one more sleep.
        if (transfer->m_state != state)
            return;
        m_server->Idle();
    }
}

// Serves a call that wants a file another call is already moving. It returns the size once that
// transfer has finished with data, and 0 if it failed, timed out, was empty or has gone.
int NfTransferList::WaitFor(NfTransfer* other)
{
    const NfServer::Waits& waits = m_server->GetWaits();
    // Polling may delete the record, so its address is searched for in the chain before anything
    // is read through it.
    auto listed = [this](NfTransfer* t) {
        for (NfTransfer* s = m_first; s; s = s->m_next)
            if (s == t)
                return true;
        return false;
    };
    // The call that made it is suspended below this one, so its limits are
    // kept here.
    while (listed(other) && (other->m_state == NfTransfer::kRequested || other->m_state == NfTransfer::kRunning)) {
        const int64_t quiet = Now() - other->m_lastHeard;
        if (other->m_state == NfTransfer::kRequested && quiet > waits.transferAnswer)
            break;
        if (other->m_state == NfTransfer::kRunning && quiet > waits.transferStall) {
            // The suspended call finds the state changed when it resumes and reports the failure
            // itself.
            Fail(other);
            break;
        }
        m_server->PollRemote();
        m_server->Idle();
    }
    if (listed(other) && other->m_state == NfTransfer::kFinished && other->m_size > 0)
        return int(other->m_size);
    return 0;
}

// Blocks until the host's file lies in the cache and returns its size. The sequence is request,
// answer with the size, asks for data, chunks and end; the handlers do all but the first. It
// returns 0 at once on the host, without a connection or with transfer_auto off.
int NfTransferList::GetRemoteFile(const char* path, bool toCache)
{
    NfServer* server = m_server;
    if (!path || server->IsLocal() || !server->IsConnected() || !server->GetBoolean("transfer_auto", true))
        return 0;
    if (!NfTransferName::IsSafe(path)) {
        server->PrintError("File transfer: Refused to fetch '%.140s' - not a relative file name", path);
        return 0;
    }
    if (NfTransfer* other = FindByName(path)) {
        server->Print("File transfer: Waiting for file: %s.\n", path);
        return WaitFor(other);
    }
    const int transport = server->GetJoinedTransport();
    if (transport == NfServer::kNone)
        return 0;
    // Declared before the record, so on each way out the record is destroyed first and the display
    // ends last.
    const ProgressScope display(server->GetHost());
    std::unique_ptr<NfTransfer> transfer(new NfTransfer(this));
    NfTransfer* t = transfer.get();
    // Keeps Sweep, Clear and the other cleaning loops from deleting the record under this call;
    // the unique_ptr does it on return.
    t->m_ownedByCall = true;
    server->Print("File transfer: Requesting file: %s\n", path);
    t->m_toCache = toCache;
    t->m_receiving = true;
    t->m_fast = server->GetBoolean("transfer_fast", false);
    t->m_handle = NewHandle();
    t->m_name = path;
    // Whatever the caller asked, a client writes into the cache only; the
    // file access finds the file there first.
    t->m_target = NfTransferName::InCache(path);
    t->m_transport = transport;
    t->m_connection = 0;
    // The wait below measures silence from this moment, as no message has arrived yet.
    t->m_lastHeard = Now();

    nftransfer::Request request;
    request.ownHandle = t->m_handle;
    request.fast = t->m_fast;
    std::strncpy(request.name, path, sizeof request.name - 1);
    uint8_t bytes[nftransfer::Request::kSize];
    request.Write(bytes);
    server->PutMessage(NfServer::Link{transport, 0}, NFTRANSFER_DOWNLOAD, bytes, sizeof bytes, true);
    t->m_state = NfTransfer::kRequested;

    WaitWhile(t, NfTransfer::kRequested, server->GetWaits().transferAnswer);
    if (t->m_state == NfTransfer::kFailed) {
        server->Print("File transfer: Failed to download %s - Timeout!\n", path);
        return 0;
    }
    if (t->m_state == NfTransfer::kRunning || t->m_state == NfTransfer::kFinished)
        server->Print("File transfer: Downloading %s in %u bytes.\n", path, unsigned(t->m_size));
    // Does nothing unless the transfer is running, so a request that is still unanswered goes
    // straight on to the failure below.
    WaitWhile(t, NfTransfer::kRunning, server->GetWaits().transferStall);
    if (t->m_state == NfTransfer::kFinished && t->m_size > 0) {
        server->Print("File transfer: Downloaded %s successfully.\n", path);
        return int(t->m_size);
    }
    // Removes what has arrived so far; the target keeps its earlier content.
    t->Discard();
    if (t->m_state == NfTransfer::kFinished)
        server->Print("File transfer: Failed to download %s - The host has no such file.\n", path);
    else
        server->Print("File transfer: Failed to download %s - Data error.\n", path);
    return 0;
}

// Offers the file and then waits while the handlers do the rest: the host accepts, this side tells
// the size, the host sends a start, and the data follows. It is also true when the host turns out
// to have the file already.
bool NfTransferList::UploadFile(const char* path)
{
    NfServer* server = m_server;
    if (!path || server->IsLocal() || !server->IsConnected() || !server->GetBoolean("transfer_auto", true))
        return false;
    if (!server->GetBoolean("transfer_enabled", true)) {
        server->Print("File transfer: Upload of %s failed - Transfers are disabled!\n", path);
        return false;
    }
    if (!NfTransferName::IsSafe(path)) {
        server->PrintError("File transfer: Refused to send '%.140s' - not a relative file name", path);
        return false;
    }
    if (NfTransfer* other = FindByName(path)) {
        server->Print("File transfer: Waiting for file: %s.\n", path);
        return WaitFor(other) != 0;
    }
    const int transport = server->GetJoinedTransport();
    if (transport == NfServer::kNone)
        return false;
    const ProgressScope display(server->GetHost());
    std::unique_ptr<NfTransfer> transfer(new NfTransfer(this));
    NfTransfer* t = transfer.get();
    t->m_ownedByCall = true;
    server->Print("File transfer: Requesting file upload: %s.\n", path);
    t->m_receiving = false;
    // An upload is sent in one run after the host's start message; the host does not ask for
    // single chunks.
    t->m_fast = true;
    t->m_handle = NewHandle();
    t->m_name = path;
    t->m_source = path;
    t->m_transport = transport;
    t->m_connection = 0;
    t->m_size = FileSize(path);
    // A missing or empty file ends here before anything has been sent; the record and the display
    // go with the return.
    if (t->m_size == 0)
        return false;
    if (t->m_size > kMaxUpload) {
        server->PrintError("File transfer: Upload of %s refused - larger than %u bytes", path, unsigned(kMaxUpload));
        return false;
    }
    t->m_lastHeard = Now();

    nftransfer::Request request;
    request.ownHandle = t->m_handle;
    request.fast = true;
    std::strncpy(request.name, path, sizeof request.name - 1);
    uint8_t bytes[nftransfer::Request::kSize];
    request.Write(bytes);
    server->PutMessage(NfServer::Link{transport, 0}, NFTRANSFER_UPLOAD, bytes, sizeof bytes, true);
    t->m_state = NfTransfer::kRequested;

    WaitWhile(t, NfTransfer::kRequested, server->GetWaits().transferAnswer);
    if (t->m_state == NfTransfer::kFailed) {
        if (t->m_refused)
            server->Print("File transfer: Upload of %s refused by the host!\n", path);
        else
            server->Print("File transfer: Upload of %s failed - Timeout!\n", path);
        return false;
    }
    WaitWhile(t, NfTransfer::kRunning, server->GetWaits().transferStall);
    if (t->m_state == NfTransfer::kFinished) {
        server->Print("File transfer: Successfully uploaded %s!\n", path);
        return true;
    }
    // The host can also refuse after accepting, once it has heard the size, so the flag is checked
    // again here.
    if (t->m_refused)
        server->Print("File transfer: Upload of %s refused by the host!\n", path);
    else
        server->Print("File transfer: Upload of %s failed - Data error!\n", path);
    return false;
}

// False means the message is no transfer message and is left to the caller. Everything else is
// consumed, including malformed messages and those for unknown records, which the handlers drop
// without an answer.
bool NfTransferList::Handle(int transport, int32_t connection, const NetMessage& message)
{
    const uint32_t type = message.type;
    if (!nftransfer::IsTransferType(type))
        return false;
    // A host answers only client types, a client only the host's.
    if (FromPeerToHost(transport) != IsClientType(type))
        return true;
    switch (type) {
    case NFTRANSFER_DOWNLOAD:
    case NFTRANSFER_UPLOAD:
    case NFTRANSFER_UPLOAD_ACCEPTED:
        OnRequest(transport, connection, type, message);
        break;
    case NFTRANSFER_ANSWER:
    case NFTRANSFER_UPLOAD_ANSWER:
        OnAnswer(transport, connection, type, message);
        break;
    case NFTRANSFER_NEXT:
    case NFTRANSFER_START:
        OnNext(transport, connection, type, message);
        break;
    case NFTRANSFER_HOST_DATA:
    case NFTRANSFER_CLIENT_DATA:
        OnChunk(transport, connection, type, message);
        break;
    // The messages that end a transfer, from either side, arrive here.
    default:
        OnEnd(transport, connection, type, message);
        break;
    }
    Sweep();
    return true;
}

void NfTransferList::OnRequest(int transport, int32_t connection, uint32_t type, const NetMessage& message)
{
    nftransfer::Request request;
    if (!request.Read(message.data, message.length))
        return;
    // The name comes from the peer and becomes part of a path, so it is checked before either
    // request handler uses it.
    if (!NfTransferName::IsSafe(request.name)) {
        m_server->PrintError("File transfer: Refused the name '%s' from connection %d", request.name, connection);
        return;
    }
    if (type == NFTRANSFER_DOWNLOAD) {
        HostDownloadRequest(transport, connection, request.name, request.ownHandle, request.fast);
        return;
    }
    if (type == NFTRANSFER_UPLOAD) {
        HostUploadRequest(transport, connection, request.name, request.ownHandle);
        return;
    }
    // The host takes our upload: offset 0 names our record.
    NfTransfer* t = Find(transport, connection, request.otherHandle, Bit(NfTransfer::kRequested));
    // Handle, direction and name must all agree; an acceptance that does not fit one of our
    // waiting uploads changes nothing.
    if (!t || t->m_receiving || !pl::EqualNoCase(t->m_name.c_str(), request.name))
        return;
    t->m_state = NfTransfer::kRunning;
    // From here on the host's handle replaces ours. If we asked with 5 and the host accepted with
    // 9, both handles in the answer below are 9, and so is the one in front of the data.
    t->m_handle = request.ownHandle;
    t->m_lastHeard = Now();
    nftransfer::Answer answer;
    answer.otherHandle = t->m_handle;
    answer.ownHandle = t->m_handle;
    answer.fast = t->m_fast;
    // Read again because the variable may have been switched off since the request; a size of 0
    // makes the host refuse the upload.
    answer.size = m_server->GetBoolean("transfer_enabled", true) ? t->m_size : 0;
    uint8_t bytes[nftransfer::Answer::kSize];
    answer.Write(bytes);
    m_server->PutMessage(NfServer::Link{transport, connection}, NFTRANSFER_UPLOAD_ANSWER, bytes, sizeof bytes, true);
    m_server->Print("File Request: %s (%d bytes)\n", t->GetName(), int(answer.size));
}

// Answers with a handle and a size but sends no data; the record stays new until the client's
// first NFTRANSFER_NEXT reaches OnNext. A file that is missing or withheld still gets a record,
// with size 0, and that first ask then brings only the end. Over the limit no record is made.
void NfTransferList::HostDownloadRequest(int transport, int32_t connection, const char* name, uint32_t clientHandle,
                                         bool fast)
{
    nftransfer::Answer answer;
    answer.otherHandle = clientHandle;
    if (CountFor(transport, connection) >= kMaxPerConnection) {
        m_server->PrintError("File transfer: Connection %d asks for too many files at once; %s refused", connection,
                             name);
    } else {
        NfTransfer* t = new NfTransfer(this);
        // Fast sending needs the variable on both sides: the client asks for it, this narrows it,
        // and the client takes over the result from the answer.
        t->m_fast = fast && m_server->GetBoolean("transfer_fast", false);
        t->m_handle = NewHandle();
        t->m_name = name;
        t->m_transport = transport;
        t->m_connection = connection;
        t->m_lastHeard = Now();
        // Settings, logs, modules and the user's own files are nobody
        // else's business: the peer hears of no such file.
        const bool served = NfTransferName::IsServed(name);
        t->m_size = served ? SourceSize(name, &t->m_source) : 0;
        m_server->Print("File Request: %s (%d bytes)\n", name, int(t->m_size));
        if (!served)
            m_server->PrintError("File transfer: %s is no game data; connection %d gets nothing", name, connection);
        // With transfers off the peer hears of no file, and none is sent.
        if (!m_server->GetBoolean("transfer_enabled", true))
            t->m_size = 0;
        answer.ownHandle = t->m_handle;
        answer.fast = t->m_fast;
        answer.size = t->m_size;
    }
    uint8_t bytes[nftransfer::Answer::kSize];
    answer.Write(bytes);
    m_server->PutMessage(NfServer::Link{transport, connection}, NFTRANSFER_ANSWER, bytes, sizeof bytes, true);
}

// The client takes an Answer to one of its uploads as a refusal, whatever the size says. The
// handle must be the one the client knows at that time: its own before the acceptance, the host's
// afterwards.
void NfTransferList::RefuseUpload(int transport, int32_t connection, uint32_t handle, const char* name,
                                  const char* why)
{
    nftransfer::Answer answer;
    answer.otherHandle = handle;
    uint8_t bytes[nftransfer::Answer::kSize];
    answer.Write(bytes);
    m_server->PutMessage(NfServer::Link{transport, connection}, NFTRANSFER_ANSWER, bytes, sizeof bytes, true);
    m_server->PrintError("Upload request refused: %s (%s)", name, why);
}

// The refusals come before a record is made, so a refused request leaves nothing behind. An
// accepted one stays new, with no file opened, until the client has told its size.
void NfTransferList::HostUploadRequest(int transport, int32_t connection, const char* name, uint32_t clientHandle)
{
    if (!m_server->GetBoolean("transfer_enabled", true)) {
        RefuseUpload(transport, connection, clientHandle, name, "transfers are disabled");
        return;
    }
    if (NfTransferName::IsModule(name)) {
        RefuseUpload(transport, connection, clientHandle, name, "program modules are not taken");
        return;
    }
    if (CountFor(transport, connection) >= kMaxPerConnection) {
        RefuseUpload(transport, connection, clientHandle, name, "too many transfers at once");
        return;
    }
    std::string source;
    if (SourceSize(name, &source) > 0) {
        // The host has it already: the client's transfer simply ends.
        uint8_t bytes[nftransfer::kHandleSize];
        // The client's own handle, since it has not heard of one of ours; OnEnd finds its
        // requested upload by it and marks it finished.
        nfbytes::PutU32(bytes, clientHandle);
        m_server->PutMessage(NfServer::Link{transport, connection}, NFTRANSFER_HOST_END, bytes, sizeof bytes, true);
        m_server->Print("Upload request rejected: %s\n", name);
        return;
    }
    NfTransfer* t = new NfTransfer(this);
    t->m_receiving = true;
    t->m_fast = true;
    t->m_handle = NewHandle();
    t->m_name = name;
    t->m_target = NfTransferName::InUploads(name);
    t->m_transport = transport;
    t->m_connection = connection;
    t->m_lastHeard = Now();
    nftransfer::Request accept;
    accept.otherHandle = clientHandle;
    accept.ownHandle = t->m_handle;
    accept.fast = true;
    std::strncpy(accept.name, name, sizeof accept.name - 1);
    uint8_t bytes[nftransfer::Request::kSize];
    accept.Write(bytes);
    m_server->PutMessage(NfServer::Link{transport, connection}, NFTRANSFER_UPLOAD_ACCEPTED, bytes, sizeof bytes, true);
    m_server->Print("Upload request accepted: %s\n", name);
}

void NfTransferList::OnAnswer(int transport, int32_t connection, uint32_t type, const NetMessage& message)
{
    nftransfer::Answer answer;
    if (!answer.Read(message.data, message.length))
        return;
    if (type == NFTRANSFER_ANSWER) {
        NfTransfer* t = Find(transport, connection, answer.otherHandle, Bit(NfTransfer::kRequested));
        // A refusal can also come after the acceptance, for instance for a file that is too large,
        // when our upload is already running under the host's handle.
        if (!t)
            t = Find(transport, connection, answer.otherHandle, Bit(NfTransfer::kRunning));
        if (!t)
            return;
        t->m_lastHeard = Now();
        if (!t->m_receiving) {
            // An answer to an upload is the host's refusal.
            t->m_refused = true;
            Fail(t);
            return;
        }
        // A repeated answer to a running download only renews m_lastHeard; taking it again would
        // set m_done back to 0 in the middle of the file.
        if (t->m_state != NfTransfer::kRequested)
            return;
        t->m_handle = answer.ownHandle;
        t->m_fast = answer.fast;
        t->m_done = 0;
        t->m_size = answer.size;
        t->m_state = NfTransfer::kRunning;
        // GetRemoteFile returns the size as an int, so 2147483648 bytes or more cannot be
        // reported. The size is tested first, and no file is created for such an answer.
        if (answer.size > uint32_t(INT_MAX) || !t->Open()) {
            Fail(t);
            return;
        }
        t->m_asked = 0;
        // In fast mode a single ask releases the whole file; otherwise each ask is worth one chunk
        // and several are kept under way.
        if (t->m_fast)
            SendHandle(t, NFTRANSFER_NEXT, t->m_handle);
        else
            AskAhead(t);
        ShowProgress(t);
        return;
    }
    // A client's answer to our acceptance of its upload.
    NfTransfer* t = Find(transport, connection, answer.otherHandle, Bit(NfTransfer::kNew));
    if (!t || !t->m_receiving)
        return;
    t->m_fast = answer.fast;
    t->m_size = answer.size;
    t->m_done = 0;
    t->m_lastHeard = Now();
    // The size is checked before Open, so a refused upload creates neither folders nor a temporary
    // file.
    if (answer.size == 0 || answer.size > kMaxUpload) {
        RefuseUpload(transport, connection, t->m_handle, t->GetName(),
                     answer.size ? "too large" : "the client sends nothing");
        Fail(t);
        return;
    }
    t->m_state = NfTransfer::kRunning;
    if (!t->Open()) {
        RefuseUpload(transport, connection, t->m_handle, t->GetName(), "cannot be written here");
        Fail(t);
        return;
    }
    // The client holds its data back until this arrives, by which time the file here is open for
    // writing.
    SendHandle(t, NFTRANSFER_START, t->m_handle);
}

void NfTransferList::SendHandle(const NfTransfer* transfer, uint32_t type, uint32_t handle)
{
    uint8_t bytes[nftransfer::kHandleSize];
    nfbytes::PutU32(bytes, handle);
    m_server->PutMessage(NfServer::Link{transfer->m_transport, transfer->m_connection}, type, bytes, sizeof bytes,
                         true);
}

void NfTransferList::OnNext(int transport, int32_t connection, uint32_t type, const NetMessage& message)
{
    uint32_t handle = 0;
    if (!nftransfer::ReadHandle(message.data, message.length, &handle))
        return;
    // A download's record on the host is still new at the first ask and running at the later ones;
    // an upload's record on the client has been running since the acceptance.
    NfTransfer* t =
        Find(transport, connection, handle, Bit(NfTransfer::kNew) | Bit(NfTransfer::kRunning));
    if (!t || t->m_receiving)
        return;
    t->m_lastHeard = Now();
    if (type == NFTRANSFER_NEXT)
        SendData(t, NFTRANSFER_HOST_DATA, NFTRANSFER_HOST_END);
    else if (t->m_state == NfTransfer::kRunning)
        SendData(t, NFTRANSFER_CLIENT_DATA, NFTRANSFER_CLIENT_END);
}

// Sends the whole file and the end in fast mode, and in slow mode one chunk for each call. The
// type arguments let the same code serve the host's downloads and a client's upload.
void NfTransferList::SendData(NfTransfer* t, uint32_t dataType, uint32_t endType)
{
    const NfServer::Link link{t->m_transport, t->m_connection};
    t->m_state = NfTransfer::kRunning;
    // The handle stands once at the front and each read overwrites only the bytes behind it.
    uint8_t chunk[nftransfer::kHandleSize + nftransfer::kChunk];
    nfbytes::PutU32(chunk, t->m_handle);
    // A size of 0 stands for missing or withheld, so no attempt is made to open anything then.
    const bool opened = t->m_size > 0 && t->Open();
    if (t->m_fast) {
        if (opened) {
            for (;;) {
                const unsigned n = t->Read(chunk + nftransfer::kHandleSize, nftransfer::kChunk);
                if (n > 0 && !m_server->PutMessage(link, dataType, chunk, nftransfer::kHandleSize + n, true))
                    break;
                t->m_done += n;
                ShowProgress(t);
                // A short read is the last one. For a file of exactly two full chunks the third
                // read gives 0 bytes; nothing is sent for it and the loop ends.
                if (n < nftransfer::kChunk)
                    break;
            }
        }
        // A file that is missing here (or withheld) ends at once; a file that
        // cannot be opened is a failure.
        t->m_state = opened || t->m_size == 0 ? NfTransfer::kFinished : NfTransfer::kFailed;
        t->Close();
        SendHandle(t, endType, t->m_handle);
        return;
    }
    unsigned n = 0;
    if (opened) {
        n = t->Read(chunk + nftransfer::kHandleSize, nftransfer::kChunk);
        if (n > 0 && !m_server->PutMessage(link, dataType, chunk, nftransfer::kHandleSize + n, true)) {
            Fail(t);
            return;
        }
        t->m_done += n;
    }
    if (n == nftransfer::kChunk)
        return; // the receiver asks for the next one
    // Reached by a short or empty read, so the last partial chunk and the end leave on the same
    // ask. The receiver compares its byte count with the announced size and notices if too little
    // came.
    SendHandle(t, endType, t->m_handle);
    t->Close();
    t->m_state = NfTransfer::kFinished;
}

// A chunk brings a handle and bytes but no position, so the data is appended in the order in which
// it arrives.
void NfTransferList::OnChunk(int transport, int32_t connection, uint32_t type, const NetMessage& message)
{
    uint32_t handle = 0;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!nftransfer::ReadChunk(message.data, message.length, &handle, &data, &length))
        return;
    NfTransfer* t = Find(transport, connection, handle, Bit(NfTransfer::kRunning));
    if (!t || !t->m_receiving)
        return;
    t->m_lastHeard = Now();
    // Write gives all or 0, so a difference means that nothing of this chunk counts. An empty
    // chunk passes, as both sides are then 0.
    if (t->Write(data, length) != length) {
        m_server->PrintError("File transfer: %s: more data than announced, or the file cannot be written",
                             t->GetName());
        Fail(t);
        return;
    }
    t->m_done += length;
    // Each chunk of a slow download makes room for another ask; fast downloads and uploads need
    // none.
    if (type == NFTRANSFER_HOST_DATA && !t->m_fast)
        AskAhead(t);
    ShowProgress(t);
}

// Keeps at most kSlowAhead asks unanswered, so that a slow download does not wait a full round
// trip for each chunk. A file of two chunks and 10 bytes needs 3 asks; one of exactly two chunks
// needs 3 as well, the third bringing only the end.
void NfTransferList::AskAhead(NfTransfer* t)
{
    // Every full chunk is asked for, and once more for the rest (maybe
    // nothing) and the end.
    const uint32_t asks = t->m_size / nftransfer::kChunk + 1;
    const uint32_t arrived = t->m_done / nftransfer::kChunk;
    while (t->m_asked < asks && t->m_asked - arrived < kSlowAhead) {
        SendHandle(t, NFTRANSFER_NEXT, t->m_handle);
        ++t->m_asked;
    }
}

void NfTransferList::ShowProgress(NfTransfer* t)
{
    // Only a client's own calls show how far they are.
    NfSessionHost* host = m_server->GetHost();
    // The size test also protects the division for the percentage below.
    if (!t->m_ownedByCall || m_server->IsLocal() || t->m_size == 0 || !host || !host->IsDownloadScreenShown())
        return;
    const int64_t now = Now();
    const bool ends = t->m_done >= t->m_size;
    // The first frame and the one that completes the file are drawn whatever the time; those
    // between keep kProgressMs apart.
    if (t->m_shownAt >= 0 && !ends && now - t->m_shownAt < kProgressMs)
        return;
    t->m_shownAt = now;
    const std::string& name = t->m_name;
    const size_t slash = name.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    // Needs 64 bits: 50000000 bytes times 100 is 5000000000, beyond a uint32_t. Of 100000000 bytes
    // that gives 50 percent.
    const int percent = int(uint64_t(t->m_done) * 100u / t->m_size);
    char status[NfSessionHost::kMaxDownloadStatus + 1];
    std::snprintf(status, sizeof status, "%s %s (%.1f/%.1fKb)...", t->m_receiving ? "Downloading" : "Uploading",
                  file.c_str(), double(t->m_done) / 1024.0, double(t->m_size) / 1024.0);
    host->UpdateDownloadScreen(percent, status);
}

// Settles a transfer on the receiving side. The file is put in place only if the count matches:
// with 1000 bytes announced and 900 arrived the record fails and the target stays untouched.
void NfTransferList::OnEnd(int transport, int32_t connection, uint32_t type, const NetMessage& message)
{
    uint32_t handle = 0;
    if (!nftransfer::ReadHandle(message.data, message.length, &handle))
        return;
    NfTransfer* t = Find(transport, connection, handle, Bit(NfTransfer::kRunning));
    if (t && t->m_receiving) {
        t->m_lastHeard = Now();
        if (t->m_size == 0) {
            // Nothing came because there was nothing: the target stays as
            // it was.
            t->Discard();
            t->m_state = NfTransfer::kFinished;
        } else if (t->m_done == t->m_size && t->Commit()) {
            t->m_state = NfTransfer::kFinished;
        } else {
            m_server->PrintError("File transfer: %s ended after %u of %u bytes", t->GetName(), unsigned(t->m_done),
                                 unsigned(t->m_size));
            Fail(t);
        }
        return;
    }
    if (type != NFTRANSFER_HOST_END)
        return;
    // The host already has the file we offered.
    t = Find(transport, connection, handle, Bit(NfTransfer::kRequested));
    // Only an upload can end while still requested; a download has to be answered first.
    if (t && !t->m_receiving) {
        t->m_lastHeard = Now();
        t->m_state = NfTransfer::kFinished;
    }
}
