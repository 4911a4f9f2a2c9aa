#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class KpFile;
class NfTransferList;

// One running file transfer, in its list's chain (newest first). The side
// that writes receives into a temporary file beside the target and puts it
// in place only when every announced byte has arrived, so a failed transfer
// leaves whatever the target was; the side that reads sends at most the
// size it announced.
class NfTransfer {
public:
    enum State : int { kNew = 0, kRequested = 1, kRunning = 2, kFinished = 3, kFailed = 4 };

    // Links itself at the head of the list's chain; every field zero.
    explicit NfTransfer(NfTransferList* list);
    // Close, a temporary file that was never put in place removed, unlinked.
    ~NfTransfer();
    NfTransfer(const NfTransfer&) = delete;
    NfTransfer& operator=(const NfTransfer&) = delete;

    // Receiving: a new temporary file beside the target (its folders made).
    // Sending: the source through the package-aware file access. True at
    // once when a reader or writer exists.
    bool Open();
    // Deletes the reader and closes the writer; the temporary file stays
    // until Commit or Discard.
    void Close();
    // Closes and renames the temporary file onto the target; false (and the
    // temporary file removed) when that fails.
    bool Commit();
    // Closes and removes the temporary file, if there is one.
    void Discard();
    // At most n bytes of the source (never beyond the announced size); 0
    // without a reader.
    unsigned Read(void* buffer, unsigned n);
    // All n bytes or 0: a write beyond the announced size or a short write
    // writes nothing more.
    unsigned Write(const void* buffer, unsigned n);

    NfTransfer* GetNext() const { return m_next; }
    unsigned GetHandle() const { return m_handle; }
    State GetState() const { return m_state; }
    const char* GetName() const { return m_name.c_str(); }
    const std::string& GetTarget() const { return m_target; }
    uint32_t GetDone() const { return m_done; }
    uint32_t GetSize() const { return m_size; }
    bool IsFast() const { return m_fast; }
    bool IsReceiving() const { return m_receiving; }
    bool HasTemporaryFile() const { return !m_temp.empty(); }

private:
    friend class NfTransferList;

    NfTransfer* m_next = nullptr;
    NfTransfer* m_prev = nullptr;
    NfTransferList* m_list;
    bool m_toCache = false;
    bool m_fast = false;
    bool m_receiving = false;
    unsigned m_handle = 0;
    State m_state = kNew;
    std::string m_name;
    uint32_t m_done = 0;
    uint32_t m_size = 0;
    KpFile* m_reader = nullptr;
    FILE* m_writer = nullptr;

    // Where the data comes from (sending) or goes to (receiving), and the
    // temporary file being written.
    std::string m_source;
    std::string m_target;
    std::string m_temp;
    // The transport and connection the transfer is bound to.
    int m_transport = 0;
    int32_t m_connection = 0;
    // Made by a waiting call, which deletes it; the list deletes the others
    // once they have ended.
    bool m_ownedByCall = false;
    // The host refused the upload.
    bool m_refused = false;
    // Milliseconds of the last message for it.
    int64_t m_lastHeard = 0;
    // Milliseconds of the download display's last frame for it (-1: none).
    int64_t m_shownAt = -1;
    // A slow download: the chunks asked for so far (each ask brings one
    // chunk, or the end after the last).
    uint32_t m_asked = 0;
};
