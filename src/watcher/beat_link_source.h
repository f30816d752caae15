#pragma once

// Counters read once a beat. The readers that tick on one beat (the
// watchers, the list, the tray readout) are answered from one reading of
// every link: the first watcher of a beat reads its own link alone (one
// watcher alone still costs one small request), the next reader takes every
// link at once and the rest of the beat is answered from that. Where the
// last beat had several readers, the same readers tick again: the first
// question already takes every link. Readers of one beat so see the
// kernel's counters of one moment. Outside a beat, and for a link the
// reading does not hold, every question goes to the source as asked.

#include <cstdint>
#include <vector>

#include "netconfig/link_source_decorator.h"

namespace vx {

class TBeatLinkSource : public TLinkSourceDecorator {
public:
    using TLinkSourceDecorator::TLinkSourceDecorator;

    std::error_code Counters(std::vector<TLinkCounters>& out) override;
    std::error_code CountersOf(std::uint32_t index, TLinkCounters& out) override;

private:
    // Reads every link once for `beat`; the reading's error.
    std::error_code readAll(std::uint64_t beat);
    // Counts a question of `beat`.
    void ask(std::uint64_t beat);

    std::vector<TLinkCounters> FAll;  // the beat's reading, reused
    std::uint64_t FReadBeat = 0;      // the beat FAll was read on; 0: none
    std::error_code FReadError;
    std::uint64_t FAskedBeat = 0;  // the beat a single link was last read on
    std::uint64_t FBeat = 0;       // the beat of the last question
    int FQuestions = 0, FLastBeatQuestions = 0;  // of that beat, and of the one before
};

}  // namespace vx
