/*
 * Tests TNetworkChangeNotifier against real changes made with ip in the kernel lab. Each test sets
 * OnChange, waits briefly for the worker to subscribe, makes a change and counts handler calls.
 * They check that one change gives one call with the notifier as sender and 0 as result, that a
 * burst of changes gives a single call, that a change made inside the handler still gives a second
 * call, and that nothing is delivered without a handler or after the notifier is destroyed.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "support/namespace_fixture.h"
#include "netconfig/network_change_notifier.h"

namespace vx {
namespace {

using test::TKernelLab;

// How long the kernel and the worker get to deliver; the checks wait for an
// event, not for time to pass.
constexpr int kDeliveryMs = 3000;

TEST(NetworkChangeNotifierTest, OneNotificationPerAddressChange) {
    VX_REQUIRE_KERNEL_LAB();
    TNetworkChangeNotifier notifier;
    int count = 0;
    notifier.OnChange = [&](QObject* sender, std::uint32_t res) {
        EXPECT_EQ(sender, &notifier);
        EXPECT_EQ(res, 0u);
        ++count;
    };
    EXPECT_NE(notifier.ThreadId(), 0u);
    QTest::qWait(100);  // the worker subscribes

    ASSERT_TRUE(TKernelLab::Run("ip addr add 10.210.0.1/24 dev vxa"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return count >= 1; }, kDeliveryMs));
    // The extra wait lets a duplicate call arrive, so the exact count below would catch it.
    QTest::qWait(300);
    EXPECT_EQ(count, 1);

    ASSERT_TRUE(TKernelLab::Run("ip addr del 10.210.0.1/24 dev vxa"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return count >= 2; }, kDeliveryMs));
    QTest::qWait(300);
    EXPECT_EQ(count, 2);
}

TEST(NetworkChangeNotifierTest, ABurstGivesOneNotification) {
    VX_REQUIRE_KERNEL_LAB();
    TNetworkChangeNotifier notifier;
    int count = 0;
    notifier.OnChange = [&](QObject*, std::uint32_t) { ++count; };
    QTest::qWait(100);
    // Three additions in one shell command reach the worker close together and must merge into one
    // call.
    ASSERT_TRUE(TKernelLab::Run("ip addr add 10.211.0.1/24 dev vxa && ip addr add 10.211.0.2/24 dev vxa && "
                                "ip addr add 10.211.0.3/24 dev vxa"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return count >= 1; }, kDeliveryMs));
    QTest::qWait(300);
    EXPECT_EQ(count, 1);
    // Removes the three addresses so later tests start from vxa's own addresses.
    TKernelLab::Run("ip addr flush dev vxa to 10.211.0.0/24");
}

TEST(NetworkChangeNotifierTest, AChangeDuringTheHandlerIsNotLost) {
    VX_REQUIRE_KERNEL_LAB();
    TNetworkChangeNotifier notifier;
    int count = 0;
    notifier.OnChange = [&](QObject*, std::uint32_t) {
        // The change is made inside the first call, so it happens while that notification is still
        // being handled.
        if (++count == 1) TKernelLab::Run("ip addr add 10.212.0.1/24 dev vxa");  // while handling the first
    };
    QTest::qWait(100);
    ASSERT_TRUE(TKernelLab::Run("ip link set vxa mtu 1300"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return count >= 2; }, kDeliveryMs));
    TKernelLab::Run("ip addr del 10.212.0.1/24 dev vxa; ip link set vxa mtu 1400");
}

TEST(NetworkChangeNotifierTest, NothingArrivesAfterDestructionOrWithoutAHandler) {
    VX_REQUIRE_KERNEL_LAB();
    int count = 0;
    {
        TNetworkChangeNotifier silent;  // no handler: dropped
        QTest::qWait(100);
        ASSERT_TRUE(TKernelLab::Run("ip addr add 10.213.0.1/24 dev vxa"));
        // Long enough for a delivery to have happened; the address stays so the next notifier has
        // a change to see when it deletes it.
        QTest::qWait(500);
    }
    auto notifier = std::make_unique<TNetworkChangeNotifier>();
    notifier->OnChange = [&](QObject*, std::uint32_t) { ++count; };
    QTest::qWait(100);
    ASSERT_TRUE(TKernelLab::Run("ip addr del 10.213.0.1/24 dev vxa"));
    // Destroyed before the event loop could deliver the hand-over.
    QThread::msleep(300);
    notifier.reset();
    // Running the event loop after destruction must not reach the handler, so the count stays 0.
    QTest::qWait(300);
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace vx
