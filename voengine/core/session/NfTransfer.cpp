/*
 * Keeps one transfer's files and its place in the list's chain. A receiver writes to a temporary
 * file that Commit renames onto the target, while a sender reads its source; Open picks the side
 * from m_receiving. Read and Write bound themselves by m_size and m_done but leave m_done alone,
 * so the caller must advance it after each block.
 */
#include "voengine/core/session/NfTransfer.h"

#include "kivpack/KpFile.h"
#include "platform/sys/Path.h"
#include "voengine/core/session/NfSessionHost.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/session/NfTransferList.h"

NfTransfer::NfTransfer(NfTransferList* list) : m_list(list)
{
    m_next = list->m_first;
    if (m_next)
        m_next->m_prev = this;
    list->m_first = this;
}

NfTransfer::~NfTransfer()
{
    Discard();
    // No predecessor means this record is the head, so the list's own pointer has to move on.
    if (m_prev)
        m_prev->m_next = m_next;
    else
        m_list->m_first = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
}

bool NfTransfer::Open()
{
    if (m_reader || m_writer)
        return true;
    if (m_receiving) {
        if (m_target.empty())
            return false;
        const size_t slash = m_target.find_last_of("\\/");
        if (slash != std::string::npos)
            pl::MakeDirs(m_target.substr(0, slash).c_str());
        m_writer = pl::CreateTempBeside(m_target.c_str(), &m_temp);
        if (!m_writer)
            m_temp.clear();
        return m_writer != nullptr;
    }
    NfSessionHost* host = m_list->GetServer()->GetHost();
    KpFile* file = new KpFile(m_source.empty() ? m_name.c_str() : m_source.c_str(),
                              host ? host->GetPackageList() : nullptr);
    if (!file->IsValid()) {
        delete file;
        return false;
    }
    m_reader = file;
    return true;
}

void NfTransfer::Close()
{
    delete m_reader;
    m_reader = nullptr;
    if (m_writer) {
        fclose(m_writer);
        m_writer = nullptr;
    }
}

bool NfTransfer::Commit()
{
    bool ok = true;
    if (m_writer) {
        ok = fflush(m_writer) == 0 && !ferror(m_writer);
        // The file is closed even when the flush failed, and either failure makes the result
        // false.
        ok = fclose(m_writer) == 0 && ok;
        m_writer = nullptr;
    }
    // An empty m_temp, as after an earlier Commit, counts as failure.
    if (!ok || m_temp.empty() || !pl::RenameFile(m_temp.c_str(), m_target.c_str())) {
        Discard();
        return false;
    }
    m_temp.clear();
    return true;
}

void NfTransfer::Discard()
{
    Close();
    if (!m_temp.empty()) {
        pl::RemoveFile(m_temp.c_str());
        m_temp.clear();
    }
}

unsigned NfTransfer::Read(void* buffer, unsigned n)
{
    if (!m_reader || n == 0)
        return 0;
    // Never more than the size the other side was told.
    const uint32_t left = m_size > m_done ? m_size - m_done : 0;
    if (n > left)
        n = left;
    if (n == 0)
        return 0;
    return m_reader->Read(buffer, 1, n);
}

unsigned NfTransfer::Write(const void* buffer, unsigned n)
{
    if (!m_writer || n == 0)
        return 0;
    // Subtracting keeps the sum from wrapping: with m_size 1000 and m_done 900, n of 100 passes
    // and 101 is refused.
    if (n > m_size || m_done > m_size - n)
        return 0;
    return fwrite(buffer, 1, n, m_writer) == n ? n : 0;
}
