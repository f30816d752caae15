/*
 * Rounds each exact total down to a multiple of kStepBytes or kStepPackets, and repeats the same
 * asker's last result until kEvery has passed. For example, 5,300,000 bytes shows as 5,242,880.
 */
#include "appnet/others_total.h"

namespace vx {

TTrafficTotals TOthersTotal::Shown(uid_t asker, const TTrafficTotals& exact, TTime now) {
    const auto shown = FShown.find(asker);
    if (shown != FShown.end() && now - shown->second.At < kEvery) return shown->second.Totals;
    const auto step = [](std::uint64_t value, std::uint64_t size) { return value - value % size; };
    const TTrafficTotals coarse{step(exact.ReceivedBytes, kStepBytes), step(exact.SentBytes, kStepBytes),
                                step(exact.ReceivedPackets, kStepPackets), step(exact.SentPackets, kStepPackets)};
    FShown[asker] = {now, coarse};
    return coarse;
}

}  // namespace vx
