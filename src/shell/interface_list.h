#pragma once

// The main window's interface list: every host's interfaces with their byte
// totals, this machine's at the top level and each remote host's under a
// row of its own that says whether it is reached. Every host is the same
// to the list: its snapshot, its counters from the traffic meter once a
// beat, and its check boxes from the watched set. A host not reached keeps
// its rows greyed, with dashes for its counters (never zero) and why in
// their tooltips.

#include <QObject>
#include <QString>
#include <vector>

#include "meter/traffic_meter.h"
#include "netconfig/network_configuration.h"

class QTreeWidgetItem;

namespace vx {

class TInterfaceTree;
class TWatchedSet;

// A host as the list shows it.
struct TListedHost {
    TTrafficMeter::THost Host = TTrafficMeter::kThisMachine;
    const TNetworkConfiguration* Snapshot = nullptr;
    QString Name;         // its row's name; this machine has no row
    bool Reached = true;  // its counters are shown
    bool Started = true;  // a first answer (or failure) came
    QString Error;        // why it is not reached
};

class TInterfaceList : public QObject {
    Q_OBJECT
public:
    TInterfaceList(QWidget* parent, TTrafficMeter& meter, const TWatchedSet& watched);

    TInterfaceTree* Tree() const { return FTree; }
    // Lists `hosts` anew (the focused row of this machine stays focused).
    void Build(std::vector<TListedHost> hosts);
    // A host's rows say its state anew.
    void SetHostState(const TListedHost& host);
    // The totals of every row, read for `beat` (0: now).
    void UpdateTraffic(std::uint64_t beat);
    // A row's check box, without a Checked signal.
    void SetChecked(TTrafficMeter::THost host, std::uint32_t intfIdx, bool checked);
    // Whether virtual interfaces are left out (the uplink total stays).
    void SetHideVirtual(bool hide) { FHideVirtual = hide; }
    // The row of a remote host, or nullptr.
    QTreeWidgetItem* HostRow(TTrafficMeter::THost host) const;
    // The interface of a row (its host's snapshot's adapter), if it is one.
    std::optional<std::pair<TTrafficMeter::THost, TAdapter>> AdapterOf(const QTreeWidgetItem* row) const;

signals:
    // The user checked or cleared an interface's box.
    void Checked(TTrafficMeter::THost host, const TAdapter& adapter, bool checked);

private:
    const TListedHost* hostOf(TTrafficMeter::THost host) const;
    void addRows(const TListedHost& host);
    void writeRow(QTreeWidgetItem* item);

    TTrafficMeter& FMeter;
    const TWatchedSet& FWatched;
    TInterfaceTree* FTree;
    std::vector<TListedHost> FHosts;
    std::vector<TLinkCounters> FCounters;  // a host's reading, reused
    bool FHideVirtual = false;
};

}  // namespace vx
