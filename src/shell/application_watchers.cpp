/*
 * Manages panels that graph the traffic of chosen applications, services and sessions, each by
 * kind and id, along with their saved list, their limits and the applications window. A
 * TApplicationFeed asks the counter service; its arrival callback is posted to this object's
 * thread as arrived(), which repoints panels at their rows' current links, checks limits,
 * refreshes the limit notes and updates the window. FAskTimer asks the feed at the chosen period
 * only while a panel is open. Watched keys are held in FPanels, mirrored in FWatched under kHost,
 * and written to the settings section.
 */
#include "shell/application_watchers.h"

#include <QIcon>
#include <QPushButton>

#include "appnet/appnet_client.h"
#include "appnet_view/applications_window.h"
#include "appnet_view/limit_dialog.h"
#include "appnet_view/traffic_row_view.h"
#include "canvas/painter_canvas.h"
#include "persistence/layout_storage.h"
#include "shell/watched_set.h"
#include "shell/watcher_stack.h"
#include "sysinfo/outside_text.h"
#include "usage/app_usage_source.h"
#include "watcher/display_helpers.h"
#include "watcher/watcher_panel.h"

namespace vx {
namespace {

// A null icon gives an empty picture. A pixmap narrower than asked for is scaled up to `size`,
// keeping its aspect.
TPixmap pictureOf(const QIcon& icon, int size) {
    if (icon.isNull()) return {};
    QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.width() != size) image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return fromQImage(image);
}

}  // namespace

TApplicationWatchers::TApplicationWatchers(QWidget* window, TTrafficMeter& meter, TWatcherStack& stack,
                                           TWatchedSet& watched, std::string socket)
    : QObject(window), FWindow(window), FStack(stack), FWatched(watched), FDataDirs(DesktopDataDirs()),
      FFeed(std::make_unique<TApplicationFeed>(meter, [socket](const std::atomic<bool>& cancelled) {
          // Each ask waits at most 5000 ms and stops early once `cancelled` is set.
          return AskAppNet(socket, 5000, &cancelled);
      })),
      FLimits(std::make_unique<TApplicationLimits>(this, *FFeed, socket)) {
    // Panels and FWatched entries are opened under kHost, so the feed must report that same host.
    Q_ASSERT(FFeed->Host() == kHost);
    // The callback may run on another thread, so arrived() is posted to this object's thread.
    FFeed->SetArrived([this] { QMetaObject::invokeMethod(this, &TApplicationWatchers::arrived, Qt::QueuedConnection); });
    connect(&FAskTimer, &TBeatTimer::timeout, this, [this] { FFeed->Ask(); });
    connect(FLimits.get(), &TApplicationLimits::Problem, this, [this](const QString& sentence) {
        // A problem goes to the applications window while it is shown; otherwise it leaves as this
        // object's own Problem signal.
        if (FApplicationsWindow && FApplicationsWindow->isVisible())
            FApplicationsWindow->SayAboutLimit(sentence);
        else
            emit Problem(sentence);
    });
    connect(FLimits.get(), &TApplicationLimits::Changed, this, [this] {
        // An empty sentence clears the message the window shows.
        if (FApplicationsWindow) FApplicationsWindow->SayAboutLimit({});
    });
}

TApplicationWatchers::~TApplicationWatchers() {
    FAskTimer.stop();
    // Clears the callback, so no further arrival is posted to an object that is going.
    FFeed->SetArrived({});
}

void TApplicationWatchers::Load(ILayoutManagerStorage* storage) {
    FStorage = storage;
    // Limits are loaded even without storage, which only leaves them unsaved.
    FLimits->Load(storage);
    if (!storage) return;
    // Count is clamped to 0..256. Unparsable or repeated entries are skipped, and nothing is
    // stored again here.
    const std::int64_t count = std::clamp<std::int64_t>(storage->ReadInteger(kSection, "Count", 0), 0, 256);
    for (std::int64_t n = 1; n <= count; ++n)
        if (const auto parts = AppUsageKeyParts(storage->ReadString(kSection, std::to_string(n), "")))
            if (!IsWatched(parts->first, parts->second)) {
                FWatched.Set(kHost, AppUsageKey(parts->first, parts->second), true);
                open(parts->first, parts->second);
            }
    updateAsking();
}

bool TApplicationWatchers::IsWatched(TRowKind kind, const std::string& id) const {
    return FPanels.contains({kind, id});
}

void TApplicationWatchers::SetWatched(TRowKind kind, const std::string& id, bool watched) {
    // Asking for the current state does nothing, so nothing is stored twice.
    if (watched == IsWatched(kind, id)) return;
    FWatched.Set(kHost, AppUsageKey(kind, id), watched);
    if (watched) {
        open(kind, id);
    } else {
        FStack.Close(FPanels[{kind, id}]);
        FPanels.erase({kind, id});
    }
    updateAsking();
    store();
    // The window is handed the predicate again, so its rows reflect the change.
    if (FApplicationsWindow) FApplicationsWindow->SetWatched([this](TRowKind k, const std::string& i) { return IsWatched(k, i); });
}

Tfrm_vx_Watcher* TApplicationWatchers::PanelOf(TRowKind kind, const std::string& id) const {
    const auto found = FPanels.find({kind, id});
    return found == FPanels.end() ? nullptr : found->second;
}

void TApplicationWatchers::open(TRowKind kind, const std::string& id) {
    std::string entryName, iconName;
    if (kind == TRowKind::Application) {
        const TDesktopEntry entry = DesktopEntryOf(id, FDataDirs);
        entryName = entry.Name;
        iconName = entry.Icon;
    }
    TAdapter adapter;
    // The panel reads its row through the feed's link index for this kind and id; arrived()
    // updates it when the service renumbers.
    adapter.IntfIdx = FFeed->Links().IndexOf(kind, id);
    // Names from outside (desktop entries, units) are shown as plain text.
    adapter.Name = VisibleText(TrafficRowName(kind, id, entryName)).toStdString();
    // An empty id falls back to the shown name.
    adapter.Alias = id.empty() ? adapter.Name : id;  // the tooltip: what the counter calls it
    const QString objectName = QStringLiteral("AppWatcher_%1").arg(QString::fromStdString(AppUsageKey(kind, id)));
    Tfrm_vx_Watcher* panel = FStack.Open(kHost, adapter, adapter, objectName, [this, kind, id](Tfrm_vx_Watcher* w) {
        auto* stop = new QAction(tr("&Stop Watching"), w);
        stop->setObjectName(QStringLiteral("acStopWatching"));
        // Later, from the event loop: the panel (and the menu this came from) goes.
        connect(stop, &QAction::triggered, this, [this, kind, id] { SetWatched(kind, id, false); }, Qt::QueuedConnection);
        QList<QAction*> items{stop};
        // Only these kinds offer limit actions; other kinds get Stop Watching alone.
        if (kind == TRowKind::Application || kind == TRowKind::UserService || kind == TRowKind::Session ||
            kind == TRowKind::SystemService) {
            auto* limit = new QAction(tr("&Limit..."), w);
            limit->setObjectName(QStringLiteral("acLimit"));
            connect(limit, &QAction::triggered, this, [this, kind, id, w] { AskLimit(kind, id, w->window()); },
                    Qt::QueuedConnection);
            auto* remove = new QAction(tr("&Remove Limit"), w);
            remove->setObjectName(QStringLiteral("acRemoveLimit"));
            // Direct, unlike the other two actions: removing a limit leaves the panel and its menu
            // in place.
            connect(remove, &QAction::triggered, this, [this, kind, id] { FLimits->Remove(kind, id); });
            items << limit << remove;
        }
        return items;
    }, false);  // the graph's menu is about the application; the window's menu is on the caption bar
    QIcon icon = kind == TRowKind::Application ? TrafficRowIcon(iconName, FDataDirs) : QIcon();
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    // The same icon at 16 and 32 px.
    panel->SetPicture(pictureOf(icon, 16), pictureOf(icon, 32));
    panel->bProps->hide();  // an application has no interface properties
    FPanels[{kind, id}] = panel;
}

void TApplicationWatchers::store() {
    if (!FStorage) return;
    try {
        FStorage->Open(false);
        FStorage->DeleteSection(kSection);
        // Saved in FWatched's order for kHost, numbered from 1.
        const std::vector<std::string>& keys = FWatched.Of(kHost);
        FStorage->WriteInteger(kSection, "Count", static_cast<std::int64_t>(keys.size()));
        for (std::size_t n = 0; n < keys.size(); ++n) FStorage->WriteString(kSection, std::to_string(n + 1), keys[n]);
        FStorage->Close();
    } catch (const std::exception& e) {
        emit Problem(tr("The watched applications could not be stored: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

void TApplicationWatchers::SetPeriod(TPeriod period) {
    FPeriod = period;
    updateAsking();
}

void TApplicationWatchers::updateAsking() {
    if (FPanels.empty()) {
        FAskTimer.stop();
        return;
    }
    // The timer restarts only when stopped or when the period changed, so repeated calls keep its
    // beat.
    if (!FAskTimer.isActive() || FAskTimer.Period() != PeriodMs(FPeriod)) {
        FAskTimer.StartOnBeat(PeriodMs(FPeriod));
        FFeed->Ask();  // the first reading now: the baseline comes a beat sooner
    }
}

void TApplicationWatchers::arrived() {
    // Does nothing unless the feed has a new answer to take.
    if (!FFeed->TakeArrived()) return;
    // A counter that restarted numbered its rows anew: each panel follows
    // its row's new link (its next reading is a baseline).
    for (auto& [key, panel] : FPanels) {
        const std::uint32_t index = FFeed->Links().IndexOf(key.first, key.second);
        if (panel->Adapter().IntfIdx == index) continue;
        TAdapter adapter = panel->Adapter();
        adapter.IntfIdx = index;
        panel->SetAdapter(adapter);
    }
    // Limits are checked before notes are drawn, but the notes still show what this answer
    // reports, not what was just sent.
    FLimits->Check();
    showLimits();
    if (FApplicationsWindow) FApplicationsWindow->ShowLatest();
}

void TApplicationWatchers::showLimits() {
    const TAppNetReply& latest = FFeed->Latest();
    for (auto& [key, panel] : FPanels) {
        QString note;
        if (latest.Answer)
            for (const TTrafficRow& row : latest.Answer->Rows) {
                if (row.Kind != key.first || row.Id != key.second || !row.Limit) continue;
                QStringList ways;
                // Only the directions the service limits appear, so a zero rate adds nothing to
                // the note.
                if (row.Limit->ReceivedRate) ways << QStringLiteral("↓ ") + QString::fromStdString(FormatSize(static_cast<double>(row.Limit->ReceivedRate)) + "/s");
                if (row.Limit->SentRate) ways << QStringLiteral("↑ ") + QString::fromStdString(FormatSize(static_cast<double>(row.Limit->SentRate)) + "/s");
                note = tr("limited to %1").arg(ways.join(QStringLiteral(" ")));
                break;
            }
        panel->SetNote(note);
        if (QAction* remove = panel->findChild<QAction*>(QStringLiteral("acRemoveLimit")))
            remove->setEnabled(FLimits->Of(key.first, key.second).has_value() || !note.isEmpty());
    }
}

void TApplicationWatchers::AskLimit(TRowKind kind, const std::string& id, QWidget* parent) {
    std::string entryName;
    if (kind == TRowKind::Application) entryName = DesktopEntryOf(id, FDataDirs).Name;
    const QString name = VisibleText(TrafficRowName(kind, id, entryName));
    // With no kept limit, the dialog starts at zero in both directions.
    const TApplicationLimits::TLimit kept = FLimits->Of(kind, id).value_or(TApplicationLimits::TLimit{});
    auto* dialog = new TLimitDialog(parent, name, kept.ReceivedRate, kept.SentRate);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, kind, id] {
        // An all-zero answer becomes a removal in Set.
        FLimits->Set(kind, id, {dialog->ReceivedRate(), dialog->SentRate()});
    });
    // open() does not block; the limit is applied only when the dialog is accepted.
    dialog->open();
}

TApplicationsWindow* TApplicationWatchers::ShowWindow() {
    // The window is built and connected once and kept. Later calls just show and raise it.
    if (!FApplicationsWindow) {
        FApplicationsWindow = new TApplicationsWindow(FWindow, *FFeed);
        FApplicationsWindow->SetWatched([this](TRowKind k, const std::string& i) { return IsWatched(k, i); });
        FApplicationsWindow->SetLimitKept([this](TRowKind k, const std::string& i) { return FLimits->Of(k, i).has_value(); });
        connect(FApplicationsWindow, &TApplicationsWindow::WatchChanged, this,
                [this](TRowKind kind, const std::string& id, bool on) { SetWatched(kind, id, on); });
        connect(FApplicationsWindow, &TApplicationsWindow::LimitAsked, this,
                [this](TRowKind kind, const std::string& id) { AskLimit(kind, id, FApplicationsWindow); });
        connect(FApplicationsWindow, &TApplicationsWindow::RemoveLimitAsked, this,
                [this](TRowKind kind, const std::string& id) { FLimits->Remove(kind, id); });
    }
    FApplicationsWindow->show();
    FApplicationsWindow->raise();
    FApplicationsWindow->activateWindow();
    return FApplicationsWindow;
}

}  // namespace vx
