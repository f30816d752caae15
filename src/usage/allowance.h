#pragma once

// An allowance: how much of it a billing period has used, what the
// period will likely use at this pace, and which warning is due. Gigabytes
// count 2^30 bytes, as every size the program shows.

#include <cstdint>
#include <ctime>

#include "usage/usage_day.h"

namespace vx {

std::uint64_t AllowanceBytes(double gigabytes);

// The period an allowance counts over on `day`: the day itself for a
// daily one, else the billing period from `billingDay`.
TBillingPeriod AllowancePeriodOf(int day, bool daily, int billingDay);

// The level due now for an allowance that last announced `announcedLevel`
// in the period starting `announcedPeriod`: `level` when it is higher
// than what this period announced, else 0 (nothing to say).
int LevelToAnnounce(int level, int periodStart, int announcedPeriod, int announcedLevel);

// 100 at or past the allowance, 80 at 80 % or more, else 0; 0 without an
// allowance.
int AllowanceLevel(std::uint64_t used, std::uint64_t allowance);

// Use by the period's end at the pace since its start. The pace is taken
// over at least an hour, so the first minutes of a period do not project
// absurd figures.
std::uint64_t ProjectedUse(std::uint64_t used, const TBillingPeriod& period, std::time_t now);

}  // namespace vx
