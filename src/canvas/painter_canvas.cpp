/*
 * Implements the program's Canvas drawing calls on a QPainter, and converts colours, fonts and
 * pixmaps between the program's types and Qt's. Every drawing call sets the pen, brush and
 * composition mode from the canvas state through applyPen, then resets the mode with endMode, so
 * no inverting mode outlives its call. When the device is a 32-bit QImage, plain one-pixel lines
 * skip the painter and are written into its pixel rows by DrawThinLine. directLines first checks
 * that the painter would produce the same pixels. Texts are shaped once and kept in a per-thread
 * cache keyed by the text, the font and the device's resolution.
 */
#include "canvas/painter_canvas.h"

#include <cmath>
#include <limits>

#include <QFontMetrics>
#include <QImage>
#include <QPolygon>
#include <QStaticText>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace vx {
namespace {

// Texts laid out for the last paints. A graph draws the same tick labels
// tick after tick, and laying a text out (shaping it, measuring it) is the
// costly part of drawing it: a label that did not change is drawn from its
// layout. Keyed by the text, the font and the device's resolution; emptied
// when it holds many (a clock label is new every second).
struct TLaidOutText {
    QStaticText text;
    // The text's advance and its font's line height, measured once with the device's metrics;
    // textExtent reports them and textOut sizes its background box with them.
    int width = 0, height = 0;
};

// Returns the cached layout of `text`, making it on a miss; the key is `fontKey` followed by the
// text. The returned reference stays valid until a later miss finds the cache full and clears it,
// so a caller uses it before laying out another text.
TLaidOutText& laidOut(const QString& text, const QFont& font, const QString& fontKey, const QPaintDevice* device) {
    // One cache per thread, so painting on several threads shares no map.
    static thread_local std::unordered_map<QString, TLaidOutText> cache;
    constexpr std::size_t kMaxTexts = 512;
    const QString key = fontKey + text;
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    // Once 512 texts are held, all are dropped before the new one goes in: the cache never holds
    // more than 512, and texts still in use are laid out again on their next draw.
    if (cache.size() >= kMaxTexts) cache.clear();
    // QFontMetrics takes a non-const device; measuring against it gives the device's resolution,
    // which matches the dpi part of the key.
    const QFontMetrics fm(font, const_cast<QPaintDevice*>(device));
    TLaidOutText& t = cache[key];
    t.text.setText(text);
    t.text.setTextFormat(Qt::PlainText);
    t.text.setPerformanceHint(QStaticText::AggressiveCaching);
    t.width = fm.horizontalAdvance(text);
    t.height = fm.height();
    return t;
}

// Copies the points into a QPolygon, reserving room first, because the painter's polygon and
// polyline calls take that type.
QPolygon toPolygon(std::span<const TPoint> points) {
    QPolygon poly;
    poly.reserve(static_cast<int>(points.size()));
    for (const TPoint& p : points) poly << QPoint(p.x, p.y);
    return poly;
}

// psInsideFrame draws as a plain solid line; the return after the switch covers a value outside
// the enumeration.
Qt::PenStyle toQtPenStyle(TPenStyle s) {
    switch (s) {
        case TPenStyle::psDash: return Qt::DashLine;
        case TPenStyle::psDot: return Qt::DotLine;
        case TPenStyle::psDashDot: return Qt::DashDotLine;
        case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
        case TPenStyle::psClear: return Qt::NoPen;
        case TPenStyle::psSolid:
        case TPenStyle::psInsideFrame: return Qt::SolidLine;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle toQtBrushStyle(TBrushStyle s) {
    switch (s) {
        case TBrushStyle::bsSolid: return Qt::SolidPattern;
        case TBrushStyle::bsClear: return Qt::NoBrush;
        case TBrushStyle::bsHorizontal: return Qt::HorPattern;
        case TBrushStyle::bsVertical: return Qt::VerPattern;
        case TBrushStyle::bsFDiagonal: return Qt::FDiagPattern;
        case TBrushStyle::bsBDiagonal: return Qt::BDiagPattern;
        case TBrushStyle::bsCross: return Qt::CrossPattern;
        case TBrushStyle::bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

}  // namespace

// The colour goes through ColorToRGB before its channels are taken, and the QColor built from
// three channels is always opaque, which directLines relies on.
QColor toQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(redOf(rgb), greenOf(rgb), blueOf(rgb));
}

// The pixel size is the absolute height, at least 1: a height of -12 gives 12 pixels and 0 gives
// 1.
QFont toQFont(const TFontAttr& f) {
    QFont font(QString::fromStdString(f.name));
    font.setPixelSize(std::max(1, std::abs(f.height)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

// Copies pixel by pixel into a new 32-bit ARGB image; a null pixmap gives a null image, and a
// scale of zero or less is taken as a device pixel ratio of 1.
QImage toQImage(const TPixmap& image) {
    if (image.isNull()) return {};
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width; ++x) line[x] = image.pixel(x, y);
    }
    out.setDevicePixelRatio(image.scale > 0 ? image.scale : 1);
    return out;
}

TPixmap fromQImage(const QImage& image) {
    // Converted first so that each scan line can be read as QRgb values whatever the source
    // format.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    TPixmap out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) out.setPixel(x, y, line[x]);
    }
    // The ratio is rounded to a whole scale of at least 1: 1.5 becomes 2 and 0.4 becomes 1.
    out.scale = std::max(1, static_cast<int>(std::lround(image.devicePixelRatio())));
    return out;
}

// Maps each listed palette role to one system colour entry; grayText comes from the disabled
// colour group.
void ApplyPaletteToSystemColors(const QPalette& pal) {
    // Only red, green and blue are taken; the palette colour's alpha is dropped.
    auto set = [](TSysColor index, const QColor& c) { SetSystemColor(index, rgbColor(c.red(), c.green(), c.blue())); };
    set(TSysColor::btnFace, pal.color(QPalette::Button));
    set(TSysColor::btnText, pal.color(QPalette::ButtonText));
    set(TSysColor::btnShadow, pal.color(QPalette::Dark));
    set(TSysColor::btnHighlight, pal.color(QPalette::Light));
    set(TSysColor::light3D, pal.color(QPalette::Midlight));
    set(TSysColor::dkShadow3D, pal.color(QPalette::Shadow));
    set(TSysColor::window, pal.color(QPalette::Base));
    set(TSysColor::windowText, pal.color(QPalette::Text));
    set(TSysColor::menu, pal.color(QPalette::Window));
    set(TSysColor::menuText, pal.color(QPalette::WindowText));
    set(TSysColor::highlight, pal.color(QPalette::Highlight));
    set(TSysColor::highlightText, pal.color(QPalette::HighlightedText));
    set(TSysColor::grayText, pal.color(QPalette::Disabled, QPalette::Text));
    set(TSysColor::infoBk, pal.color(QPalette::ToolTipBase));
    set(TSysColor::infoText, pal.color(QPalette::ToolTipText));
    set(TSysColor::hotLight, pal.color(QPalette::Link));
}

// The painter begins on `device` in the initialiser list, so it stays active for this object's
// lifetime whenever the device accepts it.
TPainterCanvas::TPainterCanvas(QPaintDevice* device) : FDevice(device), FPainter(device) {
    // Aliased geometry: the direct line path writes the pixels of the painter's aliased one-pixel
    // line, and directLines refuses to take over once antialiasing is switched on.
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setRenderHint(QPainter::TextAntialiasing, true);
    // The pixel rows are kept only when the painter began and the device is an image; for a widget
    // or a failed begin they stay empty, and directLines always returns false.
    if (FPainter.isActive() && device->devType() == QInternal::Image) {
        // The painter has made the image's pixels its own on beginning; the
        // same pixels without detaching them again, so that both write into
        // one buffer.
        auto* image = static_cast<QImage*>(device);
        const QImage::Format f = image->format();
        // Only 32-bit formats qualify, because DrawThinLine writes one 32-bit word per pixel.
        if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied)
            FRows = {const_cast<unsigned char*>(image->constBits()), static_cast<std::ptrdiff_t>(image->bytesPerLine()),
                     image->width(), image->height()};
    }
}

// Ends painting so the device holds every pixel drawn; TImageCanvas::finish depends on this.
TPainterCanvas::~TPainterCanvas() {
    if (FPainter.isActive()) FPainter.end();
}

// Pen modes become composition modes; a mode not listed leaves the current composition mode as it
// was.
void TPainterCanvas::applyMode(TPenMode mode) {
    switch (mode) {
        case TPenMode::pmCopy: FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
        case TPenMode::pmNotXor: FPainter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
        case TPenMode::pmXor: FPainter.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
        case TPenMode::pmNot: FPainter.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    }
}

// Run at the end of each drawing call, so a raster operation never reaches the fills and texts
// drawn after it.
void TPainterCanvas::endMode() { FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver); }

// Builds the QPen from the canvas pen and sets it, with the brush or no brush and the pen's mode;
// every caller pairs it with endMode.
void TPainterCanvas::applyPen(bool withBrush) {
    const TPenAttr& p = pen();
    QPen qpen(toQColor(p.color));
    qpen.setStyle(toQtPenStyle(p.style));
    qpen.setWidth(p.width <= 1 ? 0 : p.width);  // width 0 is Qt's exact one-pixel pen
    // Flat caps leave out a line's last pixel, which the direct line path reproduces.
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    FPainter.setPen(qpen);
    if (withBrush) {
        const TBrushAttr& b = brush();
        FPainter.setBrush(QBrush(toQColor(b.color), toQtBrushStyle(b.style)));
    } else {
        FPainter.setBrush(Qt::NoBrush);
    }
    applyMode(p.mode);
}

void TPainterCanvas::drawLine(TPoint from, TPoint to) {
    // A zero-length line draws nothing, because its flat-capped stroke would be empty.
    if (from == to) return;
    applyPen(false);
    // A flat-capped one-pixel line leaves out its last pixel, as wanted; the
    // painter draws it as a two-point polyline, so it is written directly
    // where a segment would be (an axis's tick marks, at every tick).
    TDirectLines direct;
    // The direct path needs both ends on whole device pixels and the whole line inside the image
    // and its clip; otherwise the painter draws it.
    TPoint a, b;
    if (directLines(direct) && direct.OnDevice(from, a) && direct.OnDevice(to, b) && direct.Holds(a, b))
        DrawThinLine(FRows, a, b, direct.pixel);
    else
        FPainter.drawLine(from.x, from.y, to.x, to.y);
    endMode();
}

void TPainterCanvas::polyline(std::span<const TPoint> points) {
    // Fewer than two points make no line, so nothing is drawn.
    if (points.size() < 2) return;
    applyPen(false);
    FPainter.drawPolyline(toPolygon(points));  // flat caps: the last point is left out
    endMode();
}

// A value in int's range converts exactly where it is whole.
bool TPainterCanvas::TDirectLines::OnDevice(TPoint p, TPoint& at) const {
    // Maps the point through the device transform's scale and offset, as directLines took them.
    const double x = p.x * scaleX + dx, y = p.y * scaleY + dy;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Rejects coordinates outside int's range; the negated test also turns away NaN.
    if (!(x >= lo && x <= hi && y >= lo && y <= hi)) return false;
    at = {static_cast<int>(x), static_cast<int>(y)};
    // A point that lands between pixels is refused: at scale 1.5, x = 3 maps to 4.5 and casts to
    // 4, and since 4 != 4.5 the result is false.
    return at.x == x && at.y == y;
}

bool TPainterCanvas::TDirectLines::Holds(TPoint a, TPoint b) const {
    // The major axis is chosen exactly as DrawThinLine chooses it, with ties going to x.
    const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    const auto [x0, x1] = std::minmax(a.x, b.x);
    const auto [y0, y1] = std::minmax(a.y, b.y);
    if (x0 < allowed.left || y0 < allowed.top) return false;
    // The major axis's higher end is never drawn, so it may equal right or bottom; every
    // minor-axis pixel is drawn, so it must be below. With allowed right 100, a horizontal line
    // from x 0 to 100 is held, while a vertical one at x 100 is not.
    return xMajor ? x1 <= allowed.right && y1 < allowed.bottom : x1 < allowed.right && y1 <= allowed.bottom;
}

bool TPainterCanvas::directLines(TDirectLines& out) const {
    // No pixel rows means the device is not a 32-bit image the painter began on.
    if (!FRows.bits) return false;
    const TPenAttr& p = pen();
    if (p.style != TPenStyle::psSolid || p.width > 1 || p.mode != TPenMode::pmCopy) return false;
    // A clip set on the painter that the canvas does not know of (through painter(), say), or the
    // reverse, cannot be reproduced here, so the painter must draw.
    if (FPainter.testRenderHint(QPainter::Antialiasing) || FPainter.hasClipping() != FClip.has_value()) return false;
    const QTransform& t = FPainter.deviceTransform();
    // Only translation and positive scaling keep a line's pixels computable from its ends; a
    // rotation, a shear or a mirrored axis falls back to the painter.
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return false;
    out.scaleX = t.m11();
    out.scaleY = t.m22();
    out.dx = t.dx();
    out.dy = t.dy();
    // The whole image, with right and bottom exclusive.
    out.allowed = {0, 0, FRows.width, FRows.height};
    if (FClip) {
        // The clip is mapped to device pixels and shrunk to the whole pixels fully inside it: left
        // 3 at scale 1.5 gives 4.5, rounded up to 5, and right 7 gives 10.5, rounded down to 10.
        const auto lo = [](double v) { return static_cast<int>(std::ceil(v)); };
        const auto hi = [](double v) { return static_cast<int>(std::floor(v)); };
        out.allowed.left = std::max(out.allowed.left, lo(FClip->left * out.scaleX + out.dx));
        out.allowed.top = std::max(out.allowed.top, lo(FClip->top * out.scaleY + out.dy));
        out.allowed.right = std::min(out.allowed.right, hi(FClip->right * out.scaleX + out.dx));
        out.allowed.bottom = std::min(out.allowed.bottom, hi(FClip->bottom * out.scaleY + out.dy));
    }
    out.pixel = toQColor(p.color).rgba();  // opaque: the same in every 32-bit format
    return true;
}

void TPainterCanvas::segments(std::span<const TPoint> points) {
    if (points.size() < 2) return;
    // Each segment is its own two-point line, so the pixels equal those of
    // polyline() per pair (a list of lines, or one polyline, would end them
    // differently). Where the painter would draw a plain one-pixel line
    // wholly inside the image and its clip, the line is written directly
    // with the same pixels; the rest goes through the painter.
    applyPen(false);
    // Whether direct writing is possible is decided once for the whole list; while it is not,
    // every point counts as not whole and each pair goes to the painter.
    TDirectLines direct;
    const bool canWrite = directLines(direct);
    const auto onDevice = [&direct, canWrite](TPoint p, TPoint& at) { return canWrite && direct.OnDevice(p, at); };
    // The pair array is reused for each segment; its second slot is filled in the loop.
    QPoint pair[2] = {{points[0].x, points[0].y}, {}};
    TPoint from, to;
    // Each point is mapped once, and its result is carried into the next segment as that segment's
    // start.
    bool fromWhole = onDevice(points[0], from);
    for (std::size_t i = 1; i < points.size(); ++i) {
        pair[1] = QPoint(points[i].x, points[i].y);
        const bool toWhole = onDevice(points[i], to);
        // Both ends must land on whole pixels, and the line must be held by the image and the
        // clip.
        if (fromWhole && toWhole && direct.Holds(from, to))
            DrawThinLine(FRows, from, to, direct.pixel);
        else
            FPainter.drawPolyline(pair, 2);
        // The end becomes the next start; `from` is read only when `fromWhole` is true.
        pair[0] = pair[1];
        from = to;
        fromWhole = toWhole;
    }
    endMode();
}

void TPainterCanvas::polygon(std::span<const TPoint> points) {
    // An empty list draws nothing; the brush fills the polygon and the pen outlines it.
    if (points.empty()) return;
    applyPen(true);
    FPainter.drawPolygon(toPolygon(points));
    endMode();
}

void TPainterCanvas::rectangle(const TRect& r) {
    // Right and bottom are exclusive; an empty rectangle draws nothing.
    if (r.isEmpty()) return;
    const TPenAttr& p = pen();
    // Where the painter's outline is plain: two pixels at least each way, not
    // beyond the surface's top or left edge.
    const bool plain = r.left >= 0 && r.top >= 0 && r.width() >= 2 && r.height() >= 2;
    // The fast path also needs no fill and a pen that the strips can match: solid, one pixel wide,
    // in copy mode.
    if (plain && brush().style == TBrushStyle::bsClear && p.style == TPenStyle::psSolid && p.width <= 1 &&
        p.mode == TPenMode::pmCopy) {
        // A one-pixel outline as four filled strips: the same pixels as the
        // painter's outline, which goes through its line stroker (a graph's
        // border, drawn at every tick, cost more than its two curves).
        const QColor c = toQColor(p.color);
        // Top, bottom, left and right strips. With r = {10, 20, 30, 25} they are row 20, row 24,
        // column 10 and column 29, each the rectangle's full length.
        FPainter.fillRect(QRect(r.left, r.top, r.width(), 1), c);
        FPainter.fillRect(QRect(r.left, r.bottom - 1, r.width(), 1), c);
        FPainter.fillRect(QRect(r.left, r.top, 1, r.height()), c);
        FPainter.fillRect(QRect(r.right - 1, r.top, 1, r.height()), c);
        // The strips use neither the pen nor a composition mode, so there is no mode to reset.
        return;
    }
    applyPen(true);
    // Without a pen, drawRect only fills, and the fill covers the QRect as given, so the width and
    // height taken off for the outline are added back.
    if (pen().style == TPenStyle::psClear)
        FPainter.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1).adjusted(0, 0, 1, 1));
    else
        FPainter.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
    endMode();
}

void TPainterCanvas::ellipse(const TRect& r) {
    if (r.isEmpty()) return;
    applyPen(true);
    // The box is shrunk by one each way, as in rectangle()'s outlined case.
    FPainter.drawEllipse(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
    endMode();
}

void TPainterCanvas::fillRect(const TRect& r) {
    // Fills with the brush's colour and pattern and ignores the pen; a clear brush fills nothing.
    if (r.isEmpty() || brush().style == TBrushStyle::bsClear) return;
    FPainter.fillRect(QRect(r.left, r.top, r.width(), r.height()),
                      QBrush(toQColor(brush().color), toQtBrushStyle(brush().style)));
}

void TPainterCanvas::frameRect(const TRect& r) {
    if (r.isEmpty()) return;
    // The frame takes the brush colour whatever the brush style, bsClear included, and is one
    // pixel wide along each edge inside the rectangle.
    const QColor c = toQColor(brush().color);
    FPainter.fillRect(QRect(r.left, r.top, r.width(), 1), c);
    FPainter.fillRect(QRect(r.left, r.bottom - 1, r.width(), 1), c);
    FPainter.fillRect(QRect(r.left, r.top, 1, r.height()), c);
    FPainter.fillRect(QRect(r.right - 1, r.top, 1, r.height()), c);
}

void TPainterCanvas::drawFocusRect(const TRect& r) {
    if (r.isEmpty()) return;
    // A white, dotted, one-pixel outline combined by XOR, so drawing the same focus rectangle
    // twice gives back the pixels it covered.
    QPen qpen(Qt::white);
    qpen.setWidth(0);
    qpen.setStyle(Qt::DotLine);
    FPainter.setPen(qpen);
    FPainter.setBrush(Qt::NoBrush);
    FPainter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    FPainter.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
    endMode();
}

const QFont& TPainterCanvas::qfont() {
    // The QFont and its cache key are rebuilt only when the canvas font differs from the one they
    // were made from.
    if (!FQfontOf || !(*FQfontOf == font())) {
        FQfontOf = font();
        FQfont = toQFont(font());
        const int dpi = FDevice ? FDevice->logicalDpiY() : 0;
        // The key is the font's key plus the device's logical vertical dpi, each followed by a
        // separator character; a canvas without a device uses 0. The same font on a device with
        // another resolution therefore gets its own layouts.
        FFontKey = FQfont.key() + QLatin1Char('\x1f') + QString::number(dpi) + QLatin1Char('\x1f');
    }
    return FQfont;
}

void TPainterCanvas::textOut(int x, int y, const std::string& text) {
    const QFont& f = qfont();
    // Measured and laid out through the cache, so an unchanged label costs no shaping.
    TLaidOutText& t = laidOut(QString::fromStdString(text), f, FFontKey, FDevice);
    // Font, transform and pen changes are undone by restore(), so later calls see the canvas state
    // unchanged.
    FPainter.save();
    FPainter.setFont(f);
    FPainter.translate(x, y);
    // Escapement counts tenths of a degree; it is negated because Qt turns positive angles
    // clockwise on a y-down device, so 900 turns the text 90 degrees to read upward.
    if (font().escapement != 0) FPainter.rotate(-font().escapement / 10.0);
    // Unless the brush is clear, the background box is drawn in the rotated frame, sized by the
    // cached advance and line height.
    if (brush().style != TBrushStyle::bsClear) FPainter.fillRect(QRect(0, 0, t.width, t.height), toQColor(brush().color));
    FPainter.setPen(toQColor(font().color));
    FPainter.drawStaticText(0, 0, t.text);  // its top left: the line's top, as drawText at the ascent
    FPainter.restore();
}

TSize TPainterCanvas::textExtent(const std::string& text) {
    const QFont& f = qfont();
    // Uses the same cache as textOut, so measuring a label and then drawing it shapes it only
    // once.
    const TLaidOutText& t = laidOut(QString::fromStdString(text), f, FFontKey, FDevice);
    return {t.width, t.height};
}

int TPainterCanvas::drawText(const std::string& text, TRect& r, unsigned flags) {
    // A QFont is made fresh here rather than taken from qfont()'s cache, and the metrics are taken
    // for the device.
    const QFont f = toQFont(font());
    const QFontMetrics fm(f, FDevice);
    QString s = QString::fromStdString(text);
    int qtFlags = 0;
    // Right wins over centre and centre over left; likewise bottom wins over vertical centre and
    // vertical centre over top.
    qtFlags |= (flags & dt::Right) ? Qt::AlignRight : (flags & dt::Center) ? Qt::AlignHCenter : Qt::AlignLeft;
    qtFlags |= (flags & dt::Bottom) ? Qt::AlignBottom : (flags & dt::VCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    if (flags & dt::SingleLine) qtFlags |= Qt::TextSingleLine;
    if (flags & dt::WordBreak) qtFlags |= Qt::TextWordWrap;
    if (flags & dt::ExpandTabs) qtFlags |= Qt::TextExpandTabs;
    // Unless NoPrefix is set, an ampersand marks the next character as a mnemonic instead of being
    // shown.
    if (!(flags & dt::NoPrefix)) qtFlags |= Qt::TextShowMnemonic;
    // Windows line ends become single newlines, so no stray carriage return is shown.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const int width = r.width();
    // Each line is elided on its own to the rectangle's width; PathEllipsis elides in the middle,
    // while EndEllipsis and WordEllipsis elide at the end.
    if (flags & (dt::EndEllipsis | dt::WordEllipsis | dt::PathEllipsis)) {
        const Qt::TextElideMode mode = (flags & dt::PathEllipsis) ? Qt::ElideMiddle : Qt::ElideRight;
        QStringList lines = s.split(QLatin1Char('\n'));
        for (QString& line : lines) line = fm.elidedText(line, mode, width);
        s = lines.join(QLatin1Char('\n'));
    }
    const QRect qr(r.left, r.top, width, r.height());
    if (flags & dt::CalcRect) {
        // CalcRect measures without drawing: a width of zero or less means no wrap limit (0x7FFF),
        // the height is unlimited, and `r` gets the measured right and bottom. The return value is
        // the text's height.
        const QRect b = fm.boundingRect(QRect(r.left, r.top, width > 0 ? width : 0x7FFF, 0x7FFF), qtFlags, s);
        r.right = r.left + b.width();
        r.bottom = r.top + b.height();
        return b.height();
    }
    FPainter.save();
    FPainter.setFont(f);
    FPainter.setPen(toQColor(font().color));
    // Unless NoClip is set, the text is clipped to the rectangle on top of any clip already set;
    // restore() removes this clip afterwards.
    if (!(flags & dt::NoClip)) FPainter.setClipRect(qr, Qt::IntersectClip);
    QRect used;
    FPainter.drawText(qr, qtFlags, s, &used);
    FPainter.restore();
    // The height the text actually used, not the rectangle's height.
    return used.height();
}

TRect TPainterCanvas::clipRect() const {
    // A clip set through setClipRect is returned as it was given.
    if (FClip) return *FClip;
    // In drawing units: a HiDPI image has more pixels than that (a widget
    // already counts in drawing units).
    if (FDevice->devType() == QInternal::Image) {
        // For a QImage, the size in drawing units is its pixels divided by the device pixel ratio,
        // rounded: a 300-pixel image at ratio 2 reports 150.
        const QSizeF size = static_cast<const QImage*>(FDevice)->deviceIndependentSize();
        return {0, 0, static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height()))};
    }
    return {0, 0, FDevice->width(), FDevice->height()};
}

void TPainterCanvas::setClipRect(const TRect& r) {
    // The clip replaces any earlier one; a rectangle with negative width or height becomes an
    // empty clip, so nothing is drawn until the next setClipRect.
    FClip = r;
    FPainter.setClipRect(QRect(r.left, r.top, std::max(0, r.width()), std::max(0, r.height())));
}

void TPainterCanvas::drawImage(int x, int y, const QImage& image) { FPainter.drawImage(QPoint(x, y), image); }

void TPainterCanvas::drawPixmap(int x, int y, const TPixmap& image, TColor transparent) {
    // A null pixmap draws nothing; otherwise it is copied into a new image that can be keyed
    // without changing the pixmap.
    if (image.isNull()) return;
    QImage img = toQImage(image);
    // Every pixel whose red, green and blue equal the key colour becomes fully transparent,
    // whatever its alpha; clNone keys nothing.
    if (transparent != clNone) {
        const TColor key = ColorToRGB(transparent);
        const QRgb keyRgb = qRgb(redOf(key), greenOf(key), blueOf(key));
        for (int row = 0; row < img.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
            for (int col = 0; col < img.width(); ++col)
                if ((line[col] & 0xFFFFFF) == (keyRgb & 0xFFFFFF)) line[col] = 0;
        }
    }
    FPainter.drawImage(x, y, img);
}

// The image is at least 1 by 1 pixel and opaque 32-bit, so the direct line path applies to its
// canvas.
TImageCanvas::TImageCanvas(int width, int height, TColor fill)
    : FImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
    // Filled before the canvas begins painting on the image.
    FImage.fill(toQColor(fill));
    FCanvas.emplace(&FImage);
}

QImage TImageCanvas::finish() {
    // Destroying the canvas ends its painter, so the returned image holds every pixel drawn;
    // canvas() must not be used afterwards.
    FCanvas.reset();
    return FImage;
}

}  // namespace vx
