#pragma once

// The main window's remote hosts: the list as stored, each host's exporter
// polled at the watcher period, each host a link source of the traffic
// meter (from kFirstHost on; this machine is host 0) with a snapshot of the
// interfaces it last listed, and what its latest reading said (reached,
// why not). A host is asked every period only while its figures are on
// screen. Which of a host's interfaces are watched lives in the watched
// set; it is stored with the host.

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "meter/traffic_meter.h"
#include "netconfig/network_configuration.h"
#include "persistence/layout_manager.h"
#include "shell/application_watchers.h"
#include "shell/interface_list.h"
#include "remote/remote_link_source.h"
#include "watcher/watcher_period.h"

namespace vx {

class TUsageRecorder;
class TWatchedSet;

class TRemoteHosts : public QObject {
    Q_OBJECT
public:
    // A host's state as the list shows it.
    struct TView {
        std::shared_ptr<TRemoteLinkSource> Source;
        TTrafficMeter::THost Host = 0;                  // its number in the meter
        std::unique_ptr<TNetworkConfiguration> Config;  // as last reached
        std::uint64_t Seen = 0;                         // scrapes and failures taken in
        bool Reached = false;
        bool Started = false;  // a first answer (or failure) came
        std::string Error;
        std::vector<std::string> Devices;  // as last listed
        bool SaidLeftOut = false;          // that it lists more devices than are shown
    };
    using TNotify = std::function<void(const QString& message, bool warning)>;
    // The meter's number of the first remote host (after this machine and
    // the applications); the rest follow in order.
    static constexpr TTrafficMeter::THost kFirstHost = TApplicationWatchers::kHost + 1;

    // layout: where the list is stored (its storage and cipherer).
    TRemoteHosts(QObject* parent, TTrafficMeter& meter, TWatchedSet& watched, TLayoutManager& layout, TNotify notify);
    ~TRemoteHosts() override;

    const std::vector<TRemoteHost>& Hosts() const { return FHosts; }
    const std::vector<TView>& Views() const { return FViews; }
    // The view of the meter's host `host`, or null for another.
    const TView* ViewOf(TTrafficMeter::THost host) const;
    // The stored list, read once (passwords from the Secret Service where it keeps them).
    void Load();
    // Replaces the list, stored at once, and polls anew.
    void SetHosts(std::vector<TRemoteHost> hosts);
    // Stores the list with each host's watched interfaces. A file that
    // cannot be written is said: the hosts then live in memory for this run.
    void Store();
    void SetPeriod(TPeriod period);
    // A host as the list shows it (its view must exist).
    TListedHost Listed(TTrafficMeter::THost host) const;
    // How a panel names a host's interface (by the host, then the device,
    // with the exporter's address in its tooltip), and the panel's object name.
    std::pair<TAdapter, QString> PanelOf(TTrafficMeter::THost host, const TAdapter& adapter) const;
    // The usage history records the hosts' interfaces too.
    void SetUsage(TUsageRecorder* usage) { FUsage = usage; }
    // Takes the hosts' latest readings in: hosts whose list of interfaces
    // changed are listed anew (Relisted), others' rows say their state
    // (StateChanged). listShown: whether the list is on screen.
    void Sync(bool listShown, const std::function<bool(TTrafficMeter::THost)>& watched);

signals:
    void Relisted(TTrafficMeter::THost host);
    void StateChanged(TTrafficMeter::THost host);

private:
    void start();

    TTrafficMeter& FMeter;
    TWatchedSet& FWatched;
    TLayoutManager& FLayout;
    bool FLoaded = false;
    TNotify FNotify;
    TUsageRecorder* FUsage = nullptr;
    std::vector<TRemoteHost> FHosts;
    bool FSaidPasswordsInFile = false;
    std::shared_ptr<TRemotePoller> FPoller;
    std::vector<TView> FViews;
    TPeriod FPeriod = TPeriod::Normal;
};

}  // namespace vx
