#include "netconfig/uplink_total.h"
#include "netconfig/counter_step.h"

namespace vx {

void TUplinkTotal::Update(const std::vector<TUplinkReading>& physical) {
    // Last readings are replaced in place: no allocation once every card
    // has been seen. Cards not read now are forgotten after the pass.
    for (auto& [index, last] : FLast) last.seen = false;
    for (const TUplinkReading& r : physical) {
        const auto [it, added] = FLast.try_emplace(r.Index, TLast{r.Received, r.Sent, true});
        if (!FStarted) {
            FReceived = SaturatingAdd(FReceived, r.Received);
            FSent = SaturatingAdd(FSent, r.Sent);
        } else if (!added) {
            // Counters that do not continue belong to a new interface: no difference.
            if (const auto step = CounterStep(it->second.received, it->second.sent, r.Received, r.Sent, 0)) {
                FReceived = SaturatingAdd(FReceived, step->Received);
                FSent = SaturatingAdd(FSent, step->Sent);
            }
        }
        it->second = {r.Received, r.Sent, true};
    }
    std::erase_if(FLast, [](const auto& entry) { return !entry.second.seen; });
    FStarted = true;
}

}  // namespace vx
