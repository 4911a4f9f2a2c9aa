/*
 * Turns a result code into constant text that the caller may keep and must not free.
 */
#include "platform/audio/AudioResult.h"

namespace pl {

const char* AudioResultName(AudioResult result)
{
    switch (result) {
    case AudioResult::Ok: return "Ok";
    case AudioResult::Failed: return "Failed";
    case AudioResult::InvalidParam: return "InvalidParam";
    case AudioResult::BadFormat: return "BadFormat";
    case AudioResult::OutOfMemory: return "OutOfMemory";
    case AudioResult::Unsupported: return "Unsupported";
    case AudioResult::NoAggregation: return "NoAggregation";
    case AudioResult::Allocated: return "Allocated";
    case AudioResult::ControlUnavailable: return "ControlUnavailable";
    case AudioResult::Uninitialized: return "Uninitialized";
    case AudioResult::BufferLost: return "BufferLost";
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new enumerator lacks a case.
    return "Unknown";
}

} // namespace pl
