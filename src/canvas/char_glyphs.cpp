/*
 * Lays text out as a single glyph run from one raw font and caches each character's glyph index
 * and advance for each font. Layout fills the indexes and positions that Draw paints, so Layout
 * must come first. Layout returns false when a character is not a single glyph of the font itself.
 */
#include "canvas/char_glyphs.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace vx {

const TCharGlyphs::TGlyph& TCharGlyphs::glyphOf(TFontGlyphs& f, QChar c) {
    const auto found = f.glyphs.find(c.unicode());
    if (found != f.glyphs.end()) return found->second;
    // The entry is made before shaping, so a character that cannot be used is remembered as
    // unusable and is never shaped again.
    TGlyph& g = f.glyphs[c.unicode()];
    QTextLayout layout(QString(c), f.font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // A character shaped into several runs or glyphs stays unusable.
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) return g;
    if (!f.rawFont.isValid()) f.rawFont = runs[0].rawFont();
    if (runs[0].rawFont() != f.rawFont) return g;  // from a fallback font
    g.index = runs[0].glyphIndexes()[0];
    g.advance = f.rawFont.advancesForGlyphIndexes(QList<quint32>{g.index}).value(0).x();
    g.usable = true;
    return g;
}

bool TCharGlyphs::Layout(const QString& text, const QFont& font) {
    auto at = std::find_if(FFonts.begin(), FFonts.end(), [&font](const TFontGlyphs& f) { return f.font == font; });
    if (at == FFonts.end()) {
        // Fonts are kept most recently used first, and there are at most four: a new font drops
        // the oldest one.
        if (FFonts.size() >= 4) FFonts.pop_back();
        FFonts.insert(FFonts.begin(), TFontGlyphs{font, {}, {}});
        at = FFonts.begin();
    } else if (at != FFonts.begin()) {
        std::rotate(FFonts.begin(), at, at + 1);
        at = FFonts.begin();
    }
    TFontGlyphs& f = *at;
    FIndexes.clear();
    FPositions.clear();
    FWidth = 0;
    for (const QChar c : text) {
        const TGlyph& g = glyphOf(f, c);
        if (!g.usable) return false;
        FIndexes.push_back(g.index);
        // Each glyph is placed at the sum of the advances before it.
        FPositions.push_back({FWidth, 0});
        FWidth += g.advance;
    }
    FRawFont = f.rawFont;  // set by the first glyph of a new font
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
