/*
 * Queries application network data for a traffic meter. Ask starts at most one query per
 * kMinGapMs, and the reply callback stores the reply with its ask time in a shared, locked inbox
 * and calls the Arrived hook. TakeArrived later moves it into FLatest and the meter's links.
 */
#include "meter/application_feed.h"

namespace vx {

TApplicationFeed::TApplicationFeed(TTrafficMeter& meter, TAppNetAsker::TAsk ask)
    : FMeter(meter), FLinks(std::make_shared<TApplicationLinks>()), FHost(meter.AddHost(FLinks)),
      FInbox(std::make_shared<TInbox>()), FAsker(std::move(ask)) {}

TApplicationFeed::~TApplicationFeed() = default;

void TApplicationFeed::SetArrived(std::function<void()> arrived) {
    std::lock_guard lock(FInbox->Lock);
    FInbox->Arrived = std::move(arrived);
}

bool TApplicationFeed::Ask() {
    const std::uint32_t now = FMeter.Clock().TickCount();
    // Unsigned subtraction survives tick wraparound: asked at 0xFFFFFFF0, now 5 gives 21.
    if (FAskedAt && now - *FAskedAt < kMinGapMs) return false;
    const bool asked = FAsker.Ask([inbox = FInbox, now](TAppNetReply reply) {
        std::function<void()> arrived;
        {
            std::lock_guard lock(inbox->Lock);
            inbox->Reply.emplace(std::move(reply), now);
            // The hook is copied under the lock and called outside it.
            arrived = inbox->Arrived;
        }
        if (arrived) arrived();
    });
    if (!asked) return false;
    FAskedAt = now;
    ++FAsked;
    return true;
}

bool TApplicationFeed::TakeArrived() {
    std::optional<std::pair<TAppNetReply, std::uint32_t>> in;
    {
        std::lock_guard lock(FInbox->Lock);
        // Swapping empties the inbox; a newer reply replaces an untaken one.
        in.swap(FInbox->Reply);
    }
    if (!in) return false;
    FLatest = std::move(in->first);
    if (FLatest.Answer)
        FLinks->Take(*FLatest.Answer, in->second);
    else
        FLinks->Clear(in->second);
    return true;
}

}  // namespace vx
