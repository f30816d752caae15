#pragma once

// The program's live traffic: the hosts whose links it shows (this machine
// first, then each remote host), each a link source, and their counters
// read once a beat. Every reader due on a beat (the watchers, the list,
// the tray readout) asks with that beat's number: the first question of a
// beat reads, the rest are answered from the same reading, so readers of
// one beat see one moment. One reader alone costs one small request (its
// own link); once a beat has several readers, every link is read at once.
// A question outside a beat (beat 0) goes to the source as asked.
//
// Rates, highest rates and session totals belong to taps (meter_tap.h):
// one per reader of a link, all under the one counter rule.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <system_error>
#include <vector>

#include "netconfig/link_source.h"
#include "sysinfo/clock.h"

namespace vx {

class TTrafficMeter {
public:
    using THost = std::size_t;
    static constexpr THost kThisMachine = 0;

    explicit TTrafficMeter(std::shared_ptr<IClock> clock);
    TTrafficMeter(const TTrafficMeter&) = delete;
    TTrafficMeter& operator=(const TTrafficMeter&) = delete;

    // A host whose links are read from `source`; its number.
    THost AddHost(std::shared_ptr<ILinkSource> source);
    // The hosts from `first` on go (the remote hosts are replaced together).
    void RemoveHostsFrom(THost first);
    std::size_t HostCount() const { return FHosts.size(); }
    const std::shared_ptr<ILinkSource>& Source(THost host) const { return FHosts[host].Source; }
    IClock& Clock() const { return *FClock; }

    // One link's counters, and every link's, as read for `beat`. readAt:
    // the beat's moment on the clock (its first reading), the same for
    // every reader of the beat.
    std::error_code CountersOf(THost host, std::uint32_t index, TLinkCounters& out, std::uint64_t beat,
                               std::uint32_t* readAt = nullptr);
    std::error_code Counters(THost host, std::vector<TLinkCounters>& out, std::uint64_t beat);

private:
    struct THostState {
        std::shared_ptr<ILinkSource> Source;
        std::vector<TLinkCounters> All;  // the beat's reading of every link, reused
        std::uint64_t ReadBeat = 0;      // the beat All was read on; 0: none
        std::error_code ReadError;
        std::uint64_t AskedBeat = 0;  // the beat a single link was last read on
        std::uint64_t Beat = 0;       // the beat of the last question
        std::uint32_t BeatTick = 0;   // the clock when that beat was first asked
        int Questions = 0, LastBeatQuestions = 0;  // of that beat, and of the one before
    };
    // Reads every link of `h` once for `beat`; the reading's error.
    static std::error_code readAll(THostState& h, std::uint64_t beat);
    // Counts a question of `beat`.
    void ask(THostState& h, std::uint64_t beat);

    std::shared_ptr<IClock> FClock;
    std::vector<THostState> FHosts;
};

}  // namespace vx
