/*
 * Builds and refreshes the interface tree's rows from a list of hosts. Build replaces FHosts and
 * makes every row anew through addRows; SetHostState replaces one host's entry and rewrites its
 * rows; UpdateTraffic stores each beat's counters in the rows' node data, and writeRow turns node
 * data into texts, icon, font, tooltip and colour. A row holds only its host number, interface
 * index and snapshot position, and finds its host through hostOf, so the snapshots in FHosts must
 * outlive the rows. AdapterOf maps a row back to its adapter for the Checked signal.
 */
#include "shell/interface_list.h"

#include <QPalette>
#include <algorithm>

#include "netconfig/uplink_link_source.h"
#include "shell/interface_tree.h"
#include "shell/watched_set.h"
#include "sysinfo/outside_text.h"
#include "watcher/display_helpers.h"
#include "watcher/interface_pictures.h"

namespace vx {

TInterfaceList::TInterfaceList(QWidget* parent, TTrafficMeter& meter, const TWatchedSet& watched)
    : QObject(parent), FMeter(meter), FWatched(watched), FTree(new TInterfaceTree(parent)) {
    // Host rows (Index -1) and rows whose snapshot position is out of range map to no adapter, so
    // checking them emits nothing.
    connect(FTree, &TInterfaceTree::RowChecked, this, [this](QTreeWidgetItem* item, bool checked) {
        if (const auto found = AdapterOf(item)) emit Checked(found->first, found->second, checked);
    });
}

const TListedHost* TInterfaceList::hostOf(TTrafficMeter::THost host) const {
    // Linear search; the first entry with that host number wins.
    const auto it = std::find_if(FHosts.begin(), FHosts.end(), [host](const TListedHost& h) { return h.Host == host; });
    return it == FHosts.end() ? nullptr : &*it;
}

std::optional<std::pair<TTrafficMeter::THost, TAdapter>> TInterfaceList::AdapterOf(const QTreeWidgetItem* row) const {
    const TInterfaceNodeData node = TInterfaceTree::NodeData(row);
    const TListedHost* host = row ? hostOf(node.Host) : nullptr;
    // A null row, a host row (Index -1), an unknown host or a position past the host's current
    // snapshot all give no adapter.
    if (!host || node.Index < 0 || node.Index >= host->Snapshot->AdapterCount()) return std::nullopt;
    return std::make_pair(node.Host, host->Snapshot->Adapter(static_cast<std::uint16_t>(node.Index)));
}

void TInterfaceList::Build(std::vector<TListedHost> hosts) {
    // The focused row's data is copied before clear() deletes the items; the row is found again by
    // interface index, not by snapshot position, which may differ in the new snapshot.
    const QTreeWidgetItem* focused = FTree->currentItem();
    const TInterfaceNodeData focusedNode = TInterfaceTree::NodeData(focused);
    FHosts = std::move(hosts);
    // Updates are held off so the view paints the rebuilt tree once, not after every added row.
    FTree->setUpdatesEnabled(false);
    FTree->clear();
    for (const TListedHost& host : FHosts) addRows(host);
    if (focused && focusedNode.Host == TTrafficMeter::kThisMachine && focusedNode.Index >= 0) {
        if (QTreeWidgetItem* row = FTree->FindRow(focusedNode.Host, focusedNode.IntfIdx)) {
            FTree->setCurrentItem(row);
            FTree->scrollToItem(row);
        }
    }
    FTree->setUpdatesEnabled(true);
}

// This machine's interfaces are top-level rows; a remote host's hang under
// its own row.
void TInterfaceList::addRows(const TListedHost& host) {
    const TNetworkConfiguration& snapshot = *host.Snapshot;
    const bool local = host.Host == TTrafficMeter::kThisMachine;
    QTreeWidgetItem* hostRow = nullptr;
    if (!local) {
        hostRow = new TInterfaceRow;
        // Index -1 marks a host row; it has no interface index or counters, only its host number.
        TInterfaceTree::SetNodeData(hostRow, {0, 0, 0, -1, static_cast<std::uint32_t>(host.Host)});
        // A host row has no check box.
        hostRow->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        FTree->addTopLevelItem(hostRow);
    }
    for (std::uint16_t i = 0; i < snapshot.AdapterCount(); ++i) {
        const TAdapter a = snapshot.Adapter(i);
        if (FTree->Tag() != 0 && a.IfOperStatus < 4) continue;
        // With virtual interfaces hidden, only this machine's rows are filtered, and the uplink
        // row is kept whatever its kind.
        if (local && FHideVirtual && !IsPhysical(a.Kind) && a.IntfIdx != kUplinkIndex) continue;
        auto* item = new TInterfaceRow;
        // Index is the snapshot position i, so skipped adapters leave gaps; AdapterOf and writeRow
        // index the snapshot with it.
        TInterfaceTree::SetNodeData(item, {a.IntfIdx, 0, 0, i, static_cast<std::uint32_t>(host.Host)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setTextAlignment(TInterfaceTree::colDownload, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(TInterfaceTree::colUpload, Qt::AlignRight | Qt::AlignVCenter);
        if (hostRow)
            hostRow->addChild(item);
        else
            FTree->addTopLevelItem(item);
        // Set silently, so building a row never emits Checked; the watched set is matched by host
        // and adapter name.
        FTree->SetCheckedSilently(item, FWatched.Contains(host.Host, a.Name));
        // A remote host's rows are written once, by SetHostState below, together with its host
        // row.
        if (!hostRow) writeRow(item);
    }
    if (hostRow) {
        hostRow->setExpanded(true);
        SetHostState(host);
    }
}

void TInterfaceList::SetHostState(const TListedHost& host) {
    // The stored copy is replaced so later hostOf lookups see the new snapshot, Reached and Error;
    // an unlisted host is not added, and its rows are not written.
    for (TListedHost& kept : FHosts)
        if (kept.Host == host.Host) kept = host;
    if (QTreeWidgetItem* row = HostRow(host.Host)) {
        writeRow(row);
        for (int c = 0; c < row->childCount(); ++c) writeRow(row->child(c));
    }
}

QTreeWidgetItem* TInterfaceList::HostRow(TTrafficMeter::THost host) const {
    // Scans from the bottom and stops at the first row of this machine, relying on those rows
    // coming before any host row.
    for (int i = FTree->topLevelItemCount() - 1; i >= 0; --i) {
        const TInterfaceNodeData node = TInterfaceTree::NodeData(FTree->topLevelItem(i));
        if (node.Host == TTrafficMeter::kThisMachine) break;  // this machine's rows come first
        if (node.Host == host && node.Index < 0) return FTree->topLevelItem(i);
    }
    return nullptr;
}

void TInterfaceList::SetChecked(TTrafficMeter::THost host, std::uint32_t intfIdx, bool checked) {
    // An unknown row gives null, which SetCheckedSilently ignores.
    FTree->SetCheckedSilently(FTree->FindRow(static_cast<std::uint32_t>(host), intfIdx), checked);
}

void TInterfaceList::UpdateTraffic(std::uint64_t beat) {
    // Every row of a host from one reading of its counters.
    for (const TListedHost& host : FHosts) {
        // One reading per host, into the reused FCounters, serves all of that host's rows.
        FMeter.Counters(host.Host, FCounters, beat);
        // A remote host without a row is skipped by the loop's null check.
        QTreeWidgetItem* parent = host.Host == TTrafficMeter::kThisMachine ? FTree->invisibleRootItem() : HostRow(host.Host);
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            QTreeWidgetItem* row = parent->child(i);
            TInterfaceNodeData node = TInterfaceTree::NodeData(row);
            // Under the invisible root, remote host rows appear among this machine's interfaces;
            // the host check skips them.
            if (node.Host != host.Host || node.Index < 0) continue;
            const auto it = std::find_if(FCounters.begin(), FCounters.end(),
                                         [&node](const TLinkCounters& c) { return c.Index == node.IntfIdx; });
            // An interface missing from the reading shows 0 bytes.
            node.Received = it != FCounters.end() ? it->Received : 0;
            node.Sent = it != FCounters.end() ? it->Sent : 0;
            TInterfaceTree::SetNodeData(row, node);
            writeRow(row);
        }
    }
}

// Only what changed is written: each write makes the view lay out and
// repaint the row again.
void TInterfaceList::writeRow(QTreeWidgetItem* item) {
    const TInterfaceNodeData node = TInterfaceTree::NodeData(item);
    const TListedHost* host = hostOf(node.Host);
    if (!host) return;
    // Compared first so an unchanged text makes no cell change.
    const auto setText = [item](int column, const QString& text) {
        if (item->text(column) != text) item->setText(column, text);
    };
    // The picture number is stored beside the icon so an unchanged picture is recognised without
    // comparing icons.
    constexpr int kImageRole = Qt::UserRole + 16;
    const auto setIcon = [item](std::size_t image) {
        const QVariant shown = item->data(TInterfaceTree::colInterface, kImageRole);
        if (shown.isValid() && shown.toULongLong() == image) return;
        item->setIcon(TInterfaceTree::colInterface, InterfaceIcon16(image));
        item->setData(TInterfaceTree::colInterface, kImageRole, QVariant::fromValue<qulonglong>(image));
    };
    if (node.Index < 0) {
        setText(TInterfaceTree::colInterface, VisibleText(host->Name));
        // A reached host's row shows nothing here; otherwise "unreachable" once a first answer or
        // failure came, "connecting" before.
        setText(TInterfaceTree::colDownload, host->Reached ? QString() : host->Started ? tr("unreachable") : tr("connecting"));
        setIcon(static_cast<std::size_t>(kProgramIconPicture));
    } else {
        const auto index = static_cast<std::uint16_t>(node.Index);
        // A row whose position is past the current snapshot is left as it is.
        if (index >= host->Snapshot->AdapterCount()) return;
        const TAdapter a = host->Snapshot->Adapter(index);
        setText(TInterfaceTree::colInterface, ShownName(a.Name));
        const QString dash = QStringLiteral("\u2013");
        // A host not reached shows dashes, never 0, since its counters are not known.
        if (host->Reached)
            FTree->SetCounterTexts(item, QString::fromStdString(FormatSize(static_cast<double>(node.Received))),
                                   QString::fromStdString(FormatSize(static_cast<double>(node.Sent))));
        else
            FTree->SetCounterTexts(item, dash, dash);
        setIcon(static_cast<std::size_t>(host->Snapshot->AdapterImageIndex(index)));
        // The way to the internet, in bold.
        const bool bold = node.Host == TTrafficMeter::kThisMachine && node.IntfIdx == host->Snapshot->BestInterfaceIdx();
        // Column 0's font stands for the row; when it differs, every column gets the tree's font
        // with the new weight.
        if (item->font(0).bold() != bold)
            for (int c = 0; c < FTree->columnCount(); ++c) {
                QFont f = FTree->font();
                f.setBold(bold);
                item->setFont(c, f);
            }
    }
    // This machine's rows are always reached, so they keep default colours and no tooltip.
    if (node.Host == TTrafficMeter::kThisMachine) return;
    // No tip while reached or before the first answer; after that, the error text.
    const QString tip = host->Reached || !host->Started ? QString() : tr("Not reached: %1").arg(VisibleText(host->Error));
    const QBrush ink = host->Reached ? QBrush() : FTree->palette().brush(QPalette::Disabled, QPalette::Text);
    for (int c = 0; c < FTree->columnCount(); ++c) {
        if (item->toolTip(c) != tip) item->setToolTip(c, tip);
        if (item->foreground(c) != ink) item->setForeground(c, ink);
    }
}

}  // namespace vx
