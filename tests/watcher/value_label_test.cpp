// A value cell draws its text from glyphs shaped once per character; it
// must look as the label's own drawing of the same text: the same ink, in
// the same place, in plain and bold, with tabular figures, at scale 1 and 2,
// and the label's own way for text it cannot draw so.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QWidget>

#include "watcher/display_helpers.h"
#include "watcher/value_label.h"

namespace vx {
namespace {

// The box around the pixels darker than the white background.
QRect inkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) box |= QRect(x, y, 1, 1);
    return box;
}

long inkAmount(const QImage& image) {
    long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += 255 - qGray(image.pixel(x, y));
    return sum;
}

QImage render(QLabel& label, qreal ratio) {
    QImage image(label.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

TEST(ValueLabelTest, DrawsItsTextAsTheLabelDoes) {
    const char* texts[] = {"0.00 B/s", "1,234.56 KB/s", "88888.88 Gbps", "987.65 MB", "-", "12 345,67 kB/s", "Σ 1.00 ∞"};
    for (const bool bold : {false, true})
        for (const qreal ratio : {1.0, 2.0})
            for (const char* text : texts) {
                SCOPED_TRACE(testing::Message() << text << (bold ? " bold" : "") << " at " << ratio);
                QFont font = WithTabularFigures(QFont());
                font.setBold(bold);
                TValueLabel mine;
                QLabel theirs;
                theirs.setAutoFillBackground(true);
                for (QLabel* label : {static_cast<QLabel*>(&mine), &theirs}) {
                    label->setFont(font);
                    label->setAlignment(Qt::AlignCenter);
                    label->setFixedSize(140, 20);
                    label->setText(QString::fromUtf8(text));
                }
                const QImage a = render(mine, ratio), b = render(theirs, ratio);
                const QRect boxA = inkBox(a), boxB = inkBox(b);
                EXPECT_LE(std::abs(boxA.left() - boxB.left()), 1);
                EXPECT_LE(std::abs(boxA.right() - boxB.right()), 1);
                EXPECT_EQ(boxA.top(), boxB.top());
                EXPECT_EQ(boxA.bottom(), boxB.bottom());
                const long inkA = inkAmount(a), inkB = inkAmount(b);
                EXPECT_NEAR(static_cast<double>(inkA), static_cast<double>(inkB), inkB * 0.03);
            }
}

// A value cell fills its own background: outside its ink it shows its
// palette's colour over a parent of another, to the pixel as a label whose
// background the toolkit fills, on the text path and on the label's own.
TEST(ValueLabelTest, FillsItsBackgroundAsAFilledLabel) {
    for (const Qt::Alignment alignment : {Qt::Alignment(Qt::AlignCenter), Qt::AlignLeft | Qt::AlignVCenter}) {
        SCOPED_TRACE(alignment == Qt::AlignCenter ? "its own drawing" : "the label's");
        QWidget parents[2];
        TValueLabel mine(&parents[0]);
        QLabel theirs(&parents[1]);
        theirs.setAutoFillBackground(true);
        QImage images[2];
        for (int i = 0; i < 2; ++i) {
            QPalette red = parents[i].palette();
            red.setColor(QPalette::Window, Qt::red);
            parents[i].setPalette(red);
            parents[i].setAutoFillBackground(true);
            parents[i].resize(160, 40);
            QLabel* label = i == 0 ? static_cast<QLabel*>(&mine) : &theirs;
            QPalette cell = label->palette();
            cell.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
            label->setPalette(cell);
            label->setAlignment(alignment);
            label->setGeometry(10, 10, 140, 20);
            label->setText(QStringLiteral("1,234.56 KB/s"));
            images[i] = QImage(parents[i].size(), QImage::Format_RGB32);
            parents[i].render(&images[i]);
        }
        const QRegion ink = QRegion(inkBox(images[0]).adjusted(-2, -2, 2, 2)) + inkBox(images[1]).adjusted(-2, -2, 2, 2);
        int differing = 0;
        for (int y = 0; y < images[0].height(); ++y)
            for (int x = 0; x < images[0].width(); ++x)
                if (!ink.contains(QPoint(x, y)) && images[0].pixel(x, y) != images[1].pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(QColor(images[0].pixel(11, 11)), QColor(0xFF, 0xFB, 0xF0));
    }
}

}  // namespace
}  // namespace vx
