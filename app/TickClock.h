#pragma once

#include <cstdint>
#include <functional>

// A 32-bit millisecond tick from the monotonic clock; it wraps after about 49 days.
uint32_t GetTickCount();

// Tests replace the clock; an empty function restores the real one.
void SetTickSource(std::function<uint32_t()> source);
