#include "voengine/core/event/NfEventRecord.h"

#include "platform/sys/Path.h"
#include "voengine/core/event/NfEvent.h"

bool NfEventRecord::Open(const char* path)
{
    Close();
    m_file = path ? pl::FOpen(path, "wb") : nullptr;
    return m_file != nullptr;
}

void NfEventRecord::Close()
{
    if (m_file)
        fclose(m_file);
    m_file = nullptr;
}

bool NfEventRecord::Append(const NfEvent& event)
{
    if (!m_file)
        return true;
    const size_t size = size_t(event.GetSize());
    // Records go out one by one so a crash later leaves every earlier one
    // complete in the file.
    const bool whole = fwrite(event.GetData(), 1, size, m_file) == size;
    return fflush(m_file) == 0 && whole;
}
