// The main window's watcher panels: opened, updated, retimed and closed in
// step with the marks of the interfaces.
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/main_window.h"
#include "watcher/display_helpers.h"

namespace vx {

namespace {

// Compares two names ignoring the case of ASCII letters only: A to Z become a to z by adding 32,
// and every other byte must match exactly. The four-iterator std::equal gives false when the
// lengths differ, so "ETH0" matches "eth0" but not "eth01".
bool sameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
    });
}

}  // namespace

// The stored "Period" value, turned into a TPeriod by PeriodFromStored.
TPeriod Twnd_vx_Main::period() const {
    return PeriodFromStored(LayoutManager().GetValueByName(QStringLiteral("Period")).toLongLong());
}

// A local panel already showing an interface of the same name, ignoring case, is reused and given
// the new adapter and picture, so adding twice never opens a second panel. Remote panels are left
// out of the search.
void Twnd_vx_Main::AddWatcher(const TAdapter& adapter) {
    Tfrm_vx_Watcher* found = nullptr;
    for (Tfrm_vx_Watcher* w : FWatchers)
        if (!FRemoteWatchers.count(w) && sameName(w->Adapter().Name, adapter.Name)) {
            found = w;
            break;
        }
    if (found) {
        found->SetAdapter(adapter);
        found->SetImageIndex(adapter.ImageIndex);
    }
    // The mark is set by interface index, and only if FNCC still lists that interface.
    const int i = FNCC->FindAdapter(static_cast<std::int64_t>(adapter.IntfIdx));
    if (i >= 0) FNCC->SetAdapterMark(static_cast<std::uint16_t>(i), true);
    // A new panel is named "Watcher_" plus the interface index, for example Watcher_3.
    if (!found) openWatcher(TTrafficMeter::kThisMachine, adapter, QStringLiteral("Watcher_%1").arg(adapter.IntfIdx));
    SetMark(adapter, true);
}

Tfrm_vx_Watcher* Twnd_vx_Main::openWatcher(TTrafficMeter::THost host, const TAdapter& adapter,
                                           const QString& objectName) {
    auto* w = new Tfrm_vx_Watcher(FWatcherArea, FMeter, host);
    FWatchers.push_back(w);
    w->Initialize();
    w->setFixedHeight(Tfrm_vx_Watcher::kOpenHeight);
    w->setObjectName(objectName);
    // Inserted at index 0, so the newest panel is on top. updateTabOrder follows this layout
    // order, not FWatchers.
    static_cast<QVBoxLayout*>(FWatcherArea->layout())->insertWidget(0, w);  // the newest on top
    w->SetImageIndex(adapter.ImageIndex);
    w->SetAdapter(adapter);
    // The graph's menu adds what concerns its own interface.
    QString shownName = ShownName(adapter.Name);
    shownName.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a name's & is no access key
    // The action belongs to the panel and goes when the panel is deleted.
    auto* usage = new QAction(tr("Usa&ge of %1...").arg(shownName), w);
    // The name is read when the action fires, so a later SetAdapter from AddWatcher is followed.
    connect(usage, &QAction::triggered, this, [this, w] { ShowUsage(QString::fromStdString(w->Adapter().Name)); });
    // Stays disabled when createUsage made no recorder.
    usage->setEnabled(FUsage != nullptr);
    auto* separator = new QAction(w);
    separator->setSeparator(true);
    // The panel's menu is this usage item and a separator, then all actions of the shared
    // PopupMenu1.
    w->SetMenus(PopupMenu1, QList<QAction*>{usage, separator} + PopupMenu1->actions());
    w->ApplyColors();
    w->SetUnits(static_cast<int>(LayoutManager().GetValueByName(QStringLiteral("Units")).toLongLong()));
    w->StartSampling(period());
    w->show();
    updateNoWatcherHint();
    updateTabOrder();
    return w;
}

void Twnd_vx_Main::closeWatcher(Tfrm_vx_Watcher* w) {
    // w must be one of FWatchers. It is dropped from both the list and the remote set before it is
    // deleted.
    FWatchers.erase(std::find(FWatchers.begin(), FWatchers.end(), w));
    FRemoteWatchers.erase(w);
    delete w;
    updateNoWatcherHint();
    updateTabOrder();
}

// The interface is unmarked in FNCC even when no local panel shows it. SetMark is called only when
// a panel was actually closed, with an adapter that carries just the index.
void Twnd_vx_Main::RemoveWatcher(std::uint32_t intfIdx) {
    const auto it = std::find_if(FWatchers.begin(), FWatchers.end(), [this, intfIdx](Tfrm_vx_Watcher* w) {
        return !FRemoteWatchers.count(w) && w->Adapter().IntfIdx == intfIdx;
    });
    const int i = FNCC->FindAdapter(static_cast<std::int64_t>(intfIdx));
    if (i >= 0) FNCC->SetAdapterMark(static_cast<std::uint16_t>(i), false);
    if (it == FWatchers.end()) return;
    closeWatcher(*it);
    TAdapter gone;
    gone.IntfIdx = intfIdx;
    SetMark(gone, false);
}

// Tab goes through the list, then each watcher from the top down (the
// newest is on top, so creation order would run bottom up).
void Twnd_vx_Main::updateTabOrder() {
    // The chain starts at the list, so Tab leaves it for the top panel.
    QWidget* previous = Tree;
    auto* stack = static_cast<QVBoxLayout*>(FWatcherArea->layout());
    for (int i = 0; i < stack->count(); ++i) {
        auto* w = qobject_cast<Tfrm_vx_Watcher*>(stack->itemAt(i)->widget());
        // Layout items that are not panels are skipped.
        if (!w) continue;
        for (QWidget* next : w->FocusChain()) {
            setTabOrder(previous, next);
            previous = next;
        }
    }
}

void Twnd_vx_Main::UpdateWatcherImages() {
    for (Tfrm_vx_Watcher* w : FWatchers) {
        // Remote panels keep their picture. Local ones take FNCC's picture by name, or 0 when FNCC
        // no longer lists the interface.
        if (FRemoteWatchers.count(w)) continue;
        const int i = FNCC->FindAdapter(w->Adapter().Name);
        w->SetImageIndex(i >= 0 ? FNCC->AdapterImageIndex(static_cast<std::uint16_t>(i)) : 0);
    }
}

// The chosen item's data becomes the stored period. The tray timer is restarted only if it runs,
// so an off readout stays off. Every panel and the remote poller then take the new period.
void Twnd_vx_Main::cmPeriod(QAction* item) {
    LayoutManager().SetValueByName(QStringLiteral("Period"), item->data());
    if (FTrayReadoutTimer.isActive()) FTrayReadoutTimer.StartOnBeat(PeriodMs(period()));
    for (Tfrm_vx_Watcher* w : FWatchers) w->StartSampling(period());
    if (FRemotePoller) FRemotePoller->SetPeriod(std::chrono::milliseconds(PeriodMs(period())));
}

}  // namespace vx
