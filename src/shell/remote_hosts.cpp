/*
 * Keeps the list of remote hosts and mirrors it into the traffic meter, the watched set and the
 * usage recorder. Load reads the stored list once and SetHosts replaces it; both go through start,
 * which drops the old views, meter hosts and poller and builds one poller plus one view per host.
 * Hosts are numbered in the meter from kFirstRemote in list order, so FHosts and FViews share
 * index host minus kFirstRemote. Sync, called repeatedly, copies each host's latest poller state
 * into its view and emits Relisted or StateChanged. Store writes the list back with each host's
 * watched interfaces.
 */
#include "shell/remote_hosts.h"

#include <algorithm>
#include <utility>

#include "remote/remote_host_settings.h"
#include "remote/secret_store.h"
#include "shell/watched_set.h"
#include "sysinfo/outside_text.h"
#include "usage/usage_recorder.h"
#include "watcher/display_helpers.h"
#include "watcher/interface_pictures.h"

namespace vx {
namespace {

// What a host's latest reading says, copied out under the poller's lock.
struct THostSnapshot {
    // Scrapes plus failures. It grows with each reading, so an equal value means nothing new came.
    std::uint64_t Seen = 0;
    bool Reached = false;
    std::string Error;
    std::vector<std::string> Devices;
    std::size_t LeftOut = 0;  // devices past the limit or of overlong names
};

constexpr TTrafficMeter::THost kFirstRemote = TRemoteHosts::kFirstHost;

}  // namespace

TRemoteHosts::TRemoteHosts(QObject* parent, TTrafficMeter& meter, TWatchedSet& watched, TLayoutManager& layout,
                           TNotify notify)
    : QObject(parent), FMeter(meter), FWatched(watched), FLayout(layout), FNotify(std::move(notify)) {}

TRemoteHosts::~TRemoteHosts() = default;

const TRemoteHosts::TView* TRemoteHosts::ViewOf(TTrafficMeter::THost host) const {
    // A linear search through the views, giving null for this machine or any unknown host.
    const auto it = std::find_if(FViews.begin(), FViews.end(), [host](const TView& v) { return v.Host == host; });
    return it == FViews.end() ? nullptr : &*it;
}

void TRemoteHosts::Load() {
    // std::exchange hands back the old flag, so only the first call reads. A list already set by
    // SetHosts is not overwritten.
    if (std::exchange(FLoaded, true)) return;
    if (const ILayoutManagerStorageRef& storage = FLayout.Storage()) {
        TKeychainSecrets secrets;  // asked only for hosts whose passwords it keeps
        FHosts = ReadRemoteHosts(*storage, *FLayout.StoredValues().Cipherer(), &secrets);
    }
    start();
}

void TRemoteHosts::SetHosts(std::vector<TRemoteHost> hosts) {
    // Entries beyond kMaxRemoteHosts are dropped.
    if (hosts.size() > kMaxRemoteHosts) hosts.resize(kMaxRemoteHosts);
    FHosts = std::move(hosts);
    FLoaded = true;
    start();
    Store();
}

void TRemoteHosts::Store() {
    // Each view's watched devices are copied into its host before writing. The index relies on the
    // views being numbered from kFirstRemote in list order.
    for (const TView& view : FViews) FHosts[view.Host - kFirstRemote].Watched = FWatched.Of(view.Host);
    const ILayoutManagerStorageRef& storage = FLayout.Storage();
    if (!storage) return;
    try {
        TKeychainSecrets secrets;
        // A false result means the passwords went into the file instead. The user is told only
        // once per object.
        if (!WriteRemoteHosts(*storage, *FLayout.StoredValues().Cipherer(), FHosts, &secrets) &&
            !std::exchange(FSaidPasswordsInFile, true))
            FNotify(tr("No Secret Service (such as GNOME Keyring or KWallet) took the remote hosts' passwords: "
                       "they are kept in the settings file, which only you can read."),
                    false);
    } catch (const std::exception& e) {
        // The list then lives only in memory for this run.
        FNotify(tr("The remote hosts could not be stored: %1").arg(QString::fromLocal8Bit(e.what())), true);
    }
}

void TRemoteHosts::SetPeriod(TPeriod period) {
    FPeriod = period;
    // With no hosts there is no poller, and the period is only kept for the next start.
    if (FPoller) FPoller->SetPeriod(std::chrono::milliseconds(PeriodMs(period)));
}

// The old hosts' panels are closed by the caller first: they read through
// the old poller.
void TRemoteHosts::start() {
    if (FUsage) {
        // The recorder is flushed while the old links are still set, so traffic up to now is
        // credited to the old hosts.
        FUsage->Flush();  // the old hosts' traffic up to now; their successors start anew
        FUsage->CounterSource().SetRemoteLinks({});
    }
    FViews.clear();
    FMeter.RemoveHostsFrom(kFirstRemote);
    FWatched.ForgetHostsFrom(kFirstRemote);
    // The views and the meter's hosts go first because their sources also hold this poller.
    FPoller.reset();  // aborts transfers under way and ends its threads
    // With an empty list no poller exists, and Sync has no views to walk.
    if (FHosts.empty()) return;
    FPoller = std::make_shared<TRemotePoller>(FHosts, std::chrono::milliseconds(PeriodMs(FPeriod)));
    for (std::size_t h = 0; h < FHosts.size(); ++h) {
        TView view;
        view.Source = std::make_shared<TRemoteLinkSource>(FPoller, h);
        // Listed, PanelOf and Store index FHosts by this number minus kFirstRemote.
        view.Host = FMeter.AddHost(view.Source);
        view.Config = std::make_unique<TNetworkConfiguration>(view.Source);
        // The stored choices: the panels open once the host lists its interfaces.
        for (const std::string& device : FHosts[h].Watched) FWatched.Set(view.Host, device, true);
        FViews.push_back(std::move(view));
    }
    if (FUsage) {
        std::vector<TUsageCounterSource::TRemoteLinks> links;
        for (std::size_t h = 0; h < FHosts.size(); ++h)
            links.push_back({FHosts[h].Name, FViews[h].Source,
                             [source = FViews[h].Source](std::vector<TLink>& l, std::vector<TLinkCounters>& c) {
                                 return source->LastGood(l, c);
                             }});
        FUsage->CounterSource().SetRemoteLinks(std::move(links));
    }
}

void TRemoteHosts::Sync(bool listShown, const std::function<bool(TTrafficMeter::THost)>& watched) {
    for (std::size_t h = 0; h < FViews.size(); ++h) {
        TView& view = FViews[h];
        // A host is polled every period only while the list is shown or one of its interfaces is
        // watched.
        FPoller->SetActive(h, listShown || watched(view.Host));
        const THostSnapshot now = FPoller->WithState(h, [](const TRemoteState& state) {
            // Copied under the poller's lock. Devices are taken only from a host that was reached.
            THostSnapshot s{state.Scrapes + state.Failures, state.Reached, state.Error, {}, state.Reading.LeftOut};
            if (state.Reached)
                for (const TRemoteInterface& i : state.Reading.Interfaces) s.Devices.push_back(i.Device);
            return s;
        });
        if (now.Seen == view.Seen) continue;
        view.Seen = now.Seen;
        // A change is the first answer, a flip of reached, or a new error text.
        const bool changed = !view.Started || now.Reached != view.Reached || now.Error != view.Error;
        view.Started = true;
        // The views are rebuilt by start, so this is said once per list.
        if (now.LeftOut > 0 && !view.SaidLeftOut) {
            view.SaidLeftOut = true;  // once a run
            FNotify(tr("%1 lists more network devices than Vantrix shows: the first %2 are shown, the rest left out.")
                        .arg(VisibleText(FHosts[h].Name))
                        .arg(TScrapeLimits{}.MaxInterfaces),
                    false);
        }
        view.Reached = now.Reached;
        view.Error = now.Error;
        // The interfaces are read again only when the host lists others;
        // a host not reached keeps those it had, greyed.
        if (now.Reached && now.Devices != view.Devices) {
            view.Devices = now.Devices;
            view.Config->RefreshData();
            for (std::uint16_t i = 0; i < view.Config->AdapterCount(); ++i) {
                const TAdapter a = view.Config->Adapter(i);
                // Each interface's picture comes from its type and operational status.
                view.Config->SetAdapterImageIndex(i, GetInterfaceImageIndex(a.IfType, a.IfOperStatus));
            }
            emit Relisted(view.Host);
        } else if (changed) {
            emit StateChanged(view.Host);
        }
    }
}

TListedHost TRemoteHosts::Listed(TTrafficMeter::THost host) const {
    // ViewOf must find the host; Listed has no null case.
    const TView& view = *ViewOf(host);
    return {view.Host, view.Config.get(), QString::fromStdString(FHosts[host - kFirstRemote].Name), view.Reached,
            view.Started, QString::fromStdString(view.Error)};
}

// A colon never appears in a Linux interface name, so no local panel's name
// is the same.
std::pair<TAdapter, QString> TRemoteHosts::PanelOf(TTrafficMeter::THost host, const TAdapter& adapter) const {
    const TRemoteHost& h = FHosts[host - kFirstRemote];
    TAdapter shown = adapter;
    // For example, host "lab" and device "eth0" give "lab: eth0". The exporter's address goes into
    // the alias.
    shown.Name = h.Name + ": " + adapter.Name;
    shown.Alias = h.Url;
    // The object name is RemoteWatcher_, then the host's list index, then the device.
    return {shown, QStringLiteral("RemoteWatcher_%1_%2").arg(host - kFirstRemote).arg(QString::fromStdString(adapter.Name))};
}

}  // namespace vx
