#pragma once
#include <cstdint>

// Time for the game: a monotonic counter that starts at 0 when the process
// starts and ticks PerfFrequency() times a second (it stands in for the
// performance counter); TimeMs stands in for the millisecond system timer.
namespace pl {

int64_t PerfCounter();
int64_t PerfFrequency(); // 1,000,000: the counter is in microseconds
uint32_t TimeMs();       // milliseconds since start; wraps after 49.7 days
void SleepMs(int milliseconds);
// Sleeps what is left of a pass of passMs milliseconds that began when
// PerfCounter() read began; returns at once if the pass took longer.
void SleepRestOfPass(int64_t began, int passMs);

// The emulated display refreshes at 60 Hz, its vertical blanks at whole
// periods of the counter; the Direct3D and Glide stand-ins both wait on it.
constexpr int64_t kRefreshMicros = 16667;
// Sleeps until the start of the next vertical blank.
void SleepToVerticalBlank();

} // namespace pl
