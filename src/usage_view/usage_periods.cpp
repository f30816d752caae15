/*
 * Maps the TUsagePeriod values to translated names and to half-open day ranges seen from a given
 * day.
 */
#include "usage_view/usage_periods.h"

#include <QCoreApplication>

#include "usage/usage_day.h"

namespace vx {

QString UsagePeriodName(int period) {
    // The names are marked in the usage window's context so translation tools collect them, and
    // translated at call time. An index outside the table gives an empty string.
    static const char* const names[upCount] = {
        QT_TRANSLATE_NOOP("vx::TUsageWindow", "Today"),      QT_TRANSLATE_NOOP("vx::TUsageWindow", "Yesterday"),
        QT_TRANSLATE_NOOP("vx::TUsageWindow", "This week"),  QT_TRANSLATE_NOOP("vx::TUsageWindow", "This month"),
        QT_TRANSLATE_NOOP("vx::TUsageWindow", "Last month"), QT_TRANSLATE_NOOP("vx::TUsageWindow", "All time")};
    return period >= 0 && period < upCount ? QCoreApplication::translate("vx::TUsageWindow", names[period]) : QString();
}

std::pair<int, int> UsagePeriodRange(int period, int today, int firstDayOfWeek) {
    // Ranges for periods that include today end at tomorrow, because the end is exclusive.
    const int tomorrow = AddDays(today, 1);
    switch (period) {
        case upToday: return {today, tomorrow};
        case upYesterday: return {AddDays(today, -1), today};
        case upThisWeek: return {WeekStart(today, firstDayOfWeek), tomorrow};
        case upThisMonth: return {MonthStart(today), tomorrow};
        // The range ends, exclusive, at this month's start.
        case upLastMonth: return {AddMonths(today, -1), MonthStart(today)};
        // upAllTime and any other value take the widest fixed range.
        default: return {0, 99991231};
    }
}

}  // namespace vx
