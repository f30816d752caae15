#pragma once

// Short texts that change all the time (rates, byte counts) drawn from
// glyphs shaped once per character and font. Shaping a whole text is the
// costly part of drawing it, and a number shaped again at every update
// costs more than the rest of its cell's paint. Each character is shaped
// alone, as a text layout would shape it (the font's features, tabular
// figures among them, apply); kerning between characters is left out,
// which numbers do not use. A text with a character that does not shape to
// one glyph of the font itself (a fallback font, a combining mark) cannot
// be drawn this way, and the caller draws it as it would otherwise.

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <unordered_map>
#include <vector>

class QPainter;

namespace vx {

class TCharGlyphs {
public:
    // Lays `text` out in `font`, starting at x = 0 on the baseline; false
    // when it cannot be drawn this way.
    bool Layout(const QString& text, const QFont& font);
    // The advance of the last text laid out.
    qreal Width() const { return FWidth; }
    // Draws the last text laid out with its baseline's left end at `origin`,
    // in the painter's pen colour.
    void Draw(QPainter& painter, QPointF origin);

private:
    struct TGlyph {
        quint32 index = 0;
        qreal advance = 0;
        bool usable = false;
    };
    // A font's glyphs; a list draws plain and bold rows, so a few are kept.
    struct TFontGlyphs {
        QFont font;
        QRawFont rawFont;
        std::unordered_map<char16_t, TGlyph> glyphs;
    };
    const TGlyph& glyphOf(TFontGlyphs& f, QChar c);

    std::vector<TFontGlyphs> FFonts;  // the last used first
    QRawFont FRawFont;  // of the last text laid out
    QList<quint32> FIndexes;
    QList<QPointF> FPositions;
    QGlyphRun FRun;
    qreal FWidth = 0;
};

}  // namespace vx
