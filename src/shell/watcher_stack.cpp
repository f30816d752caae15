/*
 * Builds the scrolling area of watcher panels and keeps two parallel vectors, the panels and their
 * hosts, in step through Open and Close. Each opening or closing refreshes the hint, which shows
 * only while no panel is open, and the Tab chain. One event filter serves the area, its viewport
 * and the list: it places the hint, follows the list's showing and hiding, and turns a left drag
 * into a system window move.
 */
#include "shell/watcher_stack.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "shell/watched_set.h"
#include "watcher/display_helpers.h"
#include "watcher/watcher_panel.h"

namespace vx {

const char* const TWatcherStack::kNoWatcherHint = QT_TRANSLATE_NOOP(
    "vx::TWatcherStack", "No interface is being watched. Press Ctrl+I to show the interfaces, then check one to watch it.");
const char* const TWatcherStack::kNoWatcherHintListShown =
    QT_TRANSLATE_NOOP("vx::TWatcherStack", "No interface is being watched. Check one in the list to watch it.");

TWatcherStack::TWatcherStack(QWidget* parent, std::shared_ptr<TTrafficMeter> meter)
    : QObject(parent), FMeter(std::move(meter)) {
    FScrollBox = new QScrollArea(parent);
    FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setWidgetResizable(true);
    // No focus stop of its own: an invisible one between the list and the
    // watchers. Focused watcher controls are scrolled into view.
    FScrollBox->setFocusPolicy(Qt::NoFocus);
    // The area's layout holds the panels and a trailing stretch. The hint label is a child of the
    // area outside that layout, placed by hand on each resize.
    FArea = new QWidget(FScrollBox);
    auto* stack = new QVBoxLayout(FArea);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addStretch(1);  // watchers stack at the top
    FScrollBox->setWidget(FArea);
    FArea->installEventFilter(this);
    FHint = new QLabel(tr(kNoWatcherHint), FArea);
    FHint->setObjectName(QStringLiteral("NoWatcherHint"));
    FHint->setAlignment(Qt::AlignCenter);
    FHint->setWordWrap(true);
    FHint->setAttribute(Qt::WA_TransparentForMouseEvents);  // the area still moves the window
    FScrollBox->viewport()->installEventFilter(this);
}

Tfrm_vx_Watcher* TWatcherStack::Find(TTrafficMeter::THost host, const std::string& name) const {
    // FHosts[i] is the host of FWatchers[i]. A panel matches only when both its host and its
    // case-folded name agree.
    for (std::size_t i = 0; i < FWatchers.size(); ++i)
        if (FHosts[i] == host && SameInterfaceName(FWatchers[i]->Adapter().Name, name)) return FWatchers[i];
    return nullptr;
}

TTrafficMeter::THost TWatcherStack::HostOf(const Tfrm_vx_Watcher* w) const {
    const auto it = std::find(FWatchers.begin(), FWatchers.end(), w);
    return it == FWatchers.end() ? TTrafficMeter::kThisMachine : FHosts[static_cast<std::size_t>(it - FWatchers.begin())];
}

Tfrm_vx_Watcher* TWatcherStack::Open(TTrafficMeter::THost host, const TAdapter& adapter, const TAdapter& shown,
                                     const QString& objectName, const TOwnItems& ownItems, bool windowMenu) {
    auto* w = new Tfrm_vx_Watcher(FArea, FMeter, host);
    FWatchers.push_back(w);
    FHosts.push_back(host);
    w->Initialize();
    w->setFixedHeight(Tfrm_vx_Watcher::kOpenHeight);
    w->setObjectName(objectName);
    // Index 0 places the panel above the existing ones and above the stretch, which stays last and
    // holds the panels at the top.
    static_cast<QVBoxLayout*>(FArea->layout())->insertWidget(0, w);  // the newest on top
    w->SetImageIndex(adapter.ImageIndex);
    w->SetAdapter(shown);
    // The graph's menu adds what concerns its own interface.
    QList<QAction*> own = ownItems ? ownItems(w) : QList<QAction*>{};
    // With no items from the caller, the menu gets one Usage item. It is greyed while no usage
    // callback is set, and the callback is checked again when the item is triggered because it may
    // be replaced or cleared later.
    if (own.isEmpty()) {
        QString shownName = ShownName(shown.Name);
        shownName.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a name's & is no access key
        auto* usage = new QAction(tr("Usa&ge of %1...").arg(shownName), w);
        connect(usage, &QAction::triggered, this, [this, w] {
            if (FUsageOf) FUsageOf(QString::fromStdString(w->Adapter().Name));
        });
        usage->setEnabled(static_cast<bool>(FUsageOf));
        own.append(usage);
    }
    // This reads FCaptionMenu, so SetMenu must come before opening a panel with windowMenu true.
    // The caption menu's actions are taken as they stand at this moment.
    if (windowMenu) {
        auto* separator = new QAction(w);
        separator->setSeparator(true);
        own += QList<QAction*>{separator} + FCaptionMenu->actions();
    }
    w->SetMenus(FCaptionMenu, own);
    w->ApplyColors();
    w->SetUnits(FUnits);
    w->StartSampling(FPeriod);
    w->show();
    updateHint();
    updateTabOrder();
    return w;
}

void TWatcherStack::Close(Tfrm_vx_Watcher* w) {
    const auto it = std::find(FWatchers.begin(), FWatchers.end(), w);
    if (it == FWatchers.end()) return;
    // The index is taken from `it` before FWatchers is erased, since erasing first would
    // invalidate the iterator and leave FHosts out of step.
    FHosts.erase(FHosts.begin() + (it - FWatchers.begin()));
    FWatchers.erase(it);
    // Deleting the widget also takes it out of the area's layout.
    delete w;
    updateHint();
    updateTabOrder();
}

void TWatcherStack::CloseHostsFrom(TTrafficMeter::THost first) {
    // Iterates over a copy because Close erases from FWatchers.
    for (Tfrm_vx_Watcher* w : std::vector(FWatchers))
        if (HostOf(w) >= first) Close(w);
}

void TWatcherStack::SetPeriod(TPeriod period) {
    FPeriod = period;
    for (Tfrm_vx_Watcher* w : FWatchers) w->StartSampling(period);
}

void TWatcherStack::SetList(QWidget* list) {
    FList = list;
    // The list's show and hide events switch the hint between its two wordings.
    list->installEventFilter(this);
    updateHint();
}

void TWatcherStack::updateHint() {
    const QString text = tr(FList && !FList->isHidden() ? kNoWatcherHintListShown : kNoWatcherHint);
    if (FHint->text() != text) FHint->setText(text);
    FHint->setVisible(FWatchers.empty());
}

// Tab goes through the list, then each watcher from the top down (the
// newest is on top, so creation order would run bottom up).
void TWatcherStack::updateTabOrder() {
    // Starting from the list makes it the stop before the first panel. With no list set, the chain
    // starts at the top panel's first control.
    QWidget* previous = FList;
    auto* stack = static_cast<QVBoxLayout*>(FArea->layout());
    for (int i = 0; i < stack->count(); ++i) {
        auto* w = qobject_cast<Tfrm_vx_Watcher*>(stack->itemAt(i)->widget());
        if (!w) continue;
        for (QWidget* next : w->FocusChain()) {
            if (previous) QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }
}

bool TWatcherStack::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FList) {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) updateHint();
        return QObject::eventFilter(watched, event);
    }
    // The hint fills the area less 24 pixels on each side, so its wrapped text keeps a margin.
    if (watched == FArea && event->type() == QEvent::Resize)
        FHint->setGeometry(FArea->rect().adjusted(24, 0, -24, 0));
    // Dragging the area moves the window. The move starts only once the
    // mouse has gone past the drag distance: a window manager takes the
    // pointer for the move, and clicks and double clicks (the session
    // totals, the graph) would never reach their controls.
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    switch (mouse ? event->type() : QEvent::None) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A double click records a start as well, so a drag begun on the second press still moves
        // the window.
        if (mouse->button() == Qt::LeftButton) FDragFrom = mouse->globalPosition().toPoint();
        break;
    case QEvent::MouseMove:
        if (FDragFrom && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->globalPosition().toPoint() - *FDragFrom).manhattanLength() >= QApplication::startDragDistance()) {
            FDragFrom.reset();
            if (QWindow* handle = FScrollBox->window()->windowHandle()) handle->startSystemMove();
            // Clearing the start makes the move happen once per drag, and returning true keeps
            // this move event from the control under the pointer.
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        FDragFrom.reset();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vx
