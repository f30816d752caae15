#pragma once

// The main window: a frame that owns its parts and wires them together.
// Above, the interface list (every host's interfaces with their byte
// totals); below, the watcher stack; the menus and commands; the tray part
// (icon, readout, tooltip, messages); the remote hosts; the usage history.
// One traffic meter reads every host's counters once a beat for all of them,
// and one watched set says which interfaces are watched. The window owns the
// snapshot of this machine's interfaces and the change notifier, and
// rebuilds what depends on the snapshot in RefreshData.

#include <memory>

#include "meter/traffic_meter.h"
#include "netconfig/network_change_notifier.h"
#include "netconfig/network_configuration.h"
#include "persistence/lm_form.h"
#include "shell/application_watchers.h"
#include "shell/interface_list.h"
#include "shell/main_menus.h"
#include "shell/remote_hosts.h"
#include "shell/tray_part.h"
#include "shell/usage_part.h"
#include "shell/watched_set.h"
#include "shell/watcher_stack.h"
#include "shell/window_modes.h"
#include "usage/usage_recorder.h"
#include "watcher/beat_timer.h"
#include "watcher/watcher_period.h"

namespace vx {

class TApplicationsWindow;
class TDesktopNotifier;
class TUsageAlerts;
class TInterfaceTree;
class TUsageWindow;
class Tfrm_vx_Watcher;

class TMainWindow : public TLMForm {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 475;
    static constexpr int kClientHeight = 429;
    static constexpr int kTreeHeight = 115;
    static constexpr int kTrafficIntervalMs = 1000;

    // source: the machine's links (the kernel's when null); clock: what
    // live traffic is timed by (the system's when null).
    explicit TMainWindow(std::shared_ptr<ILinkSource> source = nullptr, QWidget* parent = nullptr,
                          std::shared_ptr<IClock> clock = nullptr);
    ~TMainWindow() override;

    void RefreshData();
    TNetworkConfiguration& Configuration() { return *FSnapshot; }
    // This machine's interface watched or not (a panel opened or closed).
    void AddWatcher(const TAdapter& adapter) { watch(TTrafficMeter::kThisMachine, adapter, true); }
    void RemoveWatcher(std::uint32_t intfIdx);
    void RemoveWatcher(const TAdapter& adapter) { RemoveWatcher(adapter.IntfIdx); }
    // The list's totals, read now (the timer reads them every second).
    void UpdateTraffic() { updateList(0); }
    // Back from the tray (or from a second start): shown in the state it
    // had (maximised stays maximised), raised and focused.
    void TrayIconClick() { FModes->BringBack(); }

    // The parts.
    const std::vector<Tfrm_vx_Watcher*>& Watchers() const { return FStack->Watchers(); }
    TWatcherStack& Stack() const { return *FStack; }
    TInterfaceList& List() const { return *FList; }
    TTrayPart& TrayPart() const { return *FTray; }
    TRemoteHosts& Remote() const { return *FRemote; }
    TApplicationWatchers& Applications() const { return *FApps; }
    const TWatchedSet& Watched() const { return FWatched; }

    // The interface whose rates the tray icon shows ("" for none), stored.
    QString TrayReadoutInterface() const;
    void SetTrayReadoutInterface(const QString& name);
    // Replaces the remote hosts (stored at once), listed anew.
    void SetRemoteHosts(std::vector<TRemoteHost> hosts);
    // Takes the remote hosts' latest readings (the list's timer does).
    void SyncRemoteHosts();

    // How often the usage history is written (tests shorten it).
    static inline int UsageIntervalMs = TUsageRecorder::kIntervalMs;
    // The per-application counter's socket (tests point it elsewhere).
    static inline std::string AppNetSocket = kAppNetSocket;
    // The usage history; null when no settings location is known.
    TUsageRecorder* Usage() const { return FUsage->Recorder(); }
    // Opens (or raises) the Usage window, on `interfaceName` when given.
    TUsageWindow* ShowUsage(const QString& interfaceName = {});
    // Opens (or raises) the Applications window.
    TApplicationsWindow* ShowApplications();

protected:
    // Every time the window is mapped: no taskbar button while a tray exists.
    void showEvent(QShowEvent* event) override;
    // The desktop's palette changed: the graphs' surrounds follow it.
    void changeEvent(QEvent* event) override;
    void WindowRecreated() override;

private:
    void connectCommands();
    void registerLayout();
    void RegisterInterfaceValues();
    void FormAfterRestore();
    void ApplyMarks();
    void UpdateWatcherImages();
    void updateList(std::uint64_t beat);
    TPeriod period() const;
    int units() const;
    void BuildInterfaceList();
    void BuildInterfaceMenu();
    // The one way an interface becomes watched or not: the watched set
    // changes, and the list, the menu, the marks and the panels follow.
    void watch(TTrafficMeter::THost host, const TAdapter& adapter, bool watched);
    // The panels of `host`'s listed interfaces as the watched set says.
    void openWatchedPanels(TTrafficMeter::THost host);
    void userChecked(TTrafficMeter::THost host, const TAdapter& adapter, bool checked);
    const TNetworkConfiguration* snapshotOf(TTrafficMeter::THost host) const;
    std::vector<TListedHost> listedHosts() const;
    void acIntfViewExecute();
    void saveStoredValues();

    std::shared_ptr<ILinkSource> FLinks;  // the machine's links; the list adds the uplink total to them
    std::shared_ptr<IClock> FClock;
    std::shared_ptr<TTrafficMeter> FMeter;
    std::unique_ptr<TNetworkConfiguration> FSnapshot;
    bool FSnapshotFresh = false;  // FSnapshot was read at start and not used since
    std::unique_ptr<TNetworkChangeNotifier> FChangeNotifier;
    TWatchedSet FWatched;
    std::unique_ptr<TMainMenus> FMenus;
    TInterfaceList* FList = nullptr;
    TInterfaceTree* FTree = nullptr;
    TWatcherStack* FStack = nullptr;
    TTrayPart* FTray = nullptr;
    TRemoteHosts* FRemote = nullptr;
    TApplicationWatchers* FApps = nullptr;
    TBeatTimer* FListTimer;  // the list's once-a-second update ("ListTimer")
    TUsagePart* FUsage = nullptr;
    TDesktopNotifier* FNotifier = nullptr;
    TUsageAlerts* FAlerts = nullptr;  // while there is a usage history
    TWindowModes* FModes = nullptr;
};

}  // namespace vx
