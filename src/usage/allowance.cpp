/*
 * Pure calculations on bytes, billing periods and warning levels for an allowance.
 */
#include "usage/allowance.h"

#include <algorithm>
#include <cmath>

namespace vx {

std::uint64_t AllowanceBytes(double gigabytes) {
    // Zero, negative and NaN all fail this test. The 1e9 cap keeps the product within llround's
    // range.
    if (!(gigabytes > 0)) return 0;
    return static_cast<std::uint64_t>(std::llround(std::min(gigabytes, 1e9) * 1073741824.0));
}

TBillingPeriod AllowancePeriodOf(int day, bool daily, int billingDay) {
    if (daily) return {day, AddDays(day, 1)};
    return BillingPeriodOf(day, billingDay);
}

int LevelToAnnounce(int level, int periodStart, int announcedPeriod, int announcedLevel) {
    // A level announced in an earlier period counts as none, so 80 is announced again in a new
    // period.
    const int announced = announcedPeriod == periodStart ? announcedLevel : 0;
    return level > announced ? level : 0;
}

int AllowanceLevel(std::uint64_t used, std::uint64_t allowance) {
    if (allowance == 0) return 0;
    if (used >= allowance) return 100;
    // used / allowance >= 0.8 without rounding: 5 used >= 4 allowance.
    return static_cast<long double>(used) * 5 >= static_cast<long double>(allowance) * 4 ? 80 : 0;
}

std::uint64_t ProjectedUse(std::uint64_t used, const TBillingPeriod& period, std::time_t now) {
    const std::time_t start = LocalMidnight(period.Start), end = LocalMidnight(period.End);
    if (now >= end || end <= start) return used;
    const double elapsed = std::max<double>(static_cast<double>(now - start), 3600.0);
    const double length = static_cast<double>(end - start);
    // In a ten-day period with 2.5 days gone and 1 GiB used, the projection is 1 × 10 / 2.5 = 4
    // GiB. It is never below what was used.
    return static_cast<std::uint64_t>(std::llround(static_cast<double>(used) * std::max(1.0, length / elapsed)));
}

}  // namespace vx
