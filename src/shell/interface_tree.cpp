#include "shell/interface_tree.h"
#include "sysinfo/outside_text.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <QHeaderView>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QToolTip>

#include "canvas/char_glyphs.h"
#include "shell/readable_indicator_style.h"
#include "shell/tooltip_timing.h"

namespace vx {
namespace {

// A row's interface index and snapshot position, packed in one number on
// the first column; its byte counters on the columns that show them (kept
// by the row itself where it is a TInterfaceRow). An unchanged value is not
// written, so new counters repaint only the counter cells, not the icon,
// check box and name.
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kCounterRole = Qt::UserRole + 3;
constexpr int kHostRole = Qt::UserRole + 4;  // set on a remote host's rows only (this machine's is 0)
// The check state last seen, so that text, icon and font updates of a row
// (which also report the row as changed) are not taken for a click.
constexpr int kSeenCheckRole = Qt::UserRole + 2;

}  // namespace

namespace {

// Every row is as high as the first (the rows differ only in their texts,
// which never wrap), so a row's size is measured once per font and icon
// size: the view asks for it at every change of the first row's counters,
// and measuring lays out each of its texts. The widths are not used (the
// columns have set widths).
class TRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Key key{option.widget ? option.widget->style() : nullptr, option.fontMetrics.height(),
                      option.decorationSize.width(), option.decorationSize.height(), index.column()};
        if (const auto it = FSizes.find(key); it != FSizes.end()) return it->second;
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (FSizes.size() >= 64) FSizes.clear();
        FSizes.emplace(key, size);
        return size;
    }

    // A row is painted whole when any of its cells changed (new counters),
    // under a clip of the changed cells: a cell outside the clip would
    // draw nothing, but would still lay out its text and icon.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (painter->hasClipping() && !painter->clipBoundingRect().intersects(option.rect)) return;
        if (index.column() != TInterfaceTree::colInterface && paintCounter(painter, option, index)) return;
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    // A counter cell (text only, new every second) with its text drawn from
    // glyphs shaped once per character, where the style would shape it
    // anew; its panel, selection and focus are the style's. False, having
    // drawn nothing, where that cannot be done (a text that does not fit is
    // elided by the style).
    bool paintCounter(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) return false;
        if (opt.textElideMode != Qt::ElideRight && opt.textElideMode != Qt::ElideNone) return false;
        if (opt.displayAlignment != (Qt::AlignRight | Qt::AlignVCenter) || !FGlyphs.Layout(opt.text, opt.font))
            return false;
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
        if (FGlyphs.Width() > box.width()) return false;
        opt.text.clear();
        drawPanel(*style, opt, painter);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : !(opt.state & QStyle::State_Active) ? QPalette::Inactive
                                                                                 : QPalette::Normal;
        const QFontMetricsF fm(opt.font);
        const int lineHeight = static_cast<int>(std::ceil(fm.height()));
        painter->save();
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        FGlyphs.Draw(*painter, {box.right() + 1 - FGlyphs.Width(), box.top() + (box.height() - lineHeight) / 2 + fm.ascent()});
        painter->restore();
        return true;
    }

    // A text cell's panel (background, selection, focus) as the style draws
    // its item without a text: straight away where that drawing comes to
    // the panel alone (it would first measure the check box, icon and text
    // the cell does not have), else the whole item.
    static void drawPanel(const QStyle& style, const QStyleOptionViewItem& opt, QPainter* painter) {
        if (!(opt.state & QStyle::State_HasFocus) && TInterfaceTree::DrawsPlainPanels(style))
            style.drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
        else
            style.drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }

    mutable TCharGlyphs FGlyphs;
    using Key = std::tuple<const QStyle*, int, int, int, int>;  // style, font height, icon size, column
    mutable std::map<Key, QSize> FSizes;
};

}  // namespace

bool TInterfaceTree::DrawsPlainPanels(const QStyle& style) {
    const QStyle* base = &style;
    while (dynamic_cast<const TToolTipTimingStyle*>(base) || dynamic_cast<const TReadableIndicatorStyle*>(base))
        base = static_cast<const QProxyStyle*>(base)->baseStyle();
    return qstrcmp(base->metaObject()->className(), "QFusionStyle") == 0;
}

TInterfaceTree::TInterfaceTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("Tree"));
    setColumnCount(3);
    setHeaderLabels({tr("Interface"), tr("Download"), tr("Upload")});
    headerItem()->setTextAlignment(colDownload, Qt::AlignRight | Qt::AlignVCenter);
    headerItem()->setTextAlignment(colUpload, Qt::AlignRight | Qt::AlignVCenter);
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setItemDelegate(new TRowDelegate(this));
    setIconSize(QSize(16, 16));
    setFrameShape(QFrame::NoFrame);
    QHeaderView* h = header();
    h->setSectionsMovable(true);
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setSectionResizeMode(colInterface, QHeaderView::Stretch);  // takes what the others leave
    h->resizeSection(colDownload, 100);
    h->resizeSection(colUpload, 100);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != colInterface) return;
        const bool checked = item->checkState(colInterface) == Qt::Checked;
        const QVariant seen = item->data(colInterface, kSeenCheckRole);
        if (seen.isValid() && seen.toBool() == checked) return;
        item->setData(colInterface, kSeenCheckRole, checked);
        if (!FSilent) emit RowChecked(item, checked);
    });
}

QVariant TInterfaceRow::data(int column, int role) const {
    if (role == kCounterRole && (column == TInterfaceTree::colDownload || column == TInterfaceTree::colUpload)) {
        const std::optional<std::uint64_t>& counter = FCounters[column - TInterfaceTree::colDownload];
        return counter ? QVariant::fromValue<quint64>(*counter) : QVariant();
    }
    return QTreeWidgetItem::data(column, role);
}

void TInterfaceRow::setData(int column, int role, const QVariant& value) {
    if (role == kCounterRole && (column == TInterfaceTree::colDownload || column == TInterfaceTree::colUpload)) {
        FCounters[column - TInterfaceTree::colDownload] =
            value.isValid() ? std::optional<std::uint64_t>(value.toULongLong()) : std::nullopt;
        return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

TInterfaceNodeData TInterfaceTree::NodeData(const QTreeWidgetItem* item) {
    if (!item) return {};
    const quint64 node = item->data(colInterface, kNodeRole).toULongLong();
    const QVariant host = item->data(colInterface, kHostRole);
    return {static_cast<std::uint32_t>(node >> 32), item->data(colDownload, kCounterRole).toULongLong(),
            item->data(colUpload, kCounterRole).toULongLong(), static_cast<std::int32_t>(node & 0xFFFFFFFFu),
            host.isValid() ? host.toUInt() : 0u};
}

void TInterfaceTree::SetNodeData(QTreeWidgetItem* item, const TInterfaceNodeData& data) {
    // QTreeWidgetItem reports every write as a change of the cell, so only
    // new values are written.
    const auto set = [item](int column, int role, quint64 value) {
        const QVariant old = item->data(column, role);
        if (!old.isValid() || old.toULongLong() != value) item->setData(column, role, value);
    };
    set(colInterface, kNodeRole, (quint64{data.IntfIdx} << 32) | static_cast<std::uint32_t>(data.Index));
    set(colDownload, kCounterRole, data.Received);
    set(colUpload, kCounterRole, data.Sent);
    if (const QVariant host = item->data(colInterface, kHostRole);
        data.Host != 0 && (!host.isValid() || host.toUInt() != data.Host))
        item->setData(colInterface, kHostRole, data.Host);
}

QTreeWidgetItem* TInterfaceTree::FindRow(std::uint32_t host, std::uint32_t intfIdx) const {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = topLevelItem(i);
        const TInterfaceNodeData node = NodeData(top);
        if (node.Host == host && node.Index >= 0 && node.IntfIdx == intfIdx) return top;
        if (node.Host != host || node.Index >= 0) continue;
        for (int c = 0; c < top->childCount(); ++c)
            if (NodeData(top->child(c)).IntfIdx == intfIdx) return top->child(c);
    }
    return nullptr;
}

// The model would report each cell as a change of its own, and the view
// mark each for painting on its own, every second. A screen reader hears of
// each cell's change as before.
void TInterfaceTree::SetCounterTexts(QTreeWidgetItem* item, const QString& received, const QString& sent) {
    const bool newReceived = item->text(colDownload) != received, newSent = item->text(colUpload) != sent;
    if (!newReceived && !newSent) return;
    if (QAccessible::isActive()) {
        if (newReceived) item->setText(colDownload, received);
        if (newSent) item->setText(colUpload, sent);
        return;
    }
    QRect cells;
    {
        const QSignalBlocker quiet(model());
        if (newReceived) {
            item->setText(colDownload, received);
            cells |= visualRect(indexFromItem(item, colDownload));
        }
        if (newSent) {
            item->setText(colUpload, sent);
            cells |= visualRect(indexFromItem(item, colUpload));
        }
    }
    viewport()->update(cells);
}

void TInterfaceTree::SetCheckedSilently(QTreeWidgetItem* item, bool checked) {
    if (!item) return;
    const bool was = FSilent;
    FSilent = true;
    item->setCheckState(colInterface, checked ? Qt::Checked : Qt::Unchecked);
    FSilent = was;
}

// New counters repaint their cells alone, every second. Where each of
// those cells is plain (its row neither selected, current nor under the
// pointer, no alternating colours, a style whose panel for such a cell is
// empty) they are drawn here straight away: the view's own painting first
// asks the window system where the pointer is (a round trip to the X
// server), then draws every cell of each row.
void TInterfaceTree::paintEvent(QPaintEvent* event) {
    if (!paintPlainCounters(event->region())) QTreeWidget::paintEvent(event);
}

bool TInterfaceTree::paintPlainCounters(const QRegion& region) {
    if (!isEnabled() || alternatingRowColors() || state() != NoState || viewport()->underMouse() ||
        !DrawsPlainPanels(*style()))
        return false;
    const QHeaderView* h = header();
    const QRect bounds = region.boundingRect();
    const QModelIndex current = currentIndex();
    QRegion cells;
    std::vector<QModelIndex> shown;
    for (QModelIndex row = indexAt(QPoint(h->sectionViewportPosition(colDownload), bounds.top()));
         row.isValid() && visualRect(row).top() <= bounds.bottom(); row = indexBelow(row)) {
        for (const int column : {colDownload, colUpload}) {
            const QModelIndex cell = row.siblingAtColumn(column);
            const QRect rect = visualRect(cell);
            if (h->isSectionHidden(column) || !region.intersects(rect)) continue;
            const bool plain = !selectionModel()->isSelected(cell) && cell.row() != current.row() &&
                               (cell.flags() & Qt::ItemIsEnabled) && !cell.data(Qt::BackgroundRole).isValid();
            if (!plain) return false;
            cells += rect;
            shown.push_back(cell);
        }
    }
    if (shown.empty() || !region.subtracted(cells).isEmpty()) return false;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Selected);
    const int last = h->count() - 1 - h->hiddenSectionCount();
    for (const QModelIndex& cell : shown) {
        option.rect = visualRect(cell);
        const int visual = h->visualIndex(cell.column());
        option.viewItemPosition = visual == 0      ? QStyleOptionViewItem::Beginning
                                  : visual >= last ? QStyleOptionViewItem::End
                                                   : QStyleOptionViewItem::Middle;
        itemDelegateForIndex(cell)->paint(&painter, option, cell);
    }
    return true;
}

// Tooltips only for texts that their column cuts off.
bool TInterfaceTree::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            // A remote host's state (why it is not reached) where the row says it.
            if (const QString tip = index.data(Qt::ToolTipRole).toString(); !tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), PlainToolTip(tip), viewport(), visualRect(index));
                return true;
            }
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = visualRect(index);
            const int room = cell.width() - (index.column() == colInterface ? iconSize().width() + 8 : 8);
            if (fontMetrics().horizontalAdvance(text) > room) {
                QToolTip::showText(help->globalPos(), PlainToolTip(text), viewport(), cell);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

}  // namespace vx
