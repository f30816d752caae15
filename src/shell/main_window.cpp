/*
 * The main window joins this machine's network snapshot and the traffic meter to the interface
 * list, the watcher panels, the tray, the remote hosts, the applications and the usage parts. The
 * constructor builds these parts in order, reads the snapshot once and connects the commands. The
 * layout manager's restore then calls FormAfterRestore, which applies the stored settings and
 * builds the first list. RefreshData is the common path: it reads the snapshot again if it is
 * stale, marks the watched interfaces, and rebuilds the list, the Monitor menu and the tray.
 * FWatched holds the watched interfaces per host; openWatchedPanels brings panels, list checks and
 * menu checks in line with it, and a beat timer drives polling and counters.
 */
#include "shell/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "about/about_dialog.h"
#include "appnet_view/applications_window.h"
#include "canvas/painter_canvas.h"
#include "netconfig/kernel_link_source.h"
#include "netconfig/uplink_link_source.h"
#include "persistence/desktop_metrics.h"
#include "remote_view/remote_hosts_dialog.h"
#include "shell/autostart.h"
#include "shell/desktop_notifier.h"
#include "shell/desktop_session.h"
#include "shell/interface_tree.h"
#include "shell/settings_location.h"
#include "shell/startup.h"
#include "shell/taskbar_hint.h"
#include "shell/usage_alerts.h"
#include "shell/tooltip_timing.h"
#include "shell/window_modes.h"
#include "sysinfo/version_info.h"
#include "watcher/adapter_info_dialog.h"
#include "watcher/ask_yes_no.h"
#include "watcher/display_helpers.h"
#include "watcher/interface_pictures.h"
#include "watcher/watcher_panel.h"

namespace vx {

// When the caller passes a null source or clock, the window uses the kernel link source and the
// system clock.
TMainWindow::TMainWindow(std::shared_ptr<ILinkSource> source, QWidget* parent, std::shared_ptr<IClock> clock)
    : TLMForm(parent), FLinks(source ? std::move(source) : std::make_shared<TKernelLinkSource>()),
      FClock(clock ? std::move(clock) : std::make_shared<TSystemClock>()) {
    // Before the child widgets exist: a style change makes every existing
    // widget polish itself again.
    InstallToolTipTiming();
    // The system colours the graphs draw their surrounds, frames and labels
    // in are the desktop's; their plot areas keep their own colours.
    ApplyPaletteToSystemColors(QApplication::palette());
    setObjectName(QStringLiteral("wnd_vx_Main"));
    setProperty(kSectionProperty, QStringLiteral("Twnd_vx_Main"));  // the settings file's section
    setWindowTitle(QStringLiteral("Vantrix"));
    resize(kClientWidth, kClientHeight);
    // The uplink total ("All physical") is one more interface to the list,
    // its menu and the watchers; all of them read through the meter.
    auto machine = std::make_shared<TUplinkLinkSource>(FLinks);
    // This machine's uplink source is added to the meter first; the applications' host and any
    // remote hosts are added after it.
    FMeter = std::make_shared<TTrafficMeter>(FClock);
    FMeter->AddHost(machine);
    // The snapshot reads the same uplink source, so the list and the Monitor menu show the uplink
    // total as an interface.
    FSnapshot = std::make_unique<TNetworkConfiguration>(machine);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The list reads its counters from the meter and its checks from FWatched.
    FList = new TInterfaceList(client, *FMeter, FWatched);
    FTree = FList->Tree();
    FTree->setAccessibleName(tr("Interfaces"));
    FTree->setFixedHeight(kTreeHeight);
    // The tree starts hidden; its stored Visible property decides, and FormAfterRestore sets the
    // Interface View check from it.
    FTree->hide();
    FStack = new TWatcherStack(client, FMeter);
    layout->addWidget(FTree);
    layout->addWidget(FStack->Area(), 1);
    setCentralWidget(client);
    FStack->SetList(FTree);

    FListTimer = new TBeatTimer(this);
    FListTimer->setObjectName(QStringLiteral("ListTimer"));
    FMenus = std::make_unique<TMainMenus>(this);
    FStack->SetMenu(FMenus->PopupMenu1);
    // The applications are the meter's next host, before any remote host.
    FApps = new TApplicationWatchers(this, *FMeter, *FStack, FWatched, AppNetSocket);
    SetLayoutControl(true);
    // The layout stays read-only until FormAfterRestore knows whether the user chose a persistent
    // layout.
    SetLayoutReadOnly(true);

    // FormCreate
    CenterTo(nullptr);
    FTray = new TTrayPart(this, FMenus->PopupMenu1, *FMeter, *FSnapshot);
    FModes = new TWindowModes(*this, *FMenus, *FTray);
    // Remote hosts, the applications, usage and alerts all report through this callback, so every
    // message reaches the user through the tray.
    const auto notify = [this](const QString& message, bool warning) { FTray->Notify(message, warning); };
    FRemote = new TRemoteHosts(this, *FMeter, FWatched, LayoutManager(), notify);
    connect(FApps, &TApplicationWatchers::Problem, this, [notify](const QString& message) { notify(message, true); });
    // Without a layout storage the usage part gets an empty file name; its Recorder can then be
    // null, which is checked below.
    FUsage = new TUsagePart(this, LayoutStorage ? LayoutStorage->FileName() : std::string(), FLinks, UsageIntervalMs,
                            AppNetSocket, FClock, notify);
    FRemote->SetUsage(FUsage->Recorder());
    FNotifier = new TDesktopNotifier(this);
    // Alerts exist only when there is a recorder, which is why the code using FAlerts below tests
    // it first. Picking an alert opens the Applications window on that row.
    if (FUsage->Recorder())
        FAlerts = new TUsageAlerts(this, *FUsage->Recorder(), *FNotifier, notify, [this](TRowKind kind, const std::string& id) {
            if (TApplicationsWindow* window = ShowApplications()) window->SelectRow(kind, id);
        });
    FStack->SetUsageOf([this](const QString& name) { ShowUsage(name); });
    FChangeNotifier = std::make_unique<TNetworkChangeNotifier>();
    // Marking the snapshot stale makes RefreshData read it again, whatever reading it holds.
    FChangeNotifier->OnChange = [this](QObject*, std::uint32_t) {
        FSnapshotFresh = false;
        RefreshData();
    };
    // Read once here, for the stored values of the interfaces; the first
    // list is built from the same reading when the window is restored.
    FSnapshot->RefreshData();
    // Setting this flag lets the first RefreshData, in FormAfterRestore, use this reading instead
    // of reading again.
    FSnapshotFresh = true;
    if (LayoutStorage) LayoutManager().SetStorage(LayoutStorage);
    // This must follow the read above, because the stored values include one per adapter of the
    // snapshot.
    registerLayout();
    SetOnAfterRestore([this](TLayoutManager*) { FormAfterRestore(); });
    connectCommands();
    // Started last, after connectCommands has connected its timeout.
    FListTimer->StartOnBeat(kTrafficIntervalMs);
}

TMainWindow::~TMainWindow() {
    // The timer stops first, so no beat runs against parts being torn down.
    FListTimer->stop();
    delete FUsage;  // the traffic since the last write, while every source is there
    FChangeNotifier.reset();  // no notification after this point
    // Panels stop sampling before the window's parts go away.
    for (Tfrm_vx_Watcher* w : Watchers()) w->StopSampling();
}

void TMainWindow::registerLayout() {
    TLayoutManager& lm = LayoutManager();
    // The tree's visibility and its Tag (the operational-only filter) are stored with the layout.
    lm.Add(FTree, {QStringLiteral("Visible"), QStringLiteral("Tag")});
    lm.Add(FMenus->acPersistent, {QStringLiteral("Checked")});
    lm.Add(FMenus->acCaption, {QStringLiteral("Checked")});
    lm.Add(FMenus->acHideVirtual, {QStringLiteral("Checked")});
    lm.Add(FMenus->acNewApplications, {QStringLiteral("Checked")});
    // These are defaults: units 0 (Transfer), period 1 and an empty tray readout (off).
    lm.StoredValues().AddItem(QStringLiteral("Units"), 0);
    lm.StoredValues().AddItem(QStringLiteral("Period"), 1);
    lm.StoredValues().AddItem(QStringLiteral("TrayReadout"), QString());
    RegisterInterfaceValues();
}

void TMainWindow::RegisterInterfaceValues() {
    // Each interface present at startup gets one stored boolean under its name, false (unwatched)
    // by default; ApplyMarks reads these values back.
    for (std::uint16_t i = 0; i < FSnapshot->AdapterCount(); ++i)
        LayoutManager().StoredValues().AddItem(QString::fromStdString(FSnapshot->Adapter(i).Name), false);
}

void TMainWindow::FormAfterRestore() {
    TMainMenus& m = *FMenus;
    // Only with a persistent layout does the layout manager write the layout back.
    SetLayoutReadOnly(!m.acPersistent->isChecked());
    m.acIntfView->setChecked(!FTree->isHidden());
    m.acOOI->setChecked(FTree->Tag() == 1);
    FModes->Restored();
    // A stored units number other than 0 or 1 leaves both items unchecked.
    m.pmTransfer->setChecked(units() == 0);
    m.pmSpeed->setChecked(units() == 1);
    // A stored number of no period checks none (the watchers sample at the
    // normal one), as a stored number of no units does.
    const long long storedPeriod = LayoutManager().GetValueByName(QStringLiteral("Period")).toLongLong();
    for (QAction* a : m.PeriodGroup->actions()) a->setChecked(storedPeriod == a->data().toLongLong());
    FStack->SetUnits(units());
    FStack->SetPeriod(period());
    FRemote->SetPeriod(period());
    FRemote->Load();
    FApps->SetPeriod(period());
    if (FAlerts) FAlerts->SetTellNewApplications(FMenus->acNewApplications->isChecked());
    // This call consumes the snapshot read in the constructor, because the fresh flag is still
    // set.
    RefreshData();
    // After the interfaces' watchers: the applications' open above them.
    FApps->Load(LayoutManager().Storage().get());
    FTray->ShowReadout(TrayReadoutInterface(), units(), period());
}

void TMainWindow::RefreshData() {
    // std::exchange returns the old flag and clears it. After the constructor's read,
    // FormAfterRestore skips the read and resets the flag, and from then on each call, F5 for
    // example, reads the snapshot again.
    if (!std::exchange(FSnapshotFresh, false)) FSnapshot->RefreshData();
    // Marks come first, so the list and the menu built next show the current watched set.
    ApplyMarks();
    BuildInterfaceList();
    BuildInterfaceMenu();
    FTray->SnapshotChanged();
}

// The stored values say which of this machine's interfaces are watched;
// every listed interface's mark and panel follow.
void TMainWindow::ApplyMarks() {
    // Pictures are set again on every refresh, because an interface's type and operational status
    // can change.
    for (std::uint16_t i = 0; i < FSnapshot->AdapterCount(); ++i)
        FSnapshot->SetAdapterImageIndex(i, GetInterfaceImageIndex(FSnapshot->Adapter(i).IfType, FSnapshot->Adapter(i).IfOperStatus));
    TLayoutManagerValues& values = LayoutManager().StoredValues();
    // All stored values are walked, including Units, Period and TrayReadout. Only names that match
    // an adapter of the snapshot become watch marks, where any nonzero value means watched.
    for (int i = 0; i < values.Count(); ++i) {
        const TLayoutManagerValue* v = values.GetItem(i);
        if (FSnapshot->FindAdapter(v->Name().toStdString()) >= 0)
            FWatched.Set(TTrafficMeter::kThisMachine, v->Name().toStdString(), v->Value().toLongLong() != 0);
    }
    openWatchedPanels(TTrafficMeter::kThisMachine);
    UpdateWatcherImages();
}

const TNetworkConfiguration* TMainWindow::snapshotOf(TTrafficMeter::THost host) const {
    // This machine's snapshot for host kThisMachine; otherwise the remote host's view, or null
    // when FRemote has no view of that host.
    if (host == TTrafficMeter::kThisMachine) return FSnapshot.get();
    const TRemoteHosts::TView* view = FRemote->ViewOf(host);
    return view ? view->Config.get() : nullptr;
}

void TMainWindow::openWatchedPanels(TTrafficMeter::THost host) {
    const TNetworkConfiguration* snapshot = snapshotOf(host);
    // A null snapshot skips the loop; for this machine the Monitor menu is still updated below.
    for (std::uint16_t i = 0; snapshot && i < snapshot->AdapterCount(); ++i) {
        const TAdapter a = snapshot->Adapter(i);
        const bool watched = FWatched.Contains(host, a.Name);
        if (host == TTrafficMeter::kThisMachine) FSnapshot->SetAdapterMark(i, watched);
        TAdapter shown = a;
        QString objectName = QStringLiteral("Watcher_%1").arg(a.IntfIdx);
        // For a remote host, FRemote supplies the adapter as shown and the panel's object name.
        if (host != TTrafficMeter::kThisMachine) std::tie(shown, objectName) = FRemote->PanelOf(host, a);
        Tfrm_vx_Watcher* panel = FStack->Find(host, shown.Name);
        // Three cases: a watched interface with a panel gets that panel updated, a watched
        // interface without one gets a panel opened, and an unwatched interface has its panel
        // closed only when the panel's index is this adapter's.
        if (watched && panel) {
            panel->SetAdapter(shown);  // the interface may have a new index
            panel->SetImageIndex(a.ImageIndex);
        } else if (watched) {
            FStack->Open(host, a, shown, objectName);
        } else if (panel && panel->Adapter().IntfIdx == a.IntfIdx) {
            FStack->Close(panel);
        }
        FList->SetChecked(host, a.IntfIdx, watched);
    }
    if (host != TTrafficMeter::kThisMachine) return;
    // Items are matched by the index in their data; an item whose interface is gone from the
    // snapshot keeps its check.
    for (QAction* item : FMenus->MonitorMenu->actions()) {
        const int i = FSnapshot->FindAdapter(static_cast<std::int64_t>(item->data().toLongLong()));
        if (i >= 0) item->setChecked(FWatched.Contains(host, FSnapshot->Adapter(static_cast<std::uint16_t>(i)).Name));
    }
}

void TMainWindow::watch(TTrafficMeter::THost host, const TAdapter& adapter, bool watched) {
    // Each change re-runs the whole host through openWatchedPanels, so panels, list and menu agree
    // afterwards.
    FWatched.Set(host, adapter.Name, watched);
    openWatchedPanels(host);
}

void TMainWindow::RemoveWatcher(std::uint32_t intfIdx) {
    const int i = FSnapshot->FindAdapter(static_cast<std::int64_t>(intfIdx));
    // An index absent from the snapshot does nothing.
    if (i >= 0) watch(TTrafficMeter::kThisMachine, FSnapshot->Adapter(static_cast<std::uint16_t>(i)), false);
}

// The user's choice is written at once. A settings file that cannot be
// written must not end the program from inside a click handler: the choice
// then lives in memory for this run.
void TMainWindow::userChecked(TTrafficMeter::THost host, const TAdapter& adapter, bool checked) {
    watch(host, adapter, checked);
    if (host != TTrafficMeter::kThisMachine) {
        // Remote hosts keep their choices through FRemote, not in the stored values.
        FRemote->Store();
        return;
    }
    LayoutManager().SetValueByName(QString::fromStdString(adapter.Name), checked);
    saveStoredValues();
}

void TMainWindow::saveStoredValues() {
    try {
        LayoutManager().StoredValues().Save();
    } catch (const std::exception&) {
    }
}

std::vector<TListedHost> TMainWindow::listedHosts() const {
    // This machine comes first, then each remote host in the order of FRemote's views.
    std::vector<TListedHost> hosts{{TTrafficMeter::kThisMachine, FSnapshot.get()}};
    for (const TRemoteHosts::TView& view : FRemote->Views()) hosts.push_back(FRemote->Listed(view.Host));
    return hosts;
}

void TMainWindow::BuildInterfaceList() {
    // The hide-virtual choice is read from its action on each build, so a toggle needs only a
    // rebuild.
    FList->SetHideVirtual(FMenus->acHideVirtual->isChecked());
    FList->Build(listedHosts());
}

void TMainWindow::BuildInterfaceMenu() {
    FMenus->FillMonitorMenu(*FSnapshot, [this](const std::string& name) { return FWatched.Contains(TTrafficMeter::kThisMachine, name); });
}

// Nobody sees the list while it (or the window) is hidden; it is brought up
// to date when it shows again.
void TMainWindow::updateList(std::uint64_t beat) {
    if (!FTree->isHidden() && isVisible()) FList->UpdateTraffic(beat);
}

void TMainWindow::UpdateWatcherImages() {
    for (Tfrm_vx_Watcher* w : Watchers()) {
        if (FStack->HostOf(w) != TTrafficMeter::kThisMachine) continue;
        const int i = FSnapshot->FindAdapter(w->Adapter().Name);
        // A panel whose interface has left the snapshot gets picture 0.
        w->SetImageIndex(i >= 0 ? FSnapshot->AdapterImageIndex(static_cast<std::uint16_t>(i)) : 0);
    }
}

TPeriod TMainWindow::period() const {
    return PeriodFromStored(LayoutManager().GetValueByName(QStringLiteral("Period")).toLongLong());
}

int TMainWindow::units() const {
    // Not range-checked; FormAfterRestore checks no units item for other numbers.
    return static_cast<int>(LayoutManager().GetValueByName(QStringLiteral("Units")).toLongLong());
}

QString TMainWindow::TrayReadoutInterface() const {
    return LayoutManager().GetValueByName(QStringLiteral("TrayReadout")).toString();
}

void TMainWindow::SetTrayReadoutInterface(const QString& name) {
    LayoutManager().SetValueByName(QStringLiteral("TrayReadout"), name);
    saveStoredValues();  // remembered in either mode, as the watched interfaces
    FTray->ShowReadout(name, units(), period());
}

void TMainWindow::SetRemoteHosts(std::vector<TRemoteHost> hosts) {
    FStack->CloseHostsFrom(TRemoteHosts::kFirstHost);  // they read through the old poller
    FRemote->SetHosts(std::move(hosts));
    BuildInterfaceList();
}

void TMainWindow::SyncRemoteHosts() {
    // A host is asked every period only while its figures are on screen:
    // in the list, or in one of its watchers.
    const bool listShown = isVisible() && !isMinimized() && !FTree->isHidden();
    // The predicate tells FRemote whether any watcher panel shows that host.
    FRemote->Sync(listShown, [this](TTrafficMeter::THost host) {
        return std::any_of(Watchers().begin(), Watchers().end(), [&](const Tfrm_vx_Watcher* w) { return FStack->HostOf(w) == host; });
    });
}

TUsageWindow* TMainWindow::ShowUsage(const QString& interfaceName) {
    // Name order: the name given; else the newest panel of this machine, since the loop stops once
    // a name is found; else the default-route interface; else an empty name is passed on.
    QString name = interfaceName;
    // The newest watcher of this machine's, else the interface with the default route.
    for (auto w = Watchers().rbegin(); name.isEmpty() && w != Watchers().rend(); ++w)
        if (FStack->HostOf(*w) == TTrafficMeter::kThisMachine) name = QString::fromStdString((*w)->Adapter().Name);
    if (name.isEmpty()) {
        const int best = FSnapshot->FindAdapter(static_cast<std::int64_t>(FSnapshot->BestInterfaceIdx()));
        if (best >= 0) name = QString::fromStdString(FSnapshot->Adapter(static_cast<std::uint16_t>(best)).Name);
    }
    return FUsage->ShowUsage(name);
}

TApplicationsWindow* TMainWindow::ShowApplications() { return FApps->ShowWindow(); }

void TMainWindow::connectCommands() {
    TMainMenus& m = *FMenus;
    connect(m.acExit, &QAction::triggered, this, &QWidget::close);
    connect(m.acAbout, &QAction::triggered, this, [] { ShowAboutDialog(); });
    connect(m.acIntfView, &QAction::triggered, this, &TMainWindow::acIntfViewExecute);
    connect(m.acOOI, &QAction::triggered, this, [this] {
        // The Tag is stored with the tree, and the rebuild applies the filter.
        FTree->SetTag(FMenus->acOOI->isChecked() ? 1 : 0);
        RefreshData();
    });
    connect(m.acRefresh, &QAction::triggered, this, &TMainWindow::RefreshData);
    connect(m.acPersistent, &QAction::triggered, this, [this] { SetLayoutReadOnly(!FMenus->acPersistent->isChecked()); });
    connect(m.acUsage, &QAction::triggered, this, [this] { ShowUsage(); });
    // Usage stays disabled when Usage() returns null.
    m.acUsage->setEnabled(Usage() != nullptr);
    connect(m.acHideVirtual, &QAction::triggered, this, &TMainWindow::BuildInterfaceList);
    connect(m.acRemoteHosts, &QAction::triggered, this, [this] {
        TRemoteHostsDialog dialog(this);
        dialog.SetHosts(FRemote->Hosts());
        if (dialog.exec() == QDialog::Accepted) SetRemoteHosts(dialog.Hosts());
    });
    connect(m.acApplications, &QAction::triggered, this, [this] { ShowApplications(); });
    // toggled, unlike triggered, also fires when the check is set by code, so a restored check
    // reaches the alerts too.
    connect(m.acNewApplications, &QAction::toggled, this, [this](bool on) {
        if (FAlerts) FAlerts->SetTellNewApplications(on);
    });
    // Qt has already flipped the item's check when triggered fires, so isChecked is the new
    // choice; the adapter is found by the index in the item's data.
    connect(m.MonitorMenu, &QMenu::triggered, this, [this](QAction* item) {
        const int i = FSnapshot->FindAdapter(static_cast<std::int64_t>(item->data().toLongLong()));
        if (i >= 0) userChecked(TTrafficMeter::kThisMachine, FSnapshot->Adapter(static_cast<std::uint16_t>(i)), item->isChecked());
    });
    connect(m.UnitGroup, &QActionGroup::triggered, this, [this](QAction* item) {
        LayoutManager().SetValueByName(QStringLiteral("Units"), item->data());
        // The tray applies the new units at once.
        FTray->SetUnits(units());  // new panels take them too; open ones keep their own
    });
    // A new period goes to the panels, the remote hosts, the applications and the tray readout.
    connect(m.PeriodGroup, &QActionGroup::triggered, this, [this](QAction* item) {
        LayoutManager().SetValueByName(QStringLiteral("Period"), item->data());
        FStack->SetPeriod(period());
        FRemote->SetPeriod(period());
        FApps->SetPeriod(period());
        FTray->ShowReadout(TrayReadoutInterface(), units(), period());
    });
    // Rebuilt each time it opens, so it lists the interfaces present now and checks the current
    // choice.
    connect(m.TrayReadoutMenu, &QMenu::aboutToShow, this, [this] {
        FMenus->FillTrayReadoutMenu(*FSnapshot, TrayReadoutInterface(), [this](const QString& name) { SetTrayReadoutInterface(name); });
    });
    // The tree and the watcher area both pop up the same context menu where the user clicked.
    for (QWidget* w : {static_cast<QWidget*>(FTree), static_cast<QWidget*>(FStack->Area())}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { FMenus->PopupMenu1->popup(w->mapToGlobal(at)); });
    }

    // Only the user's clicks emit Checked; checks set by code go nowhere.
    connect(FList, &TInterfaceList::Checked, this, &TMainWindow::userChecked);
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        // Rows with no adapter open nothing.
        if (const auto found = FList->AdapterOf(row)) ShowAdapterInfo(found->second, this);
    });
    // A relisted host gets its list rows rebuilt, and its panels opened or closed again.
    connect(FRemote, &TRemoteHosts::Relisted, this, [this](TTrafficMeter::THost host) {
        BuildInterfaceList();
        openWatchedPanels(host);
    });
    connect(FRemote, &TRemoteHosts::StateChanged, this,
            [this](TTrafficMeter::THost host) { FList->SetHostState(FRemote->Listed(host)); });
    // Each beat polls the remote hosts, updates the list counters and refreshes the tray tooltip.
    connect(FListTimer, &TBeatTimer::timeout, this, [this] {
        SyncRemoteHosts();
        updateList(FListTimer->Beat());
        FTray->UpdateToolTip(Watchers());
    });
}

void TMainWindow::acIntfViewExecute() {
    const bool show = FTree->isHidden();
    FTree->setVisible(show);
    // The window grows or shrinks by the tree's fixed height, so the watcher area keeps its size;
    // showing a tree of height h on a window of height H makes the window H+h tall.
    resize(width(), height() + (show ? FTree->height() : -FTree->height()));
    if (show) {
        // The counters stop updating while the list is hidden, so they are brought up to date as
        // soon as it shows.
        UpdateTraffic();
        FTree->setFocus(Qt::ShortcutFocusReason);  // the keyboard goes on in the list
    }
}

void TMainWindow::showEvent(QShowEvent* event) {
    TLMForm::showEvent(event);
    // The window manager takes state changes of mapped windows only, and
    // mapping follows the show: asked a moment later.
    FModes->ApplyTaskbarHint();
}

void TMainWindow::changeEvent(QEvent* event) {
    // The base class handles the event first.
    TLMForm::changeEvent(event);
    // The graphs redraw on the same change, after this event is handled.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        ApplyPaletteToSystemColors(QApplication::palette());
}

// A recreated native window has lost the taskbar hint, so the hint is applied again.
void TMainWindow::WindowRecreated() { FModes->ApplyTaskbarHint(); }

}  // namespace vx
