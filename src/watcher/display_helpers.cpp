/*
 * Chooses interface pictures and formats byte and bit amounts with a unit picked from the value
 * rounded half to even. It also gives display names, tests whether a widget can be on screen, and
 * finds a font whose figures are all one width.
 */
#include "watcher/display_helpers.h"
#include "sysinfo/outside_text.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QWidget>

#include "netconfig/uplink_link_source.h"

#include <cmath>
#include <limits>

#include "sysinfo/format_settings.h"

namespace vx {
namespace {

// Round to nearest, ties to even, kept inside the 64-bit range.
std::int64_t roundHalfEven(double v) {
    // nearbyint rounds in the current rounding mode, which sends halves to even by default. The
    // bounds below are 2^63 as a double, so values at or beyond them clamp to the int64 limits
    // instead of overflowing the cast.
    const double r = std::nearbyint(v);
    if (std::isnan(r)) return 0;
    if (r >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

std::string withUnit(double value, const char* unit) { return FormatFixed(value, 2) + " " + unit; }

}  // namespace

int GetInterfaceImageIndex(std::uint32_t ifType, std::uint32_t status) {
    // Statuses below 4 give picture 0, whatever the type.
    if (status < 4) return 0;
    switch (ifType) {
        case 1: return 1;
        case 23: return 2;
        case 37: return 3;
        case 144: return 4;
        case 6:
        case 9: return 7;
        case 71:
        case 237: return 8;
        case 15: return 9;
        case 24: return 10;
        case 131: return 11;
        case 243:
        case 244: return 12;
        default: return 0;
    }
}

std::string FormatValue(int units, double value) {
    if (units == kUnitsTransfer) {
        // A negative value converts to a huge unsigned number, which is why it lands in GB. For
        // example, 1536 >> 10 is 1 and 1536 >> 20 is 0, so 1536 becomes "1.50 KB".
        const auto r = static_cast<std::uint64_t>(roundHalfEven(value));
        if (r >> 30) return withUnit(value / 1073741824.0, "GB");
        if (r >> 20) return withUnit(value / 1048576.0, "MB");
        if (r >> 10) return withUnit(value / 1024.0, "KB");
        return withUnit(value, "B");
    }
    if (units == kUnitsSpeed) {
        const double bits = value * 8;
        const std::int64_t r = roundHalfEven(bits);
        // For example, 125000 bytes make 1000000 bits, which shows as "1.00 Mbps". Negative values
        // divide to 0 or below and fall through to bps.
        if (r / 1000000000 > 0) return withUnit(bits / 1000000000.0, "Gbps");
        if (r / 1000000 > 0) return withUnit(bits / 1000000.0, "Mbps");
        if (r / 1000 > 0) return withUnit(bits / 1000.0, "Kbps");
        return withUnit(bits, "bps");
    }
    return {};
}

std::string FormatSize(double value) { return FormatValue(kUnitsTransfer, value); }

QFont WithTabularFigures(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    bool tabular = true;
    // The font counts as tabular only when every digit from 1 to 9 has the same advance as 0.
    for (char digit = '1'; digit <= '9'; ++digit)
        tabular = tabular && qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), zero);
    if (tabular) return font;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed-pitch font copies the size in the unit the original uses: pixels when they are
    // set, otherwise points.
    if (font.pixelSize() > 0) fixed.setPixelSize(font.pixelSize());
    else fixed.setPointSizeF(font.pointSizeF());
    fixed.setWeight(font.weight());
    return fixed;
}

QString ShownName(const std::string& name) {
    if (name == kUplinkName) return QCoreApplication::translate("vx::LinkKind", "All physical");
    return VisibleText(name);
}

bool CanBeSeen(const QWidget& widget) {
    if (!widget.isVisible()) return false;
    const QWidget* window = widget.window();
    if (window->isMinimized()) return false;
    QRect shown = widget.rect();
    // Walks up to the window, moving the rectangle into each parent's coordinates and clipping it
    // to that parent. Once nothing is left, the widget cannot be seen.
    for (const QWidget* w = &widget; w != window; w = w->parentWidget()) {
        shown.translate(w->pos());
        shown &= w->parentWidget()->rect();
        if (shown.isEmpty()) return false;
    }
    return true;
}

}  // namespace vx
