#include "watcher/value_label.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vx {

QSize TValueLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("88888.88 Gbps")) + 6, minimumHeight()};
}

void TValueLabel::paintEvent(QPaintEvent* event) {
    if (alignment() != Qt::AlignCenter || textFormat() == Qt::RichText || !FGlyphs.Layout(text(), font())) {
        if (!autoFillBackground()) QPainter(this).fillRect(rect(), palette().brush(backgroundRole()));
        QLabel::paintEvent(event);
        return;
    }
    // Centred as the label centres its one line: the line's box in the
    // middle of the contents, the baseline at the font's ascent within it.
    const QRectF box = contentsRect();
    const QFontMetricsF fm(font());
    QPainter painter(this);
    if (!autoFillBackground()) painter.fillRect(rect(), palette().brush(backgroundRole()));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    FGlyphs.Draw(painter, {box.left() + (box.width() - FGlyphs.Width()) / 2,
                           box.top() + (box.height() - fm.height()) / 2 + fm.ascent()});
}

}  // namespace vx
