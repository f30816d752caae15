#pragma once

// The periods the Usage window sums over (today, yesterday, this week,
// this month, last month, all time): their names and their days.

#include <QString>
#include <utility>

namespace vx {

enum TUsagePeriod { upToday, upYesterday, upThisWeek, upThisMonth, upLastMonth, upAllTime, upCount };

// The period's name in the user's language.
QString UsagePeriodName(int period);
// Its days as [from, to) (yyyymmdd), seen from `today`; a week starts on
// `firstDayOfWeek` (1 Monday ... 7 Sunday).
std::pair<int, int> UsagePeriodRange(int period, int today, int firstDayOfWeek);

}  // namespace vx
