#include "netconfig/uplink_total.h"
#include "netconfig/counter_step.h"

namespace vx {

void TUplinkTotal::Update(const std::vector<TLinkCounters>& physical) {
    // Tracks are kept in place: no allocation once every card has been
    // seen. Cards not read now are forgotten after the pass.
    for (auto& [index, followed] : FFollowed) followed.seen = false;
    for (const TLinkCounters& r : physical) {
        TFollowed& followed = FFollowed.try_emplace(r.Index).first->second;
        followed.seen = true;
        // No time between passes: the rule's bound on a step does not apply.
        const TCounterFollow f = followed.track.Follow(true, {r.Index, r.Received, r.Sent}, 0);
        if (!FStarted) {
            FReceived = SaturatingAdd(FReceived, r.Received);
            FSent = SaturatingAdd(FSent, r.Sent);
        } else if (f.Change == TCounterChange::Step) {
            FReceived = SaturatingAdd(FReceived, f.Received);
            FSent = SaturatingAdd(FSent, f.Sent);
        }
    }
    std::erase_if(FFollowed, [](const auto& entry) { return !entry.second.seen; });
    FStarted = true;
}

}  // namespace vx
