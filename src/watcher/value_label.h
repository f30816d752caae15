#pragma once

// A watcher's value cell: a label whose text (a rate, a byte count) changes
// every tick. Its size comes from the widest value it can show, so a new
// value changes no geometry, and its text is drawn from glyphs shaped once
// per character (the label's own way shapes the whole text anew at every
// tick, which cost more than the rest of its paint). Text it cannot draw so
// is drawn the label's own way. It fills its background (the palette's
// brush of its background role) in its own paint: a filled background
// painted by the toolkit costs a second painter on every new value.

#include <QLabel>

#include "canvas/char_glyphs.h"

namespace vx {

// To assistive technologies it is static text whose name says what it
// holds ("Total received") and whose text is the figure ("92.88 MB").
class TValueLabel : public QLabel {
    Q_OBJECT
public:
    // Its texts are numbers, never rich text: the label need not look for
    // markup in each new one.
    explicit TValueLabel(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TCharGlyphs FGlyphs;
};

}  // namespace vx
