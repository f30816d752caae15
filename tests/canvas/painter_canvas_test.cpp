// The QPainter backend draws what the program's drawing code expects pixel
// for pixel: end points excluded, rectangles inside their right and bottom
// edges, inverting pens that undo themselves.
#include <gtest/gtest.h>

#include <QPainter>

#include <QImage>
#include <optional>
#include <span>
#include <vector>

#include "canvas/painter_canvas.h"
#include "support/recording_canvas.h"

namespace vx {
namespace {

TColor at(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return rgbColor(qRed(p), qGreen(p), qBlue(p));
}

template <typename Pred>
int countPixels(const QImage& img, Pred pred) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += pred(x, y);
    return n;
}

int countColor(const QImage& img, TColor color) {
    return countPixels(img, [&](int x, int y) { return at(img, x, y) == color; });
}

int countDark(const QImage& img) {
    return countPixels(img, [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; });
}

// The canvas's lineTo leaves out the pixel at its target, like the drawing code expects. So each
// expected count here is the distance between the two points: 8 pixels across, 4 down and 3 on the
// diagonal.
TEST(PainterCanvasTest, LinesLeaveOutTheirEndPoint) {
    TImageCanvas c(20, 20, clWhite);
    c.canvas().setPen({clRed, TPenStyle::psSolid, 1, TPenMode::pmCopy});
    c.canvas().moveTo(2, 5);
    c.canvas().lineTo(10, 5);  // pixels 2..9
    c.canvas().moveTo(4, 8);
    c.canvas().lineTo(4, 12);  // pixels 8..11
    c.canvas().moveTo(12, 12);
    c.canvas().lineTo(15, 15);  // (12,12) (13,13) (14,14)
    const QImage img = c.finish();
    EXPECT_EQ(at(img, 14, 14), clRed);
    EXPECT_EQ(at(img, 15, 15), clWhite);
    EXPECT_EQ(at(img, 2, 5), clRed);
    EXPECT_EQ(at(img, 9, 5), clRed);
    EXPECT_EQ(at(img, 10, 5), clWhite);
    EXPECT_EQ(at(img, 4, 11), clRed);
    EXPECT_EQ(at(img, 4, 12), clWhite);
    // The diagonal adds no stair-step pixels. Any pixel drawn past an end point or beside the
    // diagonal would push this sum above 15.
    EXPECT_EQ(countColor(img, clRed), 8 + 4 + 3);
}

// TRect's right and bottom are exclusive. rectangle() outlines with the pen and fills the inside
// with the brush. fillRect() uses only the brush and draws no outline.
TEST(PainterCanvasTest, RectanglesStayInsideRightAndBottom) {
    TImageCanvas c(20, 20, clWhite);
    c.canvas().setPen({clBlack});
    c.canvas().setBrush({clBlue, TBrushStyle::bsSolid});
    c.canvas().rectangle({2, 2, 8, 6});  // outline on x 2..7, y 2..5
    c.canvas().setBrush({clLime, TBrushStyle::bsSolid});
    c.canvas().fillRect({10, 10, 13, 12});
    const QImage img = c.finish();
    EXPECT_EQ(at(img, 2, 2), clBlack);
    EXPECT_EQ(at(img, 7, 5), clBlack);
    EXPECT_EQ(at(img, 8, 5), clWhite);
    EXPECT_EQ(at(img, 7, 6), clWhite);
    EXPECT_EQ(at(img, 3, 3), clBlue);
    // The blue fill is the rectangle minus its one-pixel outline. That is x 3..6 and y 3..4, so 4
    // by 2 pixels.
    EXPECT_EQ(countColor(img, clBlue), 4 * 2);
    // fillRect covers x 10..12 and y 10..11, 3 by 2 pixels, with no black edge around it.
    EXPECT_EQ(countColor(img, clLime), 3 * 2);
}

// An outline without a fill is drawn as strips: the pixels are the
// painter's own outline's, for every shape of rectangle, also cut by the
// edges and by a clip.
TEST(PainterCanvasTest, OutlinesWithoutFillAreThePaintersOwn) {
    // The shapes include rectangles partly or wholly beyond the 20x20 image, ones one pixel wide
    // or tall, and a single pixel ({6,6,7,7}).
    const TRect rects[] = {{2, 2, 8, 6}, {0, 0, 20, 20}, {-5, -3, 7, 9}, {15, 15, 30, 25}, {4, 4, 5, 12},
                           {4, 4, 12, 5}, {6, 6, 7, 7},   {3, 9, 5, 11}, {0, 12, 25, 19}, {18, 0, 21, 30}};
    for (const bool clipped : {false, true}) {
        for (const TRect& r : rects) {
            SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom << " clip "
                                            << clipped);
            TImageCanvas strips(20, 20, clWhite);
            // The TRect clip {3,3,12,14} is the same box as QRect(3,3,9,11) below, because QRect
            // takes width and height instead of right and bottom.
            if (clipped) strips.canvas().setClipRect({3, 3, 12, 14});
            strips.canvas().setPen({clRed, TPenStyle::psSolid, 1, TPenMode::pmCopy});
            strips.canvas().setBrush({clBlue, TBrushStyle::bsClear});
            strips.canvas().rectangle(r);
            QImage reference(20, 20, QImage::Format_RGB32);
            reference.fill(Qt::white);
            {
                QPainter p(&reference);
                if (clipped) p.setClipRect(QRect(3, 3, 9, 11));
                QPen pen(Qt::red);
                pen.setWidth(0);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                // A one-pixel pen strokes one pixel past the QRect's size, so the width must be
                // reduced by one first. For {2,2,8,6} this gives QRect(2,2,5,3), stroked over x
                // 2..7 and y 2..5, the same pixels as the canvas outline.
                p.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
            }
            EXPECT_EQ(strips.finish().convertToFormat(QImage::Format_RGB32), reference);
        }
    }
}

// A black pen in NotXor mode inverts each pixel it touches, so drawing the same dotted box again
// inverts those pixels back. The box crosses both the red half and the white half of the image.
TEST(PainterCanvasTest, NotXorDrawnTwiceRestoresThePicture) {
    TImageCanvas c(30, 30, clWhite);
    Canvas& canvas = c.canvas();
    canvas.setBrush({clRed, TBrushStyle::bsSolid});
    canvas.fillRect({0, 0, 15, 30});
    // copy() takes the pixels as they are now. Later drawing then cannot change what the result is
    // compared against.
    const QImage before = c.image().copy();
    canvas.setPen({clBlack, TPenStyle::psDot, 1, TPenMode::pmNotXor});
    const TPoint box[] = {{3, 3}, {25, 3}, {25, 25}, {3, 25}, {3, 3}};
    canvas.polyline(box);
    EXPECT_NE(c.image(), before);
    canvas.polyline(box);
    EXPECT_EQ(c.finish(), before);
}

// Drawing a run of segments in one call gives the pixels of one two-point
// polyline per pair (a polyline through all points differs at the joints).
TEST(PainterCanvasTest, SegmentsEqualOnePolylinePerPair) {
    std::vector<TPoint> run;
    unsigned seed = 7;
    // A fixed-seed linear congruential sequence keeps the run the same on every test run. y falls
    // in -10..69, so some points lie above or below the 60-pixel image.
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int y = static_cast<int>((seed >> 16) % 80) - 10;  // some beyond the edges
        // Every third point reuses the previous x and every eleventh reuses the previous y. This
        // mixes vertical, horizontal and zero-length segments in with the sloped ones.
        run.push_back({i % 3 == 0 && i > 0 ? run.back().x : i / 2 + 5, i % 11 == 0 && i > 0 ? run.back().y : y});
    }
    const TPenAttr pens[] = {
        {clLime, TPenStyle::psSolid, 1, TPenMode::pmCopy},
        {clLime, TPenStyle::psSolid, 3, TPenMode::pmCopy},
        {clRed, TPenStyle::psDash, 1, TPenMode::pmCopy},
        {clWhite, TPenStyle::psSolid, 1, TPenMode::pmXor},
    };
    for (const TPenAttr& pen : pens) {
        // The trace packs width, style and mode into one number so a failure shows which pen was
        // used.
        SCOPED_TRACE(pen.width * 10 + static_cast<int>(pen.style) + 100 * static_cast<int>(pen.mode));
        TImageCanvas perPair(110, 60, clBlack), together(110, 60, clBlack);
        perPair.canvas().setPen(pen);
        // Each point pairs with the one before it, so the pairs overlap: (0,1), (1,2) and so on.
        // segments() must give these same pixels.
        for (std::size_t i = 1; i < run.size(); ++i)
            perPair.canvas().polyline(std::span<const TPoint>(run).subspan(i - 1, 2));
        together.canvas().setPen(pen);
        together.canvas().segments(run);
        EXPECT_EQ(perPair.finish(), together.finish());
    }
}

// One-pixel lines that the canvas writes into the image itself must be the
// painter's own: every direction and slope, long and short, at scale 1 and
// 2, clipped and not, and partly outside the clip or the image (those go
// through the painter).
TEST(PainterCanvasTest, SegmentsWrittenDirectlyAreThePaintersOwnPixels) {
    std::vector<TPoint> star, wide;
    for (int dx = -20; dx <= 20; ++dx)
        for (int dy = -20; dy <= 20; ++dy) {
            // The star is 41x41 pairs from the centre, one of them zero-length. Because segments()
            // chains all the points, it also draws each end point back to the centre.
            star.push_back({60, 60});
            star.push_back({60 + dx, 60 + dy});
        }
    unsigned seed = 11;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    for (int i = 0; i < 400; ++i) wide.push_back({next(140) - 10, next(140) - 10});  // some beyond the edges
    // Lines that end on an edge of the clip below or of the image (a grid
    // line across its field), both ways, and some just beyond.
    std::vector<TPoint> edges;
    const auto both = [&edges](TPoint a, TPoint b) {
        // Pushing a, b, b, a draws the line both ways. The middle b, b pair is zero-length.
        for (TPoint p : {a, b, b, a}) edges.push_back(p);
    };
    // With the clip's exclusive right edge at 101, the value 100 ends on the last pixel inside it,
    // 101 just past it and 102 beyond. The value 120 is the image's own edge. bottom does the same
    // against 93 and the image.
    for (const int right : {100, 101, 102, 120}) {
        const int bottom = right - 8;
        for (int k = 12; k < bottom; k += 9) {
            both({7, k}, {right, k});
            both({k, 12}, {k, bottom});
            both({right - 30, k}, {right, k + 9});
            both({k, bottom - 30}, {k + 9, bottom});
        }
        both({7, 12}, {right, bottom});
        both({right, 20}, {right - 5, 60});  // starts on the edge: its first pixel is outside
        both({20, bottom}, {60, bottom - 5});
    }
    struct TCase {
        const char* Name;
        qreal Ratio;
        std::optional<TRect> Clip;
        const std::vector<TPoint>* Points;
    };
    const TCase cases[] = {
        {"every slope from one point", 1, std::nullopt, &star},
        {"long lines across the image", 1, std::nullopt, &wide},
        {"long lines, clipped", 1, TRect{7, 12, 101, 93}, &wide},
        {"every slope at scale 2", 2, std::nullopt, &star},
        {"long lines at scale 2, clipped", 2, TRect{7, 12, 101, 93}, &wide},
        {"every slope at scale 1.5 (half pixels go through the painter)", 1.5, TRect{20, 20, 100, 100}, &star},
        {"lines ending on the clip's edges", 1, TRect{7, 12, 101, 93}, &edges},
        {"lines ending on the clip's edges at scale 2", 2, TRect{7, 12, 101, 93}, &edges},
        {"lines ending on the image's edges", 1, std::nullopt, &edges},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The image grows with the device pixel ratio, so the drawing area stays 120 units wide in
        // logical coordinates.
        const int side = static_cast<int>(120 * c.Ratio);
        QImage mine(side, side, QImage::Format_RGB32), theirs(side, side, QImage::Format_RGB32);
        for (QImage* image : {&mine, &theirs}) {
            image->fill(Qt::black);
            image->setDevicePixelRatio(c.Ratio);
        }
        {
            TPainterCanvas canvas(&mine);
            if (c.Clip) canvas.setClipRect(*c.Clip);
            canvas.setPen({clLime, TPenStyle::psSolid, 1, TPenMode::pmCopy});
            canvas.segments(*c.Points);
            // The red pass starts one point later, so its chain of pairs is shifted by one and it
            // redraws the pairs (1,2), (2,3) onwards over the green. The reference draws both
            // colours with a cosmetic zero-width pen. So the canvas's width 1 and width 0 must
            // give the same one-device-pixel lines.
            canvas.setPen({clRed, TPenStyle::psSolid, 0, TPenMode::pmCopy});
            canvas.segments(std::span<const TPoint>(*c.Points).subspan(1));
        }
        {
            QPainter painter(&theirs);
            if (c.Clip) painter.setClipRect(QRect(c.Clip->left, c.Clip->top, c.Clip->width(), c.Clip->height()));
            for (const QColor& color : {QColor(Qt::green), QColor(Qt::red)}) {
                QPen pen(color, 0);
                // FlatCap keeps the painter from covering a line's end point, which matches the
                // canvas leaving its end point out.
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                for (std::size_t i = color == Qt::green ? 1 : 2; i < c.Points->size(); ++i) {
                    const QPoint pair[2] = {{(*c.Points)[i - 1].x, (*c.Points)[i - 1].y}, {(*c.Points)[i].x, (*c.Points)[i].y}};
                    painter.drawPolyline(pair, 2);
                }
            }
        }
        EXPECT_EQ(mine, theirs);
        // The two images could be equal and empty. This count shows that lines were actually
        // drawn.
        EXPECT_GT(countColor(mine, clRed), 100);

        // Single lines (an axis's tick marks) are written the same way.
        mine.fill(Qt::black);
        theirs.fill(Qt::black);
        {
            TPainterCanvas canvas(&mine);
            if (c.Clip) canvas.setClipRect(*c.Clip);
            canvas.setPen({clBlue, TPenStyle::psSolid, 1, TPenMode::pmCopy});
            // These are disjoint pairs (0,1), (2,3) and so on, each drawn as moveTo then lineTo,
            // like one tick mark at a time.
            for (std::size_t i = 1; i < c.Points->size(); i += 2) {
                canvas.moveTo((*c.Points)[i - 1].x, (*c.Points)[i - 1].y);
                canvas.lineTo((*c.Points)[i].x, (*c.Points)[i].y);
            }
        }
        {
            QPainter painter(&theirs);
            if (c.Clip) painter.setClipRect(QRect(c.Clip->left, c.Clip->top, c.Clip->width(), c.Clip->height()));
            QPen pen(Qt::blue, 0);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            for (std::size_t i = 1; i < c.Points->size(); i += 2) {
                const TPoint from = (*c.Points)[i - 1], to = (*c.Points)[i];
                // The reference draws nothing for a zero-length pair. So a lineTo onto the current
                // point must leave the image as it was.
                if (from != to) painter.drawLine(from.x, from.y, to.x, to.y);
            }
        }
        EXPECT_EQ(mine, theirs);
        EXPECT_GT(countColor(mine, clBlue), 100);
    }
}

TEST(PainterCanvasTest, ClipLimitsDrawingAndReportsItsBox) {
    TImageCanvas c(20, 20, clWhite);
    // With no clip set, clipRect reports the whole image.
    EXPECT_EQ(c.canvas().clipRect(), (TRect{0, 0, 20, 20}));
    c.canvas().setClipRect({5, 5, 10, 10});
    EXPECT_EQ(c.canvas().clipRect(), (TRect{5, 5, 10, 10}));
    c.canvas().setBrush({clBlack, TBrushStyle::bsSolid});
    c.canvas().fillRect({0, 0, 20, 20});
    // Only the clip box, x 5..9 by y 5..9, is filled: 5 by 5 gives 25 pixels.
    EXPECT_EQ(countColor(c.finish(), clBlack), 25);
}

TEST(PainterCanvasTest, PixmapWithTransparentColour) {
    TPixmap icon(4, 4, 0xFFFFFFFF);  // white background
    icon.setPixel(1, 1, 0xFF0000FF);  // one blue pixel
    TImageCanvas c(10, 10, clRed);
    // Passing clWhite as the transparent colour leaves every white pixel of the icon undrawn. Only
    // the blue pixel lands, at (2+1, 2+1).
    c.canvas().drawPixmap(2, 2, icon, clWhite);
    const QImage img = c.finish();
    EXPECT_EQ(at(img, 3, 3), clBlue);
    EXPECT_EQ(at(img, 2, 2), clRed);  // white was left out
    EXPECT_EQ(countColor(img, clWhite), 0);
}

TEST(PainterCanvasTest, TextIsMeasuredAndDrawnInTheFontColour) {
    TImageCanvas c(200, 60, clWhite);
    Canvas& canvas = c.canvas();
    TFontAttr font;
    font.height = -14;
    font.color = clBlack;
    canvas.setFont(font);
    const TSize one = canvas.textExtent("W");
    const TSize three = canvas.textExtent("WWW");
    EXPECT_GT(one.cx, 0);
    EXPECT_GE(one.cy, 14);
    EXPECT_GT(three.cx, 2 * one.cx);

    TRect r{0, 0, 40, 0};
    // With CalcRect, drawText measures and returns the height of the wrapped text. Four words in
    // 40 units take more than one line.
    const int h = canvas.drawText("one two three four", r, dt::WordBreak | dt::CalcRect);
    EXPECT_GT(h, one.cy);  // wrapped onto more than one line
    EXPECT_LE(r.width(), 40);

    canvas.setBrush({clWhite, TBrushStyle::bsClear});
    // The clear brush draws the text without a background box. Antialiasing blends the glyph
    // edges, so the test counts dark pixels instead of one exact colour.
    canvas.textOut(5, 5, "Vantrix");
    EXPECT_GT(countDark(c.finish()), 20);
}

// The recording canvas logs nothing for moveTo. The following lineTo is logged as one Line with
// both points and the pen current at that time, and it leaves the pen at the target.
TEST(RecordingCanvasTest, LogsPrimitivesWithTheirPen) {
    test::TRecordingCanvas canvas;
    canvas.setPen({clRed, TPenStyle::psDash, 2, TPenMode::pmCopy});
    canvas.moveTo(0, 52);
    canvas.lineTo(100, 52);
    ASSERT_EQ(canvas.calls.size(), 1u);
    const auto& call = canvas.calls[0];
    EXPECT_EQ(call.op, test::TRecordingCanvas::Op::Line);
    EXPECT_EQ(call.points, (std::vector<TPoint>{{0, 52}, {100, 52}}));
    EXPECT_EQ(call.pen.color, clRed);
    EXPECT_EQ(canvas.penPos(), (TPoint{100, 52}));
}

}  // namespace
}  // namespace vx
