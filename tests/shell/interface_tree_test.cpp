// The list's counter cells draw their numbers from glyphs shaped once per
// character: they must look as the style's own drawing of the same cells,
// plain, selected and greyed, and a number too wide for its column is
// elided by the style as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QHeaderView>
#include <QStyleFactory>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTest>
#include <memory>

#include "shell/interface_tree.h"
#include "shell/readable_indicator_style.h"
#include "shell/tooltip_timing.h"

namespace vx {
namespace {

// Paints the whole tree onto a white image of the widget's size, so pixels the tree leaves
// unpainted read the same in both renders being compared.
QImage render(TInterfaceTree& tree) {
    QImage image(tree.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    tree.render(&image);
    return image;
}

// The box around the pixels that differ from the cell's panel colour.
QRect inkBox(const QImage& image, const QRect& cell) {
    // The panel colour is sampled one pixel inside the cell's top-left corner, so a grid line or
    // frame on the cell's edge is not taken for the panel.
    const QRgb panel = image.pixel(cell.left() + 1, cell.top() + 1);
    // Starts null, and uniting a null QRect with a pixel gives that pixel, so a cell with no ink
    // returns a null box.
    QRect box;
    // A pixel is ink when its grey level is more than 60 from the panel's: on a panel of grey 255,
    // a glyph pixel of 180 counts (75) and a smoothed edge of 220 does not (35).
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(panel)) > 60) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(InterfaceTreeTest, CounterCellsLookAsTheStyleDrawsThem) {
    // At 100 pixels every download figure fits; at 40 "1,234,567,890 B" cannot, so the style's
    // elision is compared too.
    for (const int width : {100, 40}) {
        SCOPED_TRACE(width);
        TInterfaceTree mine, theirs;
        // "theirs" swaps in the stock delegate as the reference; "mine" keeps TInterfaceTree's own
        // drawing of the counter cells.
        theirs.setItemDelegate(new QStyledItemDelegate(&theirs));
        for (TInterfaceTree* tree : {&mine, &theirs}) {
            tree->resize(320, 120);
            tree->header()->resizeSection(TInterfaceTree::colDownload, width);
            // A zero, a long figure and a dash, giving short, wide and non-digit text.
            const char* counters[][2] = {{"0 B", "12 B"}, {"1,234,567,890 B", "98,765 B"}, {"4.00 GB", "-"}};
            for (const auto& row : counters) {
                auto* item = new QTreeWidgetItem(tree, {QStringLiteral("vxc0"), row[0], row[1]});
                item->setTextAlignment(TInterfaceTree::colDownload, Qt::AlignRight | Qt::AlignVCenter);
                item->setTextAlignment(TInterfaceTree::colUpload, Qt::AlignRight | Qt::AlignVCenter);
            }
            // Row 1 is selected and row 2's download is greyed, so the plain, selected and greyed
            // cases each get a row.
            tree->topLevelItem(1)->setSelected(true);
            tree->topLevelItem(2)->setForeground(TInterfaceTree::colDownload, QColor(Qt::gray));
        }
        const QImage a = render(mine), b = render(theirs);
        for (int row = 0; row < 3; ++row)
            for (const int column : {TInterfaceTree::colDownload, TInterfaceTree::colUpload}) {
                SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
                // visualItemRect is in viewport coordinates; shifting by the viewport's position
                // puts it in the rendered image's coordinates. Both trees share one geometry, so
                // this cell is used on both images.
                QRect c = mine.visualItemRect(mine.topLevelItem(row)).translated(mine.viewport()->pos());
                // The column's horizontal extent comes from the header section, moved by the same
                // viewport offset.
                c.setLeft(mine.header()->sectionViewportPosition(column) + mine.viewport()->x());
                c.setWidth(mine.header()->sectionSize(column));
                const QRect boxA = inkBox(a, c), boxB = inkBox(b, c);
                // Glyph edges may move one pixel sideways; the vertical extent and the panel pixel
                // below must match exactly.
                EXPECT_LE(std::abs(boxA.left() - boxB.left()), 1);
                EXPECT_LE(std::abs(boxA.right() - boxB.right()), 1);
                EXPECT_EQ(boxA.top(), boxB.top());
                EXPECT_EQ(boxA.bottom(), boxB.bottom());
                EXPECT_EQ(a.pixel(c.left() + 1, c.top() + 1), b.pixel(c.left() + 1, c.top() + 1));  // the panel
            }
    }
}

// The panel is drawn straight away under Fusion and under the program's
// own proxies over it (the style the program runs with), never under
// another style.
TEST(InterfaceTreeTest, PanelsAreDrawnStraightAwayUnderFusionOnly) {
    // Builds the program's stack of styles: the tooltip-timing style wrapped around the
    // readable-indicator style over the named base.
    const auto programs = [](const char* base) {
        return std::make_unique<TToolTipTimingStyle>(new TReadableIndicatorStyle(QString::fromLatin1(base)));
    };
    // Each case owns its style and holds the answer DrawsPlainPanels must give for it.
    const struct {
        const char* name;
        std::unique_ptr<QStyle> style;
        bool plain;
    } cases[] = {
        {"Fusion", std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion"))), true},
        {"the program's over Fusion", programs("Fusion"), true},
        {"indicators over Fusion", std::make_unique<TReadableIndicatorStyle>(QStringLiteral("Fusion")), true},
        {"Windows", std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Windows"))), false},
        {"the program's over Windows", programs("Windows"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QStyleFactory::create returns null for a style it cannot make; the case stops here
        // rather than dereferencing it.
        ASSERT_TRUE(c.style);
        EXPECT_EQ(TInterfaceTree::DrawsPlainPanels(*c.style), c.plain);
    }
}

// Outside their numbers, counter cells are the style's to the pixel: the
// panel of a plain, an alternate, a selected and a greyed row, and of the
// current row, in an enabled and a disabled list, under Fusion and under
// the program's own style over it.
TEST(InterfaceTreeTest, CounterCellPanelsAreTheStyles) {
    // One instance of the program's style serves both trees; a null entry leaves them with the
    // application's style.
    TToolTipTimingStyle programs(new TReadableIndicatorStyle(QStringLiteral("Fusion")));
    for (QStyle* style : {static_cast<QStyle*>(nullptr), static_cast<QStyle*>(&programs)})
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(testing::Message() << "the program's style " << (style != nullptr) << ", enabled " << enabled);
        TInterfaceTree mine, theirs;
        theirs.setItemDelegate(new QStyledItemDelegate(&theirs));
        for (TInterfaceTree* tree : {&mine, &theirs}) {
            // setStyle does not take ownership, so `programs` must outlive both trees, which it
            // does within this scope.
            if (style) tree->setStyle(style);
            tree->resize(320, 140);
            tree->setAlternatingRowColors(true);
            for (int i = 0; i < 5; ++i) {
                auto* item = new QTreeWidgetItem(tree, {QStringLiteral("vxc%1").arg(i), QStringLiteral("%1 KB").arg(i * 317),
                                                        QStringLiteral("%1 B").arg(i * 9)});
                item->setTextAlignment(TInterfaceTree::colDownload, Qt::AlignRight | Qt::AlignVCenter);
                item->setTextAlignment(TInterfaceTree::colUpload, Qt::AlignRight | Qt::AlignVCenter);
            }
            // Row 2 is selected, row 3's upload is greyed, and row 4 becomes current with NoUpdate
            // so the selection stays on row 2.
            tree->topLevelItem(2)->setSelected(true);
            tree->topLevelItem(3)->setForeground(TInterfaceTree::colUpload, QColor(Qt::gray));
            tree->setCurrentItem(tree->topLevelItem(4), TInterfaceTree::colDownload, QItemSelectionModel::NoUpdate);
            // Disabling comes after the items so the same marks are drawn in the disabled palette.
            tree->setEnabled(enabled);
        }
        const QImage a = render(mine), b = render(theirs);
        // pixel() on a point outside a smaller image would be out of range, so the sizes must
        // agree first.
        ASSERT_EQ(a.size(), b.size());
        QRegion ink;
        for (int row = 0; row < 5; ++row)
            for (const int column : {TInterfaceTree::colDownload, TInterfaceTree::colUpload}) {
                QRect c = mine.visualItemRect(mine.topLevelItem(row)).translated(mine.viewport()->pos());
                c.setLeft(mine.header()->sectionViewportPosition(column) + mine.viewport()->x());
                c.setWidth(mine.header()->sectionSize(column));
                // Each cell's ink box is widened by 2 pixels on every side to cover the numbers'
                // smoothing; everything outside the union must match exactly.
                ink += inkBox(a, c).adjusted(-2, -2, 2, 2);
                ink += inkBox(b, c).adjusted(-2, -2, 2, 2);
            }
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (!ink.contains(QPoint(x, y)) && a.pixel(x, y) != b.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

// New counters of rows that nothing else marks (plain or bold, in an active
// or inactive window, light or dark) are drawn without the view's painting
// of their rows, and look as that painting shows them.
TEST(InterfaceTreeTest, NewCountersOfPlainRowsLookAsTheViewDrawsThem) {
    // Counts the view's drawRow calls; the counter is mutable because drawRow is const.
    struct TRowCountingTree : TInterfaceTree {
        mutable int rows = 0;
        void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
            ++rows;
            TInterfaceTree::drawRow(painter, option, index);
        }
    };
    // Counts paint events reaching the viewport; returning false lets every event through.
    struct TPaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };
    TToolTipTimingStyle programs(new TReadableIndicatorStyle(QStringLiteral("Fusion")));
    for (const bool active : {true, false})
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(testing::Message() << "active " << active << ", dark " << dark);
        // In the inactive case this widget takes the activation away from the tree.
        QWidget other;
        TRowCountingTree tree;
        tree.setStyle(&programs);
        if (dark) {
            QPalette p = tree.palette();
            p.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
            p.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
            tree.setPalette(p);
        }
        for (int i = 0; i < 5; ++i) {
            auto* item = new QTreeWidgetItem(&tree, {QStringLiteral("vxc%1").arg(i), QStringLiteral("%1 KB").arg(i * 317),
                                                     QStringLiteral("%1 B").arg(i * 9)});
            item->setTextAlignment(TInterfaceTree::colDownload, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(TInterfaceTree::colUpload, Qt::AlignRight | Qt::AlignVCenter);
        }
        QFont bold = tree.font();
        bold.setBold(true);
        // Row 1 is bold in every column, while row 0 is selected and row 4 is current, so rows 1
        // to 3 carry no mark beyond the bold.
        for (int c = 0; c < 3; ++c) tree.topLevelItem(1)->setFont(c, bold);
        tree.topLevelItem(0)->setSelected(true);
        tree.setCurrentItem(tree.topLevelItem(4), TInterfaceTree::colDownload, QItemSelectionModel::NoUpdate);
        tree.resize(320, 140);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        if (!active) {
            other.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        }
        QApplication::setActiveWindow(active ? static_cast<QWidget*>(&tree) : &other);
        tree.setFocus();
        QApplication::processEvents();
        // Both checks guard the precondition: otherwise the pixels would be compared in a state
        // other than the traced one.
        ASSERT_EQ(tree.isActiveWindow(), active);
        ASSERT_EQ(tree.hasFocus(), active);
        // Resets after showing so that only paints caused by the new texts are counted.
        tree.rows = 0;
        TPaintCounter viewportPaints;
        tree.viewport()->installEventFilter(&viewportPaints);
        // Gives rows 1 to 3 new counter texts, for example "41.25 MB" and "7 KB" on row 1.
        for (int i = 1; i <= 3; ++i) {
            tree.topLevelItem(i)->setText(TInterfaceTree::colDownload, QStringLiteral("%1.25 MB").arg(i * 41));
            tree.topLevelItem(i)->setText(TInterfaceTree::colUpload, QStringLiteral("%1 KB").arg(i * 7));
        }
        // Waits until the viewport has painted at least once after the changes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewportPaints.paints > 0; }));
        // None of those paints went through drawRow, so the new counters were drawn without the
        // row painting.
        EXPECT_EQ(tree.rows, 0);
        // "shown" is what the window displays now; "drawn" is a fresh render through the view's
        // own painting.
        const QImage shown = tree.screen()->grabWindow(tree.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage drawn = tree.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), drawn.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != drawn.pixel(x, y);
        EXPECT_EQ(differing, 0);
        // grab() repaints the list through drawRow, so a count above zero shows "drawn" came from
        // the view's painting.
        EXPECT_GT(tree.rows, 0);  // the view's painting of the whole list
    }
}

}  // namespace
}  // namespace vx
