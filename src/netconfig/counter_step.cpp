/*
 * Measures the step between two readings and refuses it when a counter went back or the step is
 * too large for the time.
 */
#include "netconfig/counter_step.h"

namespace vx {

std::optional<TCounterStep> CounterStep(std::uint64_t lastReceived, std::uint64_t lastSent, std::uint64_t received,
                                        std::uint64_t sent, double seconds) {
    if (received < lastReceived || sent < lastSent) return std::nullopt;
    const TCounterStep step{received - lastReceived, sent - lastSent};
    if (seconds > 0) {
        // At one second the bound is 500e9 bytes each way.
        const double most = kMostBytesPerSecond * seconds;
        if (static_cast<double>(step.Received) > most || static_cast<double>(step.Sent) > most) return std::nullopt;
    }
    return step;
}

}  // namespace vx
