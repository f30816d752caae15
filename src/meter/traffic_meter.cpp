/*
 * Shares one reading per beat among every reader of a host. ask counts the questions of each beat,
 * readAll reads every link at most once a beat, and CountersOf chooses between a lone link's
 * request, the shared reading and the source's own answer.
 */
#include "meter/traffic_meter.h"

#include <algorithm>
#include <utility>

namespace vx {

TTrafficMeter::TTrafficMeter(std::shared_ptr<IClock> clock) : FClock(std::move(clock)) {}

TTrafficMeter::THost TTrafficMeter::AddHost(std::shared_ptr<ILinkSource> source) {
    FHosts.push_back({std::move(source)});
    return FHosts.size() - 1;
}

void TTrafficMeter::RemoveHostsFrom(THost first) {
    if (first < FHosts.size()) FHosts.erase(FHosts.begin() + static_cast<std::ptrdiff_t>(first), FHosts.end());
}

std::error_code TTrafficMeter::readAll(THostState& h, std::uint64_t beat) {
    // ReadBeat starts at 0 and beat 0 never gets here, so a host's first beat always reads.
    if (h.ReadBeat != beat) {
        h.ReadBeat = beat;
        h.ReadError = h.Source->Counters(h.All);
    }
    return h.ReadError;
}

void TTrafficMeter::ask(THostState& h, std::uint64_t beat) {
    // A new beat keeps the count of the one before in LastBeatQuestions; that count decides
    // whether the next beat reads one link or all.
    if (beat != h.Beat) {
        h.Beat = beat;
        h.BeatTick = FClock->TickCount();
        h.LastBeatQuestions = h.Questions;
        h.Questions = 0;
    }
    ++h.Questions;
}

std::error_code TTrafficMeter::Counters(THost host, std::vector<TLinkCounters>& out, std::uint64_t beat) {
    out.clear();
    if (host >= FHosts.size()) return std::make_error_code(std::errc::no_such_device);
    THostState& h = FHosts[host];
    if (beat == 0) return h.Source->Counters(out);
    ask(h, beat);
    if (const std::error_code error = readAll(h, beat)) return error;
    out.assign(h.All.begin(), h.All.end());
    return {};
}

std::error_code TTrafficMeter::CountersOf(THost host, std::uint32_t index, TLinkCounters& out, std::uint64_t beat,
                                          std::uint32_t* readAt) {
    // Set before the host check, so even the caller of an unknown host gets a time.
    if (readAt) *readAt = FClock->TickCount();
    if (host >= FHosts.size()) return std::make_error_code(std::errc::no_such_device);
    THostState& h = FHosts[host];
    if (beat == 0) return h.Source->CountersOf(index, out);
    ask(h, beat);
    if (readAt) *readAt = h.BeatTick;
    // The first question of a beat whose predecessor had one reader: that
    // reader's own link, alone.
    if (h.ReadBeat != beat && h.AskedBeat != beat && h.LastBeatQuestions < 2) {
        h.AskedBeat = beat;
        return h.Source->CountersOf(index, out);
    }
    if (!readAll(h, beat)) {
        const auto it = std::find_if(h.All.begin(), h.All.end(), [index](const TLinkCounters& c) { return c.Index == index; });
        if (it != h.All.end()) {
            out = *it;
            return {};
        }
    }
    // Not in the reading (a link that came or went, a failed reading): the
    // source's own answer.
    return h.Source->CountersOf(index, out);
}

}  // namespace vx
