/*
 * Compares each listed file's size with the required one and turns to the database's download only
 * on a mismatch.
 */
#include "voengine/core/types/NfDependencyHeap.h"

#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfDependency.h"
#include "voengine/core/types/NfTypeHost.h"
#include "voengine/core/console/NfOutput.h"

NfDependencyHeap::NfDependencyHeap(NfTypeHost* host) : m_host(host) {}

NfMain* NfDependencyHeap::GetMain() const { return m_host ? m_host->GetRoot() : nullptr; }

NfDependencyHeap::~NfDependencyHeap()
{
    // Each destructor moves m_first on to the next entry, which is what ends this loop.
    while (m_first)
        delete m_first;
}

bool NfDependencyHeap::VerifyFiles()
{
    if (m_verified)
        return true;
    NfDatabase* database = m_host ? m_host->GetDatabase() : nullptr;
    bool all = true;
    for (NfDependency* d = m_first; d; d = d->m_next) {
        const int size = NfDatabase::FileSize(m_host, d->m_path);
        bool passes = d->m_size == 0 ? size != 0 : size == d->m_size;
        if (!passes)
            passes = database && database->DownloadFile(d->m_path, false) != 0;
        if (passes)
            continue;
        // Still true only at the first failure, so the heading prints once; the loop then goes on,
        // and one pass reports every failing file.
        if (all)
            NfPrint("Dependency failure:\n");
        all = false;
        NfPrint("* %s\n", d->m_path);
    }
    m_verified = all;
    return all;
}
