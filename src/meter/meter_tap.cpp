#include "meter/meter_tap.h"

#include "netconfig/counter_step.h"

namespace vx {

TTapReading TMeterTap::Take(std::uint64_t beat) {
    TLinkCounters counters;
    counters.Index = FIndex;
    std::uint32_t readAt = 0;
    const bool read = !FMeter.CountersOf(FHost, FIndex, counters, beat, &readAt);
    if (read) counters.Index = FIndex;
    const TCounterFollow f = FTrack.Follow(read, counters, readAt);
    TTrafficFigures& s = FFigures;
    switch (f.Change) {
    case TCounterChange::Step:
        s.DownloadRate = RateOf(f.Received, f.ElapsedMs);
        s.UploadRate = RateOf(f.Sent, f.ElapsedMs);
        if (s.MaxDownload < s.DownloadRate) s.MaxDownload = s.DownloadRate;
        if (s.MaxUpload < s.UploadRate) s.MaxUpload = s.UploadRate;
        s.SessionReceived = SaturatingAdd(s.SessionReceived, f.Received);
        s.SessionSent = SaturatingAdd(s.SessionSent, f.Sent);
        s.Received = f.Counters.Received;
        s.Sent = f.Counters.Sent;
        s.Unavailable = false;
        break;
    case TCounterChange::Baseline:
        // Unpolled: nothing moved as far as anyone can tell. Polled: what
        // was shown stays until a rate can be told.
        if (!f.Polled) {
            s.DownloadRate = s.UploadRate = 0;
            s.Received = f.Counters.Received;
            s.Sent = f.Counters.Sent;
            s.Unavailable = false;
        }
        break;
    case TCounterChange::Unchanged:
        break;
    case TCounterChange::Missing:
        s.DownloadRate = s.UploadRate = 0;
        s.Received = s.Sent = 0;
        s.Unavailable = f.Polled;
        break;
    case TCounterChange::Resumed:
        // Nobody saw when these bytes passed: the session's, no rate's. The
        // panel says unavailable until the next reading gives a rate.
        s.SessionReceived = SaturatingAdd(s.SessionReceived, f.Received);
        s.SessionSent = SaturatingAdd(s.SessionSent, f.Sent);
        s.DownloadRate = s.UploadRate = 0;
        s.Received = f.Counters.Received;
        s.Sent = f.Counters.Sent;
        s.Unavailable = true;
        break;
    }
    return {f, s};
}

}  // namespace vx
