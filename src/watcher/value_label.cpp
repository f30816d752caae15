/*
 * Gives each TValueLabel a fixed width and its own assistive-technology view, and paints its text
 * with pre-shaped glyphs. The constructor installs an accessibility factory once, which presents
 * the label as static text whose value is its text. paintEvent fills the background, then draws
 * the centred text from FGlyphs, falling back to QLabel's own painting when it cannot.
 */
#include "watcher/value_label.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <QFontMetricsF>
#include <QPainter>

namespace vx {

namespace {

// Exposes the label's text read-only: the selection, cursor and scrolling calls do nothing and
// report an empty selection.
class TValueLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TValueLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return figure();
        // The figure stands in for the name only while no accessible name has been set.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return figure();
        return QAccessibleWidget::text(kind);
    }
    // The figure as text; nothing of it can be selected or edited.
    QString text(int start, int end) const override { return figure().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(figure().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One attribute run covering the whole text, with no attributes.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QString figure() const { return static_cast<const QLabel*>(widget())->text(); }
};

// Gives no interface for any other class name or a non-widget.
QAccessibleInterface* valueLabelAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("vx::TValueLabel") || !object || !object->isWidgetType()) return nullptr;
    return new TValueLabelAccessible(static_cast<QLabel*>(object));
}

}  // namespace

TValueLabel::TValueLabel(QWidget* parent) : QLabel(parent) {
    // The function-local static runs the lambda once, so the factory is installed once however
    // many labels are made.
    static const bool accessible = [] {
        QAccessible::installFactory(valueLabelAccessible);
        return true;
    }();
    (void)accessible;
    setTextFormat(Qt::PlainText);
    // Qt does not erase before painting; both paint paths fill the background themselves unless
    // autoFillBackground is set.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TValueLabel::sizeHint() const {
    // The width of a wide sample value plus 6 pixels; the height is minimumHeight.
    return {fontMetrics().horizontalAdvance(QStringLiteral("88888.88 Gbps")) + 6, minimumHeight()};
}

void TValueLabel::paintEvent(QPaintEvent* event) {
    if (alignment() != Qt::AlignCenter || textFormat() == Qt::RichText || !FGlyphs.Layout(text(), font())) {
        if (!autoFillBackground()) QPainter(this).fillRect(rect(), palette().brush(backgroundRole()));
        QLabel::paintEvent(event);
        return;
    }
    // Centred as the label centres its one line: the line's box in the
    // middle of the contents, the baseline at the font's ascent within it.
    const QRectF box = contentsRect();
    const QFontMetricsF fm(font());
    QPainter painter(this);
    if (!autoFillBackground()) painter.fillRect(rect(), palette().brush(backgroundRole()));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // With a box 100 wide and glyphs 40 wide, x is the box's left plus 30.
    FGlyphs.Draw(painter, {box.left() + (box.width() - FGlyphs.Width()) / 2,
                           box.top() + (box.height() - fm.height()) / 2 + fm.ascent()});
}

}  // namespace vx
