/*
 * Shows per-application traffic from a TApplicationFeed in a sortable tree. Each row is one
 * top-level item, keyed by kind and id in FRows, with its processes as children. The feed is asked
 * on a one-second timer only while the window is shown. Its reply reaches the window through
 * ShowLatest and either replaces the list by a message or updates items in place, creating,
 * reusing or deleting them. Rates come from TMeterTap objects kept per row in FTaps, which are
 * dropped when the feed's link instance changes. Check boxes and the context menu emit
 * WatchChanged, LimitAsked and RemoveLimitAsked; FFilling keeps the window's own writes from
 * emitting.
 */
#include "appnet_view/applications_window.h"
#include "sysinfo/outside_text.h"

#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "appnet/cgroup_owner.h"
#include "appnet_view/traffic_row_view.h"
#include "watcher/display_helpers.h"

namespace vx {
namespace {

// Figure cells store their raw number under this role next to the formatted text.
constexpr int kSortRole = TNumberedItem::kSortRole;

// What can be limited: a row of the user's own, or a system service
// (which the service lets root alone limit).
bool limitable(TRowKind kind) {
    // Unattributed, Unstored, OtherUsers and System rows therefore get no limit entries in the
    // menu.
    return kind == TRowKind::Application || kind == TRowKind::UserService || kind == TRowKind::Session ||
           kind == TRowKind::SystemService;
}

// Limits are bytes a second, hence the "/s" suffix.
QString rateText(std::uint64_t rate) { return QString::fromStdString(FormatSize(static_cast<double>(rate)) + "/s"); }

std::string cgroupRoot() {
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    // Reads this process's mount table; when no cgroup v2 mount is found, an empty root is kept
    // and later passed to ProcessNamesOf.
    return CgroupV2Root(text.str()).value_or("");
}

}  // namespace

// Builds its own meter and feed, with FFeed referring to the owned feed; when no clock is given, a
// TSystemClock is used.
TApplicationsWindow::TApplicationsWindow(QWidget* parent, TAsk ask, std::shared_ptr<IClock> clock)
    : QDialog(parent), FOwnMeter(std::make_unique<TTrafficMeter>(clock ? std::move(clock) : std::make_shared<TSystemClock>())),
      FOwnFeed(std::make_unique<TApplicationFeed>(*FOwnMeter, std::move(ask))), FFeed(*FOwnFeed),
      FDataDirs(DesktopDataDirs()), FCgroupRoot(cgroupRoot()) {
    FOwnFeed->SetArrived([this] {
        // Posted to this window's thread as a queued call instead of running inside the callback;
        // the display updates only when TakeArrived returns true.
        QMetaObject::invokeMethod(this, [this] {
            if (FFeed.TakeArrived()) ShowLatest();
        }, Qt::QueuedConnection);
    });
    build();
}

// With a feed owned elsewhere, no arrival callback is set here, and nothing in this window calls
// ShowLatest for it.
TApplicationsWindow::TApplicationsWindow(QWidget* parent, TApplicationFeed& feed)
    : QDialog(parent), FFeed(feed), FDataDirs(DesktopDataDirs()), FCgroupRoot(cgroupRoot()) {
    build();
}

TApplicationsWindow::~TApplicationsWindow() {
    // Clears the callback so that no further arrival posts work to a window being destroyed.
    if (FOwnFeed) FOwnFeed->SetArrived({});
}

void TApplicationsWindow::build() {
    setObjectName(QStringLiteral("ApplicationsWindow"));
    setWindowTitle(tr("Applications"));
    auto* layout = new QVBoxLayout(this);
    Message = new QLabel(this);
    Message->setWordWrap(true);
    Message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Message->hide();
    List = new QTreeWidget(this);
    List->setAccessibleName(tr("Applications"));
    List->setColumnCount(colCount);
    List->setHeaderLabels({tr("Application"), tr("Download"), tr("Upload"), tr("Received"), tr("Sent"), tr("Limit")});
    // A figure column is as wide as its header or its widest figure, in
    // every language, and no wider; the name takes the rest.
    const QFontMetrics figures(List->font());
    const int figureWidth = figures.horizontalAdvance(QStringLiteral("8888.88 MB/s")) + 16;
    for (int c = colDownload; c <= colSent; ++c) {
        List->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        List->header()->setSectionResizeMode(c, QHeaderView::Fixed);
        List->header()->resizeSection(
            c, std::max(figureWidth, List->header()->fontMetrics().horizontalAdvance(List->headerItem()->text(c)) + 24));
    }
    // A limit reads "↓ 1.00 MB/s ↑ 512.00 KB/s": as wide as two figures.
    List->headerItem()->setTextAlignment(colLimit, Qt::AlignRight | Qt::AlignVCenter);
    List->header()->setSectionResizeMode(colLimit, QHeaderView::Fixed);
    List->header()->resizeSection(colLimit, std::max(figures.horizontalAdvance(QStringLiteral("↓ 8888.88 KB/s  ↑ 8888.88 KB/s")) + 16,
                                                     List->header()->fontMetrics().horizontalAdvance(tr("Limit")) + 24));
    List->header()->setSectionResizeMode(colName, QHeaderView::Stretch);
    List->header()->setStretchLastSection(false);
    List->setSortingEnabled(true);
    // Starts sorted by download rate, highest first.
    List->sortByColumn(colDownload, Qt::DescendingOrder);
    List->setUniformRowHeights(true);
    List->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(List, &QWidget::customContextMenuRequested, this, &TApplicationsWindow::showRowMenu);
    connect(List, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Ignores writes the window makes itself (FFilling), other columns, and rows without a
        // check box.
        if (FFilling || column != colName || !(item->flags() & Qt::ItemIsUserCheckable)) return;
        // FRows is searched linearly to recover the item's kind and id.
        for (const auto& [key, row] : FRows)
            if (row == item) emit WatchChanged(key.first, key.second, item->checkState(colName) == Qt::Checked);
    });
    // Wide enough for every figure column's header (in the user's language)
    // and a name of some length.
    int wide = 240;
    for (int c = colDownload; c <= colSent; ++c)
        wide += List->header()->fontMetrics().horizontalAdvance(List->headerItem()->text(c)) + 40;
    resize(std::max(620, wide) + List->header()->sectionSize(colLimit), 400);
    LimitMessage = new QLabel(this);
    LimitMessage->setObjectName(QStringLiteral("LimitMessage"));
    LimitMessage->setTextFormat(Qt::PlainText);  // it names an application
    LimitMessage->setWordWrap(true);
    LimitMessage->hide();
    layout->addWidget(Message);
    layout->addWidget(List, 1);
    layout->addWidget(LimitMessage);
    // Ticks each second while shown; a tick only asks the feed, and the answer comes back
    // separately.
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, &TApplicationsWindow::Refresh);
}

void TApplicationsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Asks at once on show instead of waiting for the first tick.
    Refresh();
    FTimer.start();
}

void TApplicationsWindow::hideEvent(QHideEvent* event) {
    FTimer.stop();  // nobody looks: nobody asks
    QDialog::hideEvent(event);
}

QString TApplicationsWindow::Problem() const { return Message->isVisible() || List->isHidden() ? Message->text() : QString(); }

void TApplicationsWindow::Refresh() { FFeed.Ask(); }

void TApplicationsWindow::ShowLatest() { showReply(FFeed.Latest()); }

void TApplicationsWindow::SetWatched(std::function<bool(TRowKind, const std::string&)> watched) {
    FWatched = std::move(watched);
    // Setting FFilling around the loop keeps these check changes from emitting WatchChanged.
    FFilling = true;
    for (const auto& [key, item] : FRows)
        if (item->flags() & Qt::ItemIsUserCheckable)
            item->setCheckState(colName, FWatched && FWatched(key.first, key.second) ? Qt::Checked : Qt::Unchecked);
    FFilling = false;
}

void TApplicationsWindow::SelectRow(TRowKind kind, const std::string& id) {
    QTreeWidgetItem* item = RowOf(kind, id);
    if (!item) {
        FToSelect.emplace(kind, id);  // at the answer that lists it
        return;
    }
    // Finding the row clears any pending request, so a later answer does not jump back to it.
    FToSelect.reset();
    List->setCurrentItem(item);
    List->scrollToItem(item);
}

void TApplicationsWindow::showRowMenu(const QPoint& at) {
    QTreeWidgetItem* item = List->itemAt(at);
    // Only checkable rows get a menu, so Unattributed and Unstored rows have none.
    if (!item || !(item->flags() & Qt::ItemIsUserCheckable)) return;
    QMenu menu(this);
    QAction* watch = menu.addAction(tr("&Watch"));
    watch->setObjectName(QStringLiteral("acWatchRow"));
    watch->setCheckable(true);
    watch->setChecked(item->checkState(colName) == Qt::Checked);
    // The new check state goes through itemChanged, which emits WatchChanged.
    connect(watch, &QAction::triggered, this, [item](bool on) { item->setCheckState(colName, on ? Qt::Checked : Qt::Unchecked); });
    for (const auto& [key, row] : FRows) {
        if (row != item || !limitable(key.first)) continue;
        menu.addSeparator();
        QAction* limit = menu.addAction(tr("&Limit..."));
        limit->setObjectName(QStringLiteral("acLimitRow"));
        // Later, from the event loop: a dialog is not opened inside this menu.
        connect(limit, &QAction::triggered, this, [this, key] { emit LimitAsked(key.first, key.second); }, Qt::QueuedConnection);
        QAction* remove = menu.addAction(tr("&Remove Limit"));
        remove->setObjectName(QStringLiteral("acRemoveLimitRow"));
        // Remove is enabled when the last answer showed a limit on the row or FLimitKept reports
        // one kept for it.
        remove->setEnabled(FLimited[key] || (FLimitKept && FLimitKept(key.first, key.second)));
        connect(remove, &QAction::triggered, this, [this, key] { emit RemoveLimitAsked(key.first, key.second); });
        // Only one row matches the item, so the search ends here.
        break;
    }
    menu.exec(List->viewport()->mapToGlobal(at));
}

void TApplicationsWindow::showReply(const TAppNetReply& reply) {
    if (reply.Answer)
        showAnswer(*reply.Answer);
    else
        showProblem(reply);
    // Answered is emitted after either path, problems included.
    emit Answered();
}

void TApplicationsWindow::showProblem(const TAppNetReply& reply) {
    QString text;
    switch (reply.Problem) {
        case TAppNetProblem::NotInstalled:
            text = tr("Traffic per application needs Vantrix's counter service, which is not installed here: "
                      "install Vantrix from its package, which sets it up, or start vantrix-appnet from a build "
                      "as root (see vantrix-appnet --help).");
            break;
        case TAppNetProblem::NotRunning:
            text = tr("The counter service does not answer: start it with "
                      "\"systemctl start vantrix-appnet.socket\" (as root).");
            break;
        // Any problem other than not installed or not running gets the journal hint.
        default:
            text = tr("The counter service could not count here (it needs cgroup v2 and BPF): "
                      "\"journalctl -u vantrix-appnet\" says why.");
            break;
    }
    Message->setText(text);
    Message->show();
    List->hide();
    // Taps and the shown instance are reset, so the next answer starts its rates afresh.
    FTaps.clear();
    FShownInstance.clear();
}

void TApplicationsWindow::SayAboutLimit(const QString& sentence) {
    LimitMessage->setText(sentence);
    // An empty sentence hides the label.
    LimitMessage->setVisible(!sentence.isEmpty());
}

QTreeWidgetItem* TApplicationsWindow::RowOf(TRowKind kind, const std::string& id) const {
    const auto found = FRows.find({kind, id});
    return found == FRows.end() ? nullptr : found->second;
}

QTreeWidgetItem* TApplicationsWindow::rowFor(const TTrafficRow& row) {
    const std::pair<TRowKind, std::string> key{row.Kind, row.Id};
    // Existing items are reused, so selection, expansion and check state survive refreshes.
    if (const auto found = FRows.find(key); found != FRows.end()) return found->second;
    auto* item = new TNumberedItem;
    std::string entryName;
    if (row.Kind == TRowKind::Application) {
        // Only applications are looked up among desktop entries, for their name and icon; the raw
        // id becomes the tooltip.
        const TDesktopEntry entry = DesktopEntryOf(row.Id, FDataDirs);
        entryName = entry.Name;
        item->setIcon(colName, TrafficRowIcon(entry.Icon, FDataDirs));
        item->setToolTip(colName, PlainToolTip(VisibleText(row.Id)));
    }
    const QString name = TrafficRowName(row.Kind, row.Id, entryName);
    if (row.Kind != TRowKind::Application) item->setToolTip(colName, PlainToolTip(name));  // whole where the column cuts it
    item->setText(colName, name);
    // What can be watched: anything with traffic of its own, not the two
    // remainders (no program, no room in the counter).
    if (row.Kind != TRowKind::Unattributed && row.Kind != TRowKind::Unstored) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A new row takes its check state from FWatched when it is created.
        item->setCheckState(colName, FWatched && FWatched(row.Kind, row.Id) ? Qt::Checked : Qt::Unchecked);
    }
    for (int c = colDownload; c < colCount; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // FFilling is set around the insertion, so any itemChanged it raises is ignored.
    FFilling = true;
    List->addTopLevelItem(item);
    FFilling = false;
    FRows[key] = item;
    return item;
}

void TApplicationsWindow::showAnswer(const TAppNetAnswer& answer) {
    Message->hide();
    List->show();
    // The feed took the answer in as links of its meter. A counter started
    // anew has new links (no rate runs across the restart); the rates it
    // showed before go too.
    if (FFeed.Links().Instance() != FShownInstance) FTaps.clear();
    FShownInstance = FFeed.Links().Instance();
    std::map<std::pair<TRowKind, std::string>, TMeterTap> current;
    List->setSortingEnabled(false);  // rows move once, after all are written
    for (const TTrafficRow& row : answer.Rows) {
        QTreeWidgetItem* item = rowFor(row);
        const auto key = std::make_pair(row.Kind, row.Id);
        const auto last = FTaps.find(key);
        // A row's tap carries over from the last answer when its key matches; otherwise a new tap
        // is made on the feed's meter and host.
        TMeterTap& tap = current.try_emplace(key, last != FTaps.end() ? last->second : TMeterTap(FFeed.Meter(), FFeed.Host())).first->second;
        // Set again on every answer, from the feed's current links.
        tap.SetLink(FFeed.Links().IndexOf(row.Kind, row.Id));
        // Only the two rates come from the tap; the totals come from the row itself.
        const TTrafficFigures& figures = tap.Take(0).Figures;
        const double down = figures.DownloadRate, up = figures.UploadRate;
        const auto set = [item](int column, const std::string& text, double value) {
            const QString shown = QString::fromStdString(text);
            // Text is rewritten only when it changed.
            if (item->text(column) != shown) item->setText(column, shown);
            item->setData(column, kSortRole, value);
        };
        // Rates read as rates beside the totals ("2.03 MB/s" next to "9.58 GB").
        set(colDownload, FormatSize(down) + "/s", down);
        set(colUpload, FormatSize(up) + "/s", up);
        set(colReceived, FormatSize(static_cast<double>(row.Totals.ReceivedBytes)), static_cast<double>(row.Totals.ReceivedBytes));
        set(colSent, FormatSize(static_cast<double>(row.Totals.SentBytes)), static_cast<double>(row.Totals.SentBytes));
        showLimit(item, row);
        // The processes behind the application, where this user may see them.
        QStringList processes;
        // Each process name goes through VisibleText before it is shown.
        for (const std::string& name : ProcessNamesOf(FCgroupRoot, row.Cgroups)) processes << VisibleText(name);
        while (item->childCount() > processes.size()) delete item->takeChild(item->childCount() - 1);
        for (int i = 0; i < processes.size(); ++i) {
            if (i >= item->childCount()) item->addChild(new TNumberedItem);
            if (item->child(i)->text(colName) != processes[i]) item->child(i)->setText(colName, processes[i]);
        }
    }
    // Rows the counter no longer lists (a new counter) go.
    for (auto it = FRows.begin(); it != FRows.end();) {
        // Anything missing from this answer is deleted, children included.
        if (current.contains(it->first)) {
            ++it;
            continue;
        }
        delete it->second;
        it = FRows.erase(it);
    }
    // Taps of dropped rows go with the old map.
    FTaps = std::move(current);
    // Turning sorting back on re-sorts once, after every value is written.
    List->setSortingEnabled(true);
    if (!FWidened) widenForNames();
    // A selection asked for before its row existed is applied once an answer lists that row.
    if (FToSelect && RowOf(FToSelect->first, FToSelect->second)) {
        const auto [kind, id] = *FToSelect;
        SelectRow(kind, id);
    }
}

void TApplicationsWindow::showLimit(QTreeWidgetItem* item, const TTrafficRow& row) {
    // Records per row whether a limit is set, for the menu's Remove entry.
    FLimited[{row.Kind, row.Id}] = row.Limit.has_value();
    QString shown, tip;
    if (row.Limit) {
        QStringList ways;
        // A zero rate means no limit in that direction and is left out; a row with only
        // ReceivedRate set shows just the ↓ part.
        if (row.Limit->ReceivedRate) ways << QStringLiteral("↓ ") + rateText(row.Limit->ReceivedRate);
        if (row.Limit->SentRate) ways << QStringLiteral("↑ ") + rateText(row.Limit->SentRate);
        shown = ways.join(QStringLiteral("  "));
        // What the limit dropped is not the application's traffic: the
        // figures beside it are what passed.
        tip = tr("Limited: %1\nDropped by the limit: %2 packets coming in, %3 going out")
                  .arg(shown)
                  .arg(QLocale().toString(static_cast<qulonglong>(row.Limit->DroppedReceived)))
                  .arg(QLocale().toString(static_cast<qulonglong>(row.Limit->DroppedSent)));
    }
    // Written by the window, not the user: no check box changed.
    FFilling = true;
    if (item->text(colLimit) != shown) item->setText(colLimit, shown);
    // Sorts by the sum of both rates, with unlimited rows at 0.
    item->setData(colLimit, kSortRole, static_cast<double>(row.Limit ? row.Limit->ReceivedRate + row.Limit->SentRate : 0));
    const QString limitTip = tip.isEmpty() ? QString() : PlainToolTip(tip);
    if (item->toolTip(colLimit) != limitTip) item->setToolTip(colLimit, limitTip);
    // The name's tooltip (its id, or its whole name) says it too.
    const QString name = row.Kind == TRowKind::Application ? VisibleText(row.Id) : item->text(colName);
    const QString nameTip = PlainToolTip(tip.isEmpty() ? name : name + QLatin1Char('\n') + tip);
    if (item->toolTip(colName) != nameTip) item->setToolTip(colName, nameTip);
    // The mark: a limited row's name is in italics.
    QFont font = item->font(colName);
    // The font is reset only when the mark changes.
    if (font.italic() != row.Limit.has_value()) {
        font.setItalic(row.Limit.has_value());
        item->setFont(colName, font);
    }
    FFilling = false;
}

void TApplicationsWindow::widenForNames() {
    // Once, at the first answer: wide enough that the names are not cut,
    // as far as the screen allows.
    FWidened = true;
    int longest = 0;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        longest = std::max(longest, List->fontMetrics().horizontalAdvance(List->topLevelItem(i)->text(colName)));
    // Adds the icon, the indentation and 32 pixels of padding to the longest name.
    const int name = longest + List->iconSize().width() + List->indentation() + 32;
    int figures = 0;
    // Every column after the name counts, the limit column included.
    for (int c = colDownload; c < colCount; ++c) figures += List->header()->sectionSize(c);
    // width() minus the viewport's width is what the window spends outside the list's viewport:
    // margins, frame and scroll bar.
    const int wanted = width() - List->viewport()->width() + name + figures;
    const QScreen* shown = screen();
    // Capped at 90% of the available screen width; for example, a 1920-pixel area allows 1728.
    const int most = shown ? shown->availableGeometry().width() * 9 / 10 : wanted;
    // Only ever grows the window, never shrinks it.
    if (wanted > width()) resize(std::min(wanted, most), height());
}

}  // namespace vx
