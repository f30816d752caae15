#include "watcher/value_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace vx {

QSize TValueLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("88888.88 Gbps")) + 6, minimumHeight()};
}

void TValueLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        FGlyphs.clear();
        FRawFont = QRawFont();
    }
    QLabel::changeEvent(event);
}

// The character shaped alone, as the label's text layout would shape it
// (the font's features, tabular figures among them, apply).
const TValueLabel::TGlyph& TValueLabel::glyphOf(QChar c) {
    const auto found = FGlyphs.find(c.unicode());
    if (found != FGlyphs.end()) return found->second;
    TGlyph& g = FGlyphs[c.unicode()];
    QTextLayout layout(QString(c), font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) return g;
    if (!FRawFont.isValid()) FRawFont = runs[0].rawFont();
    if (runs[0].rawFont() != FRawFont) return g;  // from a fallback font
    g.index = runs[0].glyphIndexes()[0];
    g.advance = FRawFont.advancesForGlyphIndexes(QList<quint32>{g.index}).value(0).x();
    g.usable = true;
    return g;
}

void TValueLabel::paintEvent(QPaintEvent* event) {
    const QString t = text();
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(t.size());
    positions.reserve(t.size());
    qreal x = 0;
    for (const QChar c : t) {
        const TGlyph& g = glyphOf(c);
        if (!g.usable || alignment() != Qt::AlignCenter || textFormat() == Qt::RichText) {
            QLabel::paintEvent(event);
            return;
        }
        indexes.push_back(g.index);
        positions.push_back({x, 0});
        x += g.advance;
    }
    if (indexes.isEmpty()) return;
    // Centred as the label centres its one line: the line's box in the
    // middle of the contents, the baseline at the font's ascent within it.
    const QRectF box = contentsRect();
    const QFontMetricsF fm(font());
    const QPointF origin(box.left() + (box.width() - x) / 2, box.top() + (box.height() - fm.height()) / 2 + fm.ascent());
    for (QPointF& p : positions) p += origin;
    FRun.setRawFont(FRawFont);
    FRun.setGlyphIndexes(indexes);
    FRun.setPositions(positions);
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawGlyphRun(QPointF(0, 0), FRun);
}

}  // namespace vx
