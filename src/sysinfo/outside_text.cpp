/*
 * Shows outside texts safely readable: bidirectional controls are turned into visible code points,
 * and tooltips are forced to rich text that holds escaped plain text.
 */
#include "sysinfo/outside_text.h"

namespace vx {
namespace {

bool isBidiControl(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

}  // namespace

QString VisibleText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isBidiControl(c.unicode()))
            out += QStringLiteral("[U+%1]").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        else
            out += c;
    }
    return out;
}

QString VisibleText(std::string_view utf8) {
    return VisibleText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString PlainToolTip(const QString& plain) {
    // An empty text gives an empty tooltip, which Qt does not show.
    if (plain.isEmpty()) return {};
    QString escaped = plain.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p style=\"white-space:pre\">") + escaped + QStringLiteral("</p>");
}

}  // namespace vx
