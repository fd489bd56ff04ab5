/*
 * Returns a millisecond tick from a replaceable function held in one static, or from the steady
 * clock when no function is set.
 */
#include "app/TickClock.h"

#include <chrono>

namespace {
std::function<uint32_t()> &tickSource()
{
    static std::function<uint32_t()> source;
    return source;
}
} // namespace

uint32_t GetTickCount()
{
    if (auto &source = tickSource())
        return source();
    using namespace std::chrono;
    // The cast keeps only the count's low 32 bits.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetTickSource(std::function<uint32_t()> source)
{
    tickSource() = std::move(source);
}
