#pragma once

// What the mixer's operations answer. The failures mirror those a sound
// layer of the original platform reported, so that callers can name them.
namespace pl {

enum class AudioResult {
    Ok,
    Failed,             // the output cannot be opened, or the mixer is closed
    InvalidParam,       // a value out of its range, or a bad combination
    BadFormat,          // a wave format the mixer does not play
    OutOfMemory,
    Unsupported,        // an operation this kind of buffer does not have
    NoAggregation,
    Allocated,          // the buffer is taken by another owner
    ControlUnavailable, // the buffer was made without that control
    Uninitialized,      // no output was opened on the mixer
    BufferLost,
};

// "InvalidParam" and so on; never null.
const char* AudioResultName(AudioResult result);

} // namespace pl
