/*
 * Draws a fixed set of small pictures in code on a 32 by 32 unit grid, scaled to whatever pixel
 * size is asked for. DrawInterfacePicture makes a transparent image, scales a painter onto it and
 * lets draw() choose the picture by index. DrawProgramIcon adds a light halo around one of those
 * pictures. The two lists and InterfaceIcon16 build their images on first use and keep them in
 * function-local statics. In the 16-pixel forms, pictures 0, 8 and 14 are fully transparent, and
 * makeList and InterfaceIcon16 must list the same three indexes.
 */
#include "watcher/interface_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <cmath>

namespace vx {
namespace {

// Every picture is drawn on a 32 x 32 grid and scaled to its size.
const QColor kInk(40, 40, 48);
const QColor kCard(46, 125, 50);
const QColor kMetal(150, 150, 160);
const QColor kAccent(25, 118, 210);

// The card's parts, which pictures 7 and 9 to 12 share. The card spans y 9 to 22, so the five
// contacts at x 6, 10, 14, 18 and 22 hang just below it. Pictures 9 to 12 draw their badges over
// the lower right corner, from about 16 to 31 on each axis.
void networkCard(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kCard);
    p.drawRect(QRectF(3, 9, 22, 13));
    p.setBrush(QColor(230, 200, 80));
    for (int i = 0; i < 5; ++i) p.drawRect(QRectF(6 + i * 4, 22, 2, 3));  // contacts
    p.setBrush(kMetal);
    p.drawRect(QRectF(25, 7, 4, 17));  // bracket
    p.setBrush(QColor(20, 20, 20));
    p.drawRect(QRectF(8, 12, 7, 6));  // chip
}

// A filled circle in the lower right corner, from 17 to 31 on both axes, so that a badge drawn on
// it stands clear of the card below.
void cornerBadge(QPainter& p, const QColor& fill) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(17, 17, 14, 14));
}

// Paints picture `index` in grid units on a painter that the caller has already scaled; an index
// with no case paints nothing and leaves the image transparent.
void draw(QPainter& p, int index) {
    p.setPen(QPen(kInk, 1.5));
    switch (index) {
        case 0: {  // warning triangle
            QPolygonF t;
            t << QPointF(16, 3) << QPointF(30, 28) << QPointF(2, 28);
            p.setBrush(QColor(255, 193, 7));
            p.drawPolygon(t);
            p.setBrush(kInk);
            p.drawRect(QRectF(15, 11, 2, 9));
            p.drawEllipse(QRectF(14.8, 22.5, 2.4, 2.4));
            break;
        }
        case 1: {  // question mark
            p.setBrush(kAccent);
            p.drawEllipse(QRectF(2, 2, 28, 28));
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setBold(true);
            f.setPixelSize(22);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case 2: {  // power plug
            p.setBrush(kMetal);
            p.drawRect(QRectF(10, 3, 3, 9));
            p.drawRect(QRectF(19, 3, 3, 9));
            p.setBrush(QColor(60, 60, 60));
            p.drawRoundedRect(QRectF(6, 11, 20, 11), 3, 3);
            p.drawRect(QRectF(13, 22, 6, 4));
            p.setPen(QPen(QColor(60, 60, 60), 3));
            p.drawLine(QPointF(16, 26), QPointF(16, 31));
            break;
        }
        case 3: {  // cable connector plug (RJ45)
            p.setBrush(QColor(200, 220, 240));
            p.drawRect(QRectF(7, 4, 18, 16));
            p.setBrush(QColor(230, 200, 80));
            for (int i = 0; i < 4; ++i) p.drawRect(QRectF(9 + i * 4, 5, 2, 6));
            p.setBrush(kAccent);
            p.drawRect(QRectF(11, 20, 10, 5));
            p.setPen(QPen(kAccent, 4));
            p.drawLine(QPointF(16, 25), QPointF(16, 31));
            break;
        }
        case 4: {  // IEEE 1394: three arms from a centre
            p.setPen(QPen(kInk, 2.5));
            p.drawLine(QPointF(16, 17), QPointF(16, 4));
            p.drawLine(QPointF(16, 17), QPointF(5, 27));
            p.drawLine(QPointF(16, 17), QPointF(27, 27));
            p.setBrush(kInk);
            p.drawEllipse(QRectF(13, 2, 6, 6));
            p.drawRect(QRectF(2, 24, 6, 6));
            QPolygonF t;
            t << QPointF(27, 23) << QPointF(31, 30) << QPointF(23, 30);
            p.drawPolygon(t);
            break;
        }
        case 5: {  // Bluetooth
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(6, 1, 20, 30), 9, 9);
            // The brush is cleared below before the open path is drawn, so that the stroke is not
            // filled into a closed shape.
            p.setPen(QPen(Qt::white, 2.2));
            QPainterPath rune;
            rune.moveTo(10, 10);
            rune.lineTo(22, 21);
            rune.lineTo(16, 27);
            rune.lineTo(16, 5);
            rune.lineTo(22, 11);
            rune.lineTo(10, 22);
            p.setBrush(Qt::NoBrush);
            p.drawPath(rune);
            break;
        }
        case 6: {  // USB trident
            p.setPen(QPen(kInk, 2.2));
            p.drawLine(QPointF(16, 5), QPointF(16, 27));
            p.drawLine(QPointF(16, 20), QPointF(8, 13));
            p.drawLine(QPointF(16, 17), QPointF(24, 11));
            p.setBrush(kInk);
            QPolygonF head;
            head << QPointF(16, 1) << QPointF(20, 7) << QPointF(12, 7);
            p.drawPolygon(head);
            p.drawEllipse(QRectF(5, 10, 6, 6));
            p.drawRect(QRectF(22, 7, 5, 5));
            p.drawEllipse(QRectF(12, 25, 8, 6));
            break;
        }
        case 7: networkCard(p); break;
        case 8: {  // radio waves
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kAccent, 2.5));
            for (int r = 0; r < 3; ++r) {
                const double s = 8 + r * 7;
                // The three arcs have diameters 8, 15 and 22, all centred on (16, 24). Angles are
                // in sixteenths of a degree, so each arc starts at 45 degrees and spans 90, giving
                // the top quarter of its circle.
                p.drawArc(QRectF(16 - s / 2, 24 - s / 2, s, s), 45 * 16, 90 * 16);
            }
            p.setBrush(kAccent);
            p.drawEllipse(QRectF(14, 22, 4, 4));
            p.drawLine(QPointF(16, 26), QPointF(16, 31));
            break;
        }
        case 9: {  // card with sharing
            networkCard(p);
            cornerBadge(p, QColor(255, 255, 255));
            p.setPen(QPen(kAccent, 1.5));
            p.setBrush(kAccent);
            p.drawEllipse(QRectF(20, 23, 3, 3));
            p.drawEllipse(QRectF(26, 19, 3, 3));
            p.drawEllipse(QRectF(26, 26, 3, 3));
            p.drawLine(QPointF(21.5, 24.5), QPointF(27.5, 20.5));
            p.drawLine(QPointF(21.5, 24.5), QPointF(27.5, 27.5));
            break;
        }
        case 10: {  // card with circular arrows
            networkCard(p);
            cornerBadge(p, QColor(255, 255, 255));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kAccent, 1.8));
            // Two arcs, from 30 to 180 degrees and from 210 to 360, leave two 30 degree gaps where
            // the arrows turn.
            p.drawArc(QRectF(20, 20, 8, 8), 30 * 16, 150 * 16);
            p.drawArc(QRectF(20, 20, 8, 8), 210 * 16, 150 * 16);
            break;
        }
        case 11: {  // card with a cloud
            networkCard(p);
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(225, 240, 255));
            QPainterPath cloud;
            cloud.addEllipse(QRectF(16, 21, 8, 8));
            cloud.addEllipse(QRectF(20, 17, 9, 9));
            cloud.addEllipse(QRectF(24, 21, 7, 8));
            cloud.addRect(QRectF(19, 25, 9, 4));
            // simplified() merges the overlapping ellipses and rectangle into one outline, so that
            // no inner edges are stroked.
            p.drawPath(cloud.simplified());
            break;
        }
        case 12: {  // card with a SIM card
            networkCard(p);
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(255, 255, 255));
            QPolygonF sim;
            sim << QPointF(19, 17) << QPointF(28, 17) << QPointF(31, 20) << QPointF(31, 31) << QPointF(19, 31);
            p.drawPolygon(sim);
            p.setBrush(QColor(230, 200, 80));
            p.drawRect(QRectF(21, 22, 7, 6));
            break;
        }
        case 13: {  // computer screen
            p.setBrush(kInk);
            p.drawRoundedRect(QRectF(2, 4, 28, 19), 2, 2);
            p.setBrush(QColor(120, 180, 240));
            p.drawRect(QRectF(4, 6, 24, 15));
            p.setBrush(kMetal);
            p.drawRect(QRectF(13, 23, 6, 4));
            p.drawRect(QRectF(8, 27, 16, 3));
            break;
        }
        case 14: {  // address label
            p.setBrush(QColor(255, 236, 179));
            QPolygonF tag;
            tag << QPointF(2, 9) << QPointF(22, 9) << QPointF(30, 16) << QPointF(22, 23) << QPointF(2, 23);
            p.drawPolygon(tag);
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(21, 14, 4, 4));
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(5, 14), QPointF(17, 14));
            p.drawLine(QPointF(5, 18), QPointF(14, 18));
            break;
        }
        default: break;
    }
}

// One image per picture index at scale 1. When blankSome is set, indexes 0, 8 and 14 become
// transparent images of the same size instead of drawn ones.
std::vector<QImage> makeList(int size, bool blankSome) {
    std::vector<QImage> list;
    for (int i = 0; i < kInterfacePictureCount; ++i) {
        if (blankSome && (i == 0 || i == 8 || i == 14)) {
            QImage empty(size, size, QImage::Format_ARGB32_Premultiplied);
            empty.fill(Qt::transparent);
            list.push_back(empty);
        } else {
            list.push_back(DrawInterfacePicture(i, size));
        }
    }
    return list;
}

}  // namespace

QImage DrawInterfacePicture(int index, int size, qreal ratio) {
    // The image gets the device's pixels, rounded. For example, size 16 at ratio 1.5 gives 24
    // pixels and a scale of 24 / 32 = 0.75 from grid to pixels.
    const int pixels = static_cast<int>(std::lround(size * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(pixels / 32.0, pixels / 32.0);
        draw(p, index);
    }
    // Set from the rounded pixel count, not from `ratio`, so that the image's logical size stays
    // `size`. In the example above this is 24 / 16 = 1.5.
    image.setDevicePixelRatio(static_cast<qreal>(pixels) / size);
    return image;
}

QImage DrawProgramIcon(int size, qreal ratio) {
    const QImage picture = DrawInterfacePicture(kProgramIconPicture, size, ratio);
    // A light halo around the dark outline: on a dark panel the halo, on a
    // light one the outline, keeps the shape's edge at least 3:1 from the
    // panel (a control's edge's minimum).
    const int pixels = picture.width();
    QImage halo(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    halo.fill(Qt::transparent);
    // The halo's width in device pixels: 1 for a 16 pixel icon at ratio 1, 2 for 32 at ratio 1,
    // and never less than 1.
    const int reach = std::max(1, static_cast<int>(std::lround(ratio * size / 16.0)));
    // Each halo pixel takes the highest alpha in the square of side 2 * reach + 1 around it, which
    // grows the picture's shape outward. The dy loop stops once full opacity is found, because
    // nothing can raise it further.
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) {
            int alpha = 0;
            for (int dy = -reach; dy <= reach && alpha < 255; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < pixels && sy < pixels) alpha = std::max(alpha, qAlpha(picture.pixel(sx, sy)));
                }
            // The halo is nine tenths as opaque as the strongest nearby pixel and is stored
            // premultiplied, as the image format requires.
            if (alpha) halo.setPixel(x, y, qPremultiply(qRgba(235, 235, 235, alpha * 9 / 10)));
        }
    // The picture is painted over the halo, so the halo shows only outside the dark outline.
    QImage icon = halo;
    {
        QPainter p(&icon);
        p.drawImage(0, 0, picture);
    }
    icon.setDevicePixelRatio(picture.devicePixelRatio());
    return icon;
}

QIcon InterfaceIcon16(std::size_t index) {
    // Each icon is drawn when first asked for (on the GUI thread): a list
    // shows a few kinds of interface, and drawing all of them in four
    // scales took a good part of a start.
    static std::array<QIcon, kInterfacePictureCount> icons;
    // An index past the end falls back to picture 0.
    if (index >= icons.size()) index = 0;
    QIcon& icon = icons[index];
    // A null icon marks a slot that has not been drawn yet; once drawn, it is returned from the
    // cache.
    if (!icon.isNull()) return icon;
    // Must match the indexes that makeList blanks, so that the icon and the 16-pixel list agree.
    const bool blank = index == 0 || index == 8 || index == 14;
    // Sizes of 16, 24, 32 and 48 device pixels. Each pixmap keeps its device pixel ratio, so the
    // icon can pick the one for the screen.
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        QImage image;
        if (blank) {
            image = QImage(static_cast<int>(16 * ratio), static_cast<int>(16 * ratio),
                           QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            image.setDevicePixelRatio(ratio);
        } else {
            image = DrawInterfacePicture(static_cast<int>(index), 16, ratio);
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

const std::vector<QImage>& InterfacePictures16() {
    // Built once, on the first call; the statics' initialisation is thread-safe, as the language
    // guarantees.
    static const std::vector<QImage> list = makeList(16, true);
    return list;
}

const std::vector<QImage>& InterfacePictures32() {
    static const std::vector<QImage> list = makeList(32, false);
    return list;
}

}  // namespace vx
