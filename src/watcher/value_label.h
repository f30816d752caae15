#pragma once

// A watcher's value cell: a label whose text (a rate, a byte count) changes
// every tick. Its size comes from the widest value it can show, so a new
// value changes no geometry, and its text is drawn from glyphs shaped once
// per character and font: shaping the whole text anew at every tick (the
// label's own way) cost more than the rest of its paint. A text with a
// character that does not shape to one glyph of the label's font is drawn
// the label's own way.

#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <unordered_map>

namespace vx {

class TValueLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TGlyph {
        quint32 index = 0;
        qreal advance = 0;
        bool usable = false;  // one glyph of the label's own font
    };
    const TGlyph& glyphOf(QChar c);

    QRawFont FRawFont;
    std::unordered_map<char16_t, TGlyph> FGlyphs;  // emptied when the font changes
    QGlyphRun FRun;
};

}  // namespace vx
