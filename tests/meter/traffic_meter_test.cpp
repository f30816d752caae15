#include <gtest/gtest.h>

#include <memory>

#include "meter/meter_tap.h"
#include "support/fake_link_source.h"
#include "support/manual_clock.h"

namespace vx {
namespace {

using TPair = std::pair<std::uint64_t, std::uint64_t>;

class TrafficMeterTest : public ::testing::Test {
protected:
    TrafficMeterTest() {
        fake->AddLink(2, "eth0");
        fake->AddLink(3, "wlan0");
        fake->SetCounters(2, 100, 10);
        fake->SetCounters(3, 300, 30);
        meter.AddHost(fake);
    }
    TPair read(std::uint32_t index, std::uint64_t beat) {
        TLinkCounters c;
        const std::error_code error = meter.CountersOf(0, index, c, beat);
        return error ? TPair(0, 0) : TPair(c.Received, c.Sent);
    }

    std::shared_ptr<test::TFakeLinkSource> fake = std::make_shared<test::TFakeLinkSource>();
    std::shared_ptr<test::TManualClock> clock = std::make_shared<test::TManualClock>();
    TTrafficMeter meter{clock};
};

// The readers of one beat see one reading of the kernel: the first reads
// its link alone, the next every link, and the rest of the beat is answered
// from that; outside a beat, and for a link the reading lacks, the source
// answers as asked.
TEST_F(TrafficMeterTest, ReadersOfOneBeatShareOneReading) {
    EXPECT_EQ(read(2, 0), TPair(100, 10));  // outside a beat: passed on
    EXPECT_EQ(fake->countOf("CountersOf"), 1);

    // Beat 1.
    EXPECT_EQ(read(2, 1), TPair(100, 10));  // the first reader: its link alone
    EXPECT_EQ(fake->countOf("Counters"), 0);
    EXPECT_EQ(read(3, 1), TPair(300, 30));  // the next: every link
    fake->AddTraffic(3, 5, 5);              // the kernel counts on meanwhile
    EXPECT_EQ(read(3, 1), TPair(300, 30));  // the same moment for the whole beat
    std::vector<TLinkCounters> all;
    EXPECT_FALSE(meter.Counters(0, all, 1));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].Received, 300u);
    TLinkCounters gone;
    EXPECT_EQ(meter.CountersOf(0, 9, gone, 1), std::make_error_code(std::errc::no_such_device));
    EXPECT_EQ(fake->countOf("Counters"), 1);
    EXPECT_EQ(fake->countOf("CountersOf"), 3);  // the first reader's and the missing link's

    // Beat 2: the last beat had several readers, so every link at once; a
    // failed reading is answered link by link.
    fake->failWith["Counters"] = std::make_error_code(std::errc::resource_unavailable_try_again);
    EXPECT_EQ(read(2, 2), TPair(100, 10));
    EXPECT_EQ(fake->countOf("Counters"), 2);
    EXPECT_EQ(read(3, 2), TPair(305, 35));
    std::vector<TLinkCounters> failed{TLinkCounters{}};
    EXPECT_EQ(meter.Counters(0, failed, 2), std::make_error_code(std::errc::resource_unavailable_try_again));
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(fake->countOf("Counters"), 2);
    fake->failWith.clear();

    EXPECT_EQ(read(2, 3), TPair(100, 10));  // one reader alone, after several
    EXPECT_EQ(fake->countOf("Counters"), 3);
    const int single = fake->countOf("CountersOf");
    EXPECT_EQ(read(2, 4), TPair(100, 10));  // one reader alone after one: its link alone
    EXPECT_EQ(fake->countOf("CountersOf"), single + 1);
    EXPECT_EQ(fake->countOf("Counters"), 3);

    TLinkCounters none;
    EXPECT_EQ(meter.CountersOf(5, 2, none, 4), std::make_error_code(std::errc::no_such_device));  // no such host
}

// Two readers of one link on one beat (a watcher and the tray readout) get
// the same step, the same rates and the same totals: one moment, one rule.
TEST_F(TrafficMeterTest, TapsOfOneBeatSeeOneMoment) {
    TMeterTap watcher(meter, 0), readout(meter, 0);
    watcher.SetLink(2);
    readout.SetLink(2);
    watcher.Take(1);
    readout.Take(1);
    fake->AddTraffic(2, 4096, 1024);
    clock->advanceMs(2000);
    const TTapReading a = watcher.Take(2);
    fake->AddTraffic(2, 999, 999);  // between the two readers of the beat
    clock->advanceMs(3);
    const TTapReading b = readout.Take(2);
    EXPECT_EQ(a.Follow.Change, TCounterChange::Step);
    EXPECT_EQ(b.Follow.Received, a.Follow.Received);
    EXPECT_DOUBLE_EQ(a.Figures.DownloadRate, 2048);
    EXPECT_DOUBLE_EQ(b.Figures.DownloadRate, 2048);
    EXPECT_DOUBLE_EQ(b.Figures.UploadRate, 512);
    EXPECT_EQ(b.Figures.Received, a.Figures.Received);
}

// A tap's figures: rates over the step, the highest rates and the session
// totals kept from its start, cleared on demand; a link of this machine
// that cannot be read shows zeros, a polled host not reached shows
// unavailable and books what crossed meanwhile to the session only.
TEST_F(TrafficMeterTest, ATapKeepsItsReadersFigures) {
    TMeterTap tap(meter, 0);
    tap.SetLink(2);
    tap.Take(0);
    fake->AddTraffic(2, 10000, 0);
    clock->advanceMs(1000);
    EXPECT_DOUBLE_EQ(tap.Take(0).Figures.DownloadRate, 10000);
    fake->AddTraffic(2, 1000, 0);
    clock->advanceMs(1000);
    TTrafficFigures f = tap.Take(0).Figures;
    EXPECT_DOUBLE_EQ(f.DownloadRate, 1000);
    EXPECT_DOUBLE_EQ(f.MaxDownload, 10000);
    EXPECT_EQ(f.SessionReceived, 11000u);
    EXPECT_EQ(f.Received, 11100u);
    tap.ResetSession();
    EXPECT_EQ(tap.Figures().SessionReceived, 0u);
    EXPECT_DOUBLE_EQ(tap.Figures().MaxDownload, 10000);

    fake->failWith["CountersOf"] = std::make_error_code(std::errc::no_such_device);
    f = tap.Take(0).Figures;
    EXPECT_EQ(f.Received, 0u);
    EXPECT_FALSE(f.Unavailable);
    fake->failWith.clear();

    // A polled host.
    auto remote = std::make_shared<test::TFakeLinkSource>();
    remote->AddLink(4, "eno1");
    const auto host = meter.AddHost(remote);
    TMeterTap away(meter, host);
    away.SetLink(4);
    const auto reading = [&](std::uint64_t in) {
        remote->SetCounters(4, in, 0);
        remote->counters[4].ReadTick = clock->tick;
    };
    reading(1000);
    away.Take(0);
    clock->advanceMs(1000);
    reading(3000);
    EXPECT_DOUBLE_EQ(away.Take(0).Figures.DownloadRate, 2000);
    remote->failWith["CountersOf"] = std::make_error_code(std::errc::host_unreachable);
    clock->advanceMs(1000);
    f = away.Take(0).Figures;
    EXPECT_TRUE(f.Unavailable);
    EXPECT_DOUBLE_EQ(f.MaxDownload, 2000);
    remote->failWith.clear();
    clock->advanceMs(5000);
    reading(3000 + 7'000'000);
    f = away.Take(0).Figures;
    EXPECT_TRUE(f.Unavailable);
    EXPECT_EQ(f.SessionReceived, 2000u + 7'000'000u);
    EXPECT_DOUBLE_EQ(f.MaxDownload, 2000);  // no phantom peak

    meter.RemoveHostsFrom(host);
    EXPECT_EQ(meter.HostCount(), 1u);
    EXPECT_EQ(away.Take(0).Follow.Change, TCounterChange::Missing);  // its host is gone
}

}  // namespace
}  // namespace vx
