#pragma once
#include <cstdint>
#include <string>

class NetMessage;
class NfServer;
class NfTransfer;

// The file transfers of a game server object: the client's blocking
// download and upload calls, the host's answers to its peers, and the
// handling of every transfer message. Files move in chunks of at most 800
// bytes over the game connection, each transfer bound to the transport and
// connection it began on.
//
// What a client receives goes below "cache\" only; what a host accepts from
// a peer goes below "cache\upload\" only, never a program module, never
// more than kMaxUpload bytes, and only while transfer_enabled is on.
class NfTransferList {
public:
    // Largest file a host takes from a peer.
    static constexpr uint32_t kMaxUpload = 4u << 20;
    // Transfers a host serves one connection at the same time.
    static constexpr int kMaxPerConnection = 8;
    static constexpr int64_t kProgressMs = 100;
    // A slow download asks for this many chunks ahead of those it has: one
    // chunk per round trip would hold a lossy line to a few kilobytes a
    // second, each lost chunk stopping the stream for a resend. The host
    // still sends one chunk per ask, and is never asked for more asks
    // than the file has chunks (and its end).
    static constexpr uint32_t kSlowAhead = 128;

    explicit NfTransferList(NfServer* server);
    ~NfTransferList();
    NfTransferList(const NfTransferList&) = delete;
    NfTransferList& operator=(const NfTransferList&) = delete;

    // Downloads path from the host into "cache\" (toCache or not: a client
    // writes nowhere else); the file's size on success, 0 on failure
    // (including a file the host does not have).
    int GetRemoteFile(const char* path, bool toCache);
    // Sends path to the host; true when the host has it afterwards.
    bool UploadFile(const char* path);
    // Every transfer fails (their temporary files are removed).
    void FailAll();
    // The game has ended: every transfer fails and the host's own records
    // go.
    void Clear();
    // The records kept for peers that made no progress within the stall
    // wait fail and go, with the files they hold open.
    void CloseStalled();
    // A peer has gone: the host's records for it go.
    void DropConnection(int transport, int32_t connection);

    // A transfer message that came through transport and connection; false
    // when the type is not a transfer type.
    bool Handle(int transport, int32_t connection, const NetMessage& message);

    NfTransfer* GetFirst() const { return m_first; }
    // The first transfer with that handle, null when none.
    NfTransfer* GetByHandle(unsigned handle) const;
    NfServer* GetServer() const { return m_server; }

private:
    friend class NfTransfer;

    // Same-name wait: the transfer of the list with that name, if any.
    NfTransfer* FindByName(const char* name) const;
    // The transfer bound to that link with that handle in the given state.
    NfTransfer* Find(int transport, int32_t connection, unsigned handle, int state) const;
    int CountFor(int transport, int32_t connection) const;
    unsigned NewHandle() { return m_nextHandle++; }
    // The transfer's own waiting: polls while the state is as given, at most
    // limitMs since the last message for it (no limit for 0).
    void WaitWhile(NfTransfer* transfer, int state, int64_t limitMs);
    // A same-name wait on another call's transfer; its outcome.
    int WaitFor(NfTransfer* other);
    // The host's finished records go.
    void Sweep();

    void OnRequest(int transport, int32_t connection, uint32_t type, const NetMessage& message);
    void OnAnswer(int transport, int32_t connection, uint32_t type, const NetMessage& message);
    void OnNext(int transport, int32_t connection, uint32_t type, const NetMessage& message);
    void OnChunk(int transport, int32_t connection, uint32_t type, const NetMessage& message);
    void OnEnd(int transport, int32_t connection, uint32_t type, const NetMessage& message);

    void HostDownloadRequest(int transport, int32_t connection, const char* name, uint32_t clientHandle, bool fast);
    void HostUploadRequest(int transport, int32_t connection, const char* name, uint32_t clientHandle);
    // Tells a client that its upload is refused: an answer of size 0 to its
    // handle.
    void RefuseUpload(int transport, int32_t connection, uint32_t handle, const char* name, const char* why);
    // Sends the transfer's file: all of it (fast) or the next chunk.
    void SendData(NfTransfer* transfer, uint32_t dataType, uint32_t endType);
    void SendHandle(const NfTransfer* transfer, uint32_t type, uint32_t handle);
    // A slow download asks for the chunks it may ask for now.
    void AskAhead(NfTransfer* transfer);
    void Fail(NfTransfer* transfer);
    // A call's progress on the download display: a frame when it began or
    // ended, else at most one every kProgressMs, so a fast transfer is not
    // held up by drawing.
    void ShowProgress(NfTransfer* transfer);
    // The size of a file a host can send: its own files, then what peers
    // uploaded.
    uint32_t SourceSize(const char* name, std::string* source) const;
    uint32_t FileSize(const char* path) const;
    int64_t Now() const;

    NfServer* m_server;
    NfTransfer* m_first = nullptr;
    unsigned m_nextHandle = 1;
};
