/*
 * Implements a bar widget that keeps a colour and a font for each state (normal, hot, selected,
 * disabled). It can act as a momentary, toggle or grouped button, can size its width to its
 * caption, and can move its window when dragged. Colours live in a theme buffer; SetStyleAware
 * switches between this buffer and colours taken from the application palette, saving the buffer
 * first with BackupThemeBuffer and bringing it back with RestoreThemeBuffer. Each state change
 * goes through SyncColor, which puts the state's starting colour into the widget palette. Bars
 * under one parent that share a positive group index deselect each other when one is selected.
 */
#include "controls/gradient_bar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QWindow>

#include "canvas/color_luma.h"
#include "canvas/painter_canvas.h"

namespace vx {
namespace {

// Alpha is dropped; only the three channels go into the program's colour.
TColor fromQColor(const QColor& c) { return rgbColor(c.red(), c.green(), c.blue()); }

// Each edge is a bit position in the set.
bool hasEdge(TBorderEdges set, TBorderEdge e) { return (set >> e) & 1u; }

}  // namespace

// The defaults are a dark gradient with white text, and the other state colours are derived from
// its ends.
TGradientBar::TGradientBar(QWidget* parent) : QWidget(parent) {
    FThemeBuffer[TThemeBuffer::BorderColor] = 0x211713;
    FThemeBuffer[TThemeBuffer::ColorFrom] = 0x63524B;
    FThemeBuffer[TThemeBuffer::ColorTo] = 0x443631;
    const TColor from = FThemeBuffer[TThemeBuffer::ColorFrom];
    const TColor to = FThemeBuffer[TThemeBuffer::ColorTo];
    FThemeBuffer[TThemeBuffer::DisabledColorFrom] = AdjustLuma(from, -200);
    FThemeBuffer[TThemeBuffer::DisabledColorTo] = AdjustLuma(from, -200);
    FThemeBuffer[TThemeBuffer::SelectedColorFrom] = AdjustLuma(from, -200);
    FThemeBuffer[TThemeBuffer::SelectedColorTo] = AdjustLuma(to, -200);
    FThemeBuffer[TThemeBuffer::HotColorFrom] = AdjustLuma(from, 200);
    FThemeBuffer[TThemeBuffer::HotColorTo] = AdjustLuma(to, 200);
    FThemeBuffer[TThemeBuffer::SelectionBarColor] = 0x277FFF;
    FThemeBuffer[TThemeBuffer::FontColor] = clWhite;
    FThemeBuffer[TThemeBuffer::DisabledFontColor] = 0x808080;
    FThemeBuffer[TThemeBuffer::SelectedFontColor] = clWhite;
    FThemeBuffer[TThemeBuffer::HotFontColor] = clWhite;
    FFont.color = clWhite;
    // The selected, hot and disabled fonts start as copies of the normal font; only the disabled
    // one gets its own grey colour.
    FSelectedFont = FHotFont = FFont;
    FDisabledFont = FFont;
    FDisabledFont.color = 0x808080;
    resize(200, 30);
    setFocusPolicy(Qt::NoFocus);
    // Qt skips clearing the background before each paint event.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Backed up before any style colours are applied, so that RestoreThemeBuffer brings back these
    // defaults.
    BackupThemeBuffer();
    if (FStyleAware) ApplyStyleColors();
    // From the start, the palette must follow the state colour, and the width must follow the
    // caption when auto width is on.
    SyncColor();
    AdjustWidth();
}

// --- colours -------------------------------------------------------------

void TGradientBar::SetColor(TThemeBuffer::Entry entry, TColor color) {
    // Any entry may be the current state's starting colour, so the palette is synced after each
    // change.
    FThemeBuffer[entry] = color;
    SyncColor();
    update();
}

void TGradientBar::SetColors(TColor from, TColor to) {
    // clNone leaves that end as it was.
    if (from != clNone) SetColor(TThemeBuffer::ColorFrom, from);
    if (to != clNone) SetColor(TThemeBuffer::ColorTo, to);
}

void TGradientBar::SetHotColors(TColor from, TColor to) {
    if (from != clNone) SetColor(TThemeBuffer::HotColorFrom, from);
    if (to != clNone) SetColor(TThemeBuffer::HotColorTo, to);
}

void TGradientBar::SetSelectedColors(TColor from, TColor to) {
    if (from != clNone) SetColor(TThemeBuffer::SelectedColorFrom, from);
    if (to != clNone) SetColor(TThemeBuffer::SelectedColorTo, to);
}

void TGradientBar::SetThemeBuffer(const TThemeBuffer& buffer, bool excludeSelectedColor) {
    for (int i = 0; i < TThemeBuffer::Count; ++i) {
        // Entries set to clNone are skipped, and the selection bar colour is never taken from a
        // buffer.
        if (buffer[i] == clNone || i == TThemeBuffer::SelectionBarColor) continue;
        // With excludeSelectedColor set, the bar keeps its own selected colours.
        if (excludeSelectedColor && (i == TThemeBuffer::SelectedColorFrom || i == TThemeBuffer::SelectedColorTo))
            continue;
        FThemeBuffer[i] = buffer[i];
    }
    SyncColor();
    update();
}

void TGradientBar::BackupThemeBuffer() {
    // Font colours are copied into the buffer first, so the backup also holds the fonts' current
    // colours.
    FThemeBuffer[TThemeBuffer::FontColor] = FFont.color;
    FThemeBuffer[TThemeBuffer::DisabledFontColor] = FDisabledFont.color;
    FThemeBuffer[TThemeBuffer::SelectedFontColor] = FSelectedFont.color;
    FThemeBuffer[TThemeBuffer::HotFontColor] = FHotFont.color;
    FBakThemeBuffer = FThemeBuffer;
}

// Does the reverse of BackupThemeBuffer; it neither syncs the palette nor repaints, which is left
// to its callers.
void TGradientBar::RestoreThemeBuffer() {
    FFont.color = FBakThemeBuffer[TThemeBuffer::FontColor];
    FDisabledFont.color = FBakThemeBuffer[TThemeBuffer::DisabledFontColor];
    FSelectedFont.color = FBakThemeBuffer[TThemeBuffer::SelectedFontColor];
    FHotFont.color = FBakThemeBuffer[TThemeBuffer::HotFontColor];
    FThemeBuffer = FBakThemeBuffer;
}

// The application's own palette counts as the system style; a palette set
// on top of it (a theme) supplies the bar's colours instead.
void TGradientBar::ApplyStyleColors() {
    const QPalette app = QApplication::palette();
    // With no application object, or with the style's standard palette, the saved colours come
    // back instead.
    if (!qApp || app == QApplication::style()->standardPalette()) {
        RestoreThemeBuffer();
        return;
    }
    const TColor panel = fromQColor(app.color(QPalette::Window));
    const TColor window = fromQColor(app.color(QPalette::Base));
    FThemeBuffer[TThemeBuffer::BorderColor] = fromQColor(app.color(QPalette::Dark));
    // Both ends get the same colour: a flat bar in the palette's window colour.
    FThemeBuffer[TThemeBuffer::ColorFrom] = FThemeBuffer[TThemeBuffer::ColorTo] = panel;
    // As a button, the bar takes button colours: Mid when pressed, a lightened Button when hot,
    // and button text for every enabled state.
    if (FButtonMode) {
        const TColor pressed = fromQColor(app.color(QPalette::Mid));
        const TColor hot = AdjustLuma(fromQColor(app.color(QPalette::Button)), 100);
        FThemeBuffer[TThemeBuffer::DisabledColorFrom] = FThemeBuffer[TThemeBuffer::DisabledColorTo] = panel;
        FThemeBuffer[TThemeBuffer::SelectedColorFrom] = FThemeBuffer[TThemeBuffer::SelectedColorTo] = pressed;
        FThemeBuffer[TThemeBuffer::HotColorFrom] = FThemeBuffer[TThemeBuffer::HotColorTo] = hot;
        FThemeBuffer[TThemeBuffer::FontColor] = fromQColor(app.color(QPalette::ButtonText));
        FThemeBuffer[TThemeBuffer::DisabledFontColor] = fromQColor(app.color(QPalette::Disabled, QPalette::ButtonText));
        FThemeBuffer[TThemeBuffer::SelectedFontColor] = fromQColor(app.color(QPalette::ButtonText));
        FThemeBuffer[TThemeBuffer::HotFontColor] = fromQColor(app.color(QPalette::ButtonText));
    } else {
        // Otherwise the disabled state takes the disabled window colour, the selected and hot
        // states take the base colour, and those two use the palette's text colour.
        const TColor disabledPanel = fromQColor(app.color(QPalette::Disabled, QPalette::Window));
        FThemeBuffer[TThemeBuffer::DisabledColorFrom] = FThemeBuffer[TThemeBuffer::DisabledColorTo] = disabledPanel;
        FThemeBuffer[TThemeBuffer::SelectedColorFrom] = FThemeBuffer[TThemeBuffer::SelectedColorTo] = window;
        FThemeBuffer[TThemeBuffer::HotColorFrom] = FThemeBuffer[TThemeBuffer::HotColorTo] = window;
        FThemeBuffer[TThemeBuffer::FontColor] = fromQColor(app.color(QPalette::WindowText));
        FThemeBuffer[TThemeBuffer::DisabledFontColor] = fromQColor(app.color(QPalette::Disabled, QPalette::WindowText));
        FThemeBuffer[TThemeBuffer::SelectedFontColor] = fromQColor(app.color(QPalette::Text));
        FThemeBuffer[TThemeBuffer::HotFontColor] = fromQColor(app.color(QPalette::Text));
    }
    // The fonts take the new colours, so the fonts and any later backup agree with the buffer.
    FFont.color = FThemeBuffer[TThemeBuffer::FontColor];
    FDisabledFont.color = FThemeBuffer[TThemeBuffer::DisabledFontColor];
    FSelectedFont.color = FThemeBuffer[TThemeBuffer::SelectedFontColor];
    FHotFont.color = FThemeBuffer[TThemeBuffer::HotFontColor];
}

void TGradientBar::SetStyleAware(bool on) {
    // When the setting is unchanged, there is nothing to save or restore.
    if (on == FStyleAware) return;
    FStyleAware = on;
    if (on) {
        // Saved before the palette colours overwrite the buffer, so turning the setting off
        // restores the bar's own colours.
        BackupThemeBuffer();
        ApplyStyleColors();
    } else {
        RestoreThemeBuffer();
    }
    SyncColor();
    update();
}

// Child widgets that take their parent's colour match the start of the gradient.
void TGradientBar::SyncColor() {
    // Disabled wins over selected and selected over normal; the hot state does not change this
    // colour.
    if (!isEnabled())
        FStateColor = FThemeBuffer[TThemeBuffer::DisabledColorFrom];
    else if (FSelected)
        FStateColor = FThemeBuffer[TThemeBuffer::SelectedColorFrom];
    else
        FStateColor = FThemeBuffer[TThemeBuffer::ColorFrom];
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(FStateColor));
    setPalette(pal);
}

// --- fonts, caption, appearance ------------------------------------------

void TGradientBar::SetCaption(const QString& caption) {
    // AdjustWidth measures the new caption.
    FCaption = caption;
    update();
    AdjustWidth();
}

void TGradientBar::SetFont(const TFontAttr& font) {
    FFont = font;
    // The buffer's font colour follows the font, so a backup taken later keeps it.
    FThemeBuffer[TThemeBuffer::FontColor] = font.color;
    AdjustWidth();
    update();
}

void TGradientBar::SetSelectedFont(const TFontAttr& font) {
    FThemeBuffer[TThemeBuffer::SelectedFontColor] = font.color;
    FSelectedFont = font;
    AdjustWidth();
    update();
}

void TGradientBar::SetDisabledFont(const TFontAttr& font) {
    FThemeBuffer[TThemeBuffer::DisabledFontColor] = font.color;
    FDisabledFont = font;
    AdjustWidth();
    update();
}

void TGradientBar::SetHotFont(const TFontAttr& font) {
    FThemeBuffer[TThemeBuffer::HotFontColor] = font.color;
    FHotFont = font;
    AdjustWidth();
    update();
}

void TGradientBar::updateMargins() {
    // A bordered edge reserves one pixel of margin so that contentsRect() excludes it; with no
    // border, every margin is 0.
    const int b = FBorder ? 1 : 0;
    setContentsMargins(hasEdge(FBorderEdges, beLeft) ? b : 0, hasEdge(FBorderEdges, beTop) ? b : 0,
                       hasEdge(FBorderEdges, beRight) ? b : 0, hasEdge(FBorderEdges, beBottom) ? b : 0);
}

void TGradientBar::SetBorder(bool on) {
    FBorder = on;
    updateMargins();
    AdjustWidth();
    update();
}

void TGradientBar::SetBorderEdges(TBorderEdges edges) {
    if (edges == FBorderEdges) return;
    FBorderEdges = edges;
    updateMargins();
    AdjustWidth();
    update();
}

void TGradientBar::SetDirection(TGradientDirection d) { FDirection = d, update(); }
// Kept between 1 and 65535: 0 gives 1 and 100000 gives 65535.
void TGradientBar::SetColorCount(int count) { FColorCount = count <= 0 ? 1 : std::min(count, 65535), update(); }
void TGradientBar::SetLuminosityScale(int value) {
    // Held to -1000..999; a value equal to the current one after clamping causes no repaint.
    value = std::clamp(value, -1000, 999);
    if (value == FLum) return;
    FLum = value;
    update();
}
void TGradientBar::SetAlignment(TTextAlignment a) { FAlignment = a, update(); }
void TGradientBar::SetLeftIndent(int v) { FLeftIndent = v, AdjustWidth(), update(); }
void TGradientBar::SetRightIndent(int v) { FRightIndent = v, AdjustWidth(), update(); }
void TGradientBar::SetTopIndent(int v) { FTopIndent = v, update(); }
void TGradientBar::SetVertTextOffset(int v) { FVertTextOffset = v, update(); }
void TGradientBar::SetWordWrapMode(TWordWrapMode m) { FWordWrap = m, update(); }
void TGradientBar::SetSelectionBar(bool on) { FSelectionBar = on, update(); }
void TGradientBar::SetSelectionBarPosition(TSelectionBarPosition p) { FSelectionBarPos = p, update(); }
void TGradientBar::SetSelectionBarWidth(int w) { FSelectionBarWidth = w, update(); }
void TGradientBar::SetDrawFocusRect(bool on) { FDrawFocusRect = on, update(); }

void TGradientBar::SetImages(const std::vector<TPixmap>* images) {
    // Only the pointer is kept, so the list must outlive its use by the bar; passing the same
    // pointer again changes nothing.
    if (images == FImages) return;
    FImages = images;
    AdjustWidth();
    update();
}
void TGradientBar::SetImageIndex(int index) { FImageIndex = index, AdjustWidth(), update(); }
void TGradientBar::SetImageAlign(TImageAlign a) { FImageAlign = a, AdjustWidth(), update(); }
void TGradientBar::SetUseApplicationIconSize(int size) { FIconSize = size, AdjustWidth(), update(); }
void TGradientBar::SetUseApplicationIcon(bool on) {
    // The application icon and window icon options exclude each other: turning one on turns the
    // other off.
    FUseApplicationIcon = on;
    if (on) FUseWindowIcon = false;
    AdjustWidth();
    update();
}
void TGradientBar::SetUseWindowIcon(bool on) {
    FUseWindowIcon = on;
    if (on) FUseApplicationIcon = false;
    AdjustWidth();
    update();
}

void TGradientBar::SetTabStop(bool on) {
    FTabStop = on;
    // The bar takes keyboard focus only while it is a tab stop; otherwise focusInEvent passes
    // focus on.
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void TGradientBar::SetAutoWidth(bool on) {
    // Turning auto width on resizes the bar at once; turning it off keeps the current width.
    if (on == FAutoWidth) return;
    FAutoWidth = on;
    AdjustWidth();
}

void TGradientBar::DisableControls() {
    // Acts on direct children only; deeper widgets follow their parent's enabled state in Qt.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(false);
}

void TGradientBar::EnableControls() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(true);
}

// --- width ---------------------------------------------------------------

TSize TGradientBar::measureCaption(const TFontAttr& font, unsigned flags, int width) {
    // A 1 by 1 image gives a canvas to measure on without drawing anywhere visible.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TPainterCanvas canvas(&scratch);
    canvas.setFont(font);
    TRect r{0, 0, width, 0};
    // CalcRect only measures; `width` is the wrap width, so the result depends on the word-wrap
    // flags.
    canvas.drawText(FCaption.toStdString(), r, flags | dt::CalcRect);
    return {r.width(), r.height()};
}

void TGradientBar::AdjustWidth() {
    if (!FAutoWidth) return;
    // Measured with the font of the current state and wrapped to the contents width.
    const TSize text = measureCaption(stateFont(state(), FThemeBuffer), textFlags(), contentsRect().width());
    const int clientLeft = contentsRect().left();
    // Adds the caption, both indents, the left margin and 5 pixels of padding: a 60-pixel caption
    // with indents of 4 and 4 and a 1-pixel border gives 74.
    int w = text.cx + FLeftIndent + clientLeft + FRightIndent + 5;
    // An icon above the caption widens the bar only if it is wider than the text; an icon beside
    // it adds its width plus 5 pixels, so 74 becomes 95 with a 16-pixel icon.
    if (hasImageSource()) {
        if (FImageAlign == iaTop)
            w = std::max(w, IconWidth() + FLeftIndent + clientLeft + FRightIndent);
        else
            w += IconWidth() + 5;
    }
    // A right-to-left layout mirrors right alignment; a right-aligned bar keeps its right edge, so
    // x 100, width 200 and a new width of 95 give a left of 205.
    const bool rightAligned = (FAlignment == taRightJustify) != (layoutDirection() == Qt::RightToLeft);
    const int left = rightAligned ? x() + (width() - w) : x();
    setGeometry(left, y(), w, height());
}

void TGradientBar::ResetWidth() {
    // Measures the unwrapped caption in the normal font, with no margin or padding added.
    const TSize text = measureCaption(FFont, textFlags(), 0x7FFF);
    int w = text.cx + FLeftIndent + FRightIndent;
    if (hasImageSource()) {
        if (FImageAlign == iaTop)
            w = std::max(w, IconWidth() + FLeftIndent + FRightIndent);
        else
            w += IconWidth();
    }
    resize(w, height());
}

// --- behaviour -----------------------------------------------------------

bool TGradientBar::HasGroupSiblings() const {
    // A group index of 0 or less means no group; siblings are bars directly under the same parent.
    if (!parentWidget() || FGroupIndex <= 0) return false;
    for (auto* sibling : parentWidget()->findChildren<TGradientBar*>(Qt::FindDirectChildrenOnly))
        if (sibling != this && sibling->FGroupIndex == FGroupIndex) return true;
    return false;
}

void TGradientBar::SetSelected(bool selected) {
    if (!FButtonMode) {
        FSelected = selected;
    } else {
        const bool grouped = HasGroupSiblings();
        // A selected button whose group has no other member deselects on any call, so pressing it
        // toggles it.
        if (FSelected && FGroupIndex > 0 && !grouped)
            FSelected = false;  // a lone group button toggles
        else
            FSelected = selected;
    }
    SyncColor();
    update();
    // Selecting a grouped bar deselects the others by setting their flag directly, so their own
    // toggle rules do not run.
    if (FButtonMode && FGroupIndex > 0 && FSelected && HasGroupSiblings()) {
        for (auto* sibling : parentWidget()->findChildren<TGradientBar*>(Qt::FindDirectChildrenOnly)) {
            if (sibling == this || sibling->FGroupIndex != FGroupIndex) continue;
            sibling->FSelected = false;
            sibling->SyncColor();
            sibling->update();
        }
    }
}

void TGradientBar::SetAction(QAction* action) {
    FAction = action;
    if (!action) return;
    // The action may carry an image index and a group index as dynamic properties; a missing
    // property leaves its value unchanged.
    if (const QVariant image = action->property("ImageIndex"); image.isValid()) SetImageIndex(image.toInt());
    if (const QVariant group = action->property("GroupIndex"); group.isValid()) FGroupIndex = group.toInt();
    // A checkable action's state becomes the bar's selection.
    if (action->isCheckable()) FSelected = action->isChecked(), SyncColor();
    // Keeps the bar selected exactly while the action is checked, and repaints only when this
    // changes.
    connect(action, &QAction::toggled, this, [this](bool on) {
        if (FSelected != on) {
            FSelected = on;
            SyncColor();
            update();
        }
    });
    // A click on the bar triggers the action, which toggles a checkable action and so comes back
    // through the handler above.
    connect(this, &TGradientBar::clicked, action, &QAction::trigger);
}

void TGradientBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Takes focus only if the bar is a tab stop.
        if (FTabStop && focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
        if (FButtonMode) SetSelected(true);
        // Dragging the window is armed here and started by the next mouse move.
        if (FMoveForm) FMoving = true;
        FPressed = true;
    }
    QWidget::mousePressEvent(event);
}

void TGradientBar::mouseMoveEvent(QMouseEvent* event) {
    // The first move after a press hands the window to the system move; the press is dropped, so
    // the release is not a click.
    if (FMoving && window()) {
        FMoving = false;
        FPressed = false;
        if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
    }
    QWidget::mouseMoveEvent(event);
}

void TGradientBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        FMoving = false;
        // A button with group index 0 is momentary: it is selected on press and deselected on
        // release.
        if (FButtonMode && FGroupIndex == 0) SetSelected(false);  // a momentary button
        // A click needs the press to have been on this bar and the release to fall inside it.
        const bool click = FPressed && rect().contains(event->position().toPoint());
        FPressed = false;
        if (click) emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

void TGradientBar::enterEvent(QEnterEvent* event) {
    // The hot state follows the pointer in and out, with a repaint each time.
    FHot = true;
    update();
    QWidget::enterEvent(event);
}

void TGradientBar::leaveEvent(QEvent* event) {
    FHot = false;
    update();
    QWidget::leaveEvent(event);
}

void TGradientBar::keyPressEvent(QKeyEvent* event) {
    // Return or Enter without modifiers acts as a click; other keys go to QWidget.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TGradientBar::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // A bar that is not a tab stop passes focus on to the next widget.
    if (!FTabStop) {
        focusNextChild();
        return;
    }
    update();
}

void TGradientBar::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TGradientBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
        case QEvent::EnabledChange:
            // Disabling clears the selection, and the palette then takes the disabled or normal
            // colour.
            if (!isEnabled()) FSelected = false;
            SyncColor();
            update();
            break;
        case QEvent::ApplicationPaletteChange:
        case QEvent::StyleChange:
            // Palette and style changes re-read the colours only while the bar is style aware.
            if (FStyleAware) {
                ApplyStyleColors();
                SyncColor();
                update();
            }
            break;
        default: break;
    }
}

}  // namespace vx
