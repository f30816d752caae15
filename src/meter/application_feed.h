#pragma once

// The program's one asker of the per-application counter for live traffic:
// the counter's rows are links of a host of the traffic meter
// (application_links.h), and whoever shows them (the Applications window,
// the watchers of applications) asks through here on its beats. Readers of
// one beat share one question: a question under way, or one asked less
// than kMinGapMs ago, is not repeated. Nobody looks, nobody asks: the feed
// never asks on its own.
//
// The question runs on a thread of its own (TAppNetAsker); its reply waits
// until the owner's thread takes it in (TakeArrived), told by `arrived`.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "appnet/appnet_asker.h"
#include "meter/application_links.h"
#include "meter/traffic_meter.h"

namespace vx {

class TApplicationFeed {
public:
    static constexpr std::uint32_t kMinGapMs = 400;

    // ask: the counter's answer (the installed service's when empty).
    TApplicationFeed(TTrafficMeter& meter, TAppNetAsker::TAsk ask = {});
    ~TApplicationFeed();
    TApplicationFeed(const TApplicationFeed&) = delete;
    TApplicationFeed& operator=(const TApplicationFeed&) = delete;

    TTrafficMeter& Meter() const { return FMeter; }
    TTrafficMeter::THost Host() const { return FHost; }
    TApplicationLinks& Links() const { return *FLinks; }

    // Runs on the asker's thread whenever a reply is in: have the owner's
    // thread call TakeArrived.
    void SetArrived(std::function<void()> arrived);
    // Asks now, unless a question is under way or was asked moments ago.
    // True when a question went out.
    bool Ask();
    // Takes in the reply that came since the last call; true when one did.
    bool TakeArrived();
    // The latest reply taken in (no answer and no problem before the first).
    const TAppNetReply& Latest() const { return FLatest; }
    // Questions asked so far.
    std::uint64_t Asked() const { return FAsked; }

private:
    TTrafficMeter& FMeter;
    std::shared_ptr<TApplicationLinks> FLinks;
    TTrafficMeter::THost FHost;
    TAppNetReply FLatest;
    std::uint64_t FAsked = 0;
    std::optional<std::uint32_t> FAskedAt;  // the tick of the last question

    struct TInbox {
        std::mutex Lock;
        std::optional<std::pair<TAppNetReply, std::uint32_t>> Reply;  // with the tick it was asked at
        std::function<void()> Arrived;
    };
    std::shared_ptr<TInbox> FInbox;
    TAppNetAsker FAsker;  // last: it ends first, before what its replies reach
};

}  // namespace vx
