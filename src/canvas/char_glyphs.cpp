#include "canvas/char_glyphs.h"

#include <QPainter>
#include <QTextLayout>

namespace vx {

const TCharGlyphs::TGlyph& TCharGlyphs::glyphOf(QChar c) {
    const auto found = FGlyphs.find(c.unicode());
    if (found != FGlyphs.end()) return found->second;
    TGlyph& g = FGlyphs[c.unicode()];
    QTextLayout layout(QString(c), FFont);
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

bool TCharGlyphs::Layout(const QString& text, const QFont& font) {
    if (!FHaveFont || font != FFont) {
        FFont = font;
        FHaveFont = true;
        FRawFont = QRawFont();
        FGlyphs.clear();
    }
    FIndexes.clear();
    FPositions.clear();
    FWidth = 0;
    for (const QChar c : text) {
        const TGlyph& g = glyphOf(c);
        if (!g.usable) return false;
        FIndexes.push_back(g.index);
        FPositions.push_back({FWidth, 0});
        FWidth += g.advance;
    }
    return true;
}

void TCharGlyphs::Draw(QPainter& painter, QPointF origin) {
    if (FIndexes.isEmpty()) return;
    FRun.setRawFont(FRawFont);
    FRun.setGlyphIndexes(FIndexes);
    FRun.setPositions(FPositions);
    painter.drawGlyphRun(origin, FRun);
}

}  // namespace vx
