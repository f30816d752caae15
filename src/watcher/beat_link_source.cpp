/*
 * Answers counter questions from one reading of every link per beat. Outside a beat, or for a link
 * the reading lacks, it falls back to the wrapped source.
 */
#include "watcher/beat_link_source.h"

#include <algorithm>

#include "watcher/beat_timer.h"

namespace vx {

std::error_code TBeatLinkSource::readAll(std::uint64_t beat) {
    // The reading and its error are kept for the whole beat, so a failed reading is not retried
    // until the next beat.
    if (FReadBeat != beat) {
        FReadBeat = beat;
        FReadError = FInner->Counters(FAll);
    }
    return FReadError;
}

void TBeatLinkSource::ask(std::uint64_t beat) {
    if (beat != FBeat) {
        FBeat = beat;
        FLastBeatQuestions = FQuestions;
        FQuestions = 0;
    }
    ++FQuestions;
}

std::error_code TBeatLinkSource::Counters(std::vector<TLinkCounters>& out) {
    const std::uint64_t beat = TBeatTimer::CurrentBeat();
    if (beat == 0) return FInner->Counters(out);
    ask(beat);
    if (const std::error_code error = readAll(beat)) {
        out.clear();
        return error;
    }
    out.assign(FAll.begin(), FAll.end());
    return {};
}

std::error_code TBeatLinkSource::CountersOf(std::uint32_t index, TLinkCounters& out) {
    const std::uint64_t beat = TBeatTimer::CurrentBeat();
    if (beat == 0) return FInner->CountersOf(index, out);
    ask(beat);
    // One link is read alone only when nothing has been read yet this beat, no single link has
    // been read this beat, and the last beat had at most one question. A watcher that is alone on
    // every beat stays on single reads; a second question in the same beat falls through to a full
    // reading.
    if (FReadBeat != beat && FAskedBeat != beat && FLastBeatQuestions < 2) {
        FAskedBeat = beat;
        return FInner->CountersOf(index, out);
    }
    if (!readAll(beat)) {
        const auto it = std::find_if(FAll.begin(), FAll.end(), [index](const TLinkCounters& c) { return c.Index == index; });
        if (it != FAll.end()) {
            out = *it;
            return {};
        }
    }
    // Not in the reading (a link that came or went, a failed reading): the
    // source's own answer.
    return FInner->CountersOf(index, out);
}

}  // namespace vx
