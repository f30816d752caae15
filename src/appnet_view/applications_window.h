#pragma once

// The Applications window: which application uses the network. Once a
// second it asks the per-application counter for this user's rows and
// shows, per application, its name and icon (from its desktop entry), its
// download and upload rates and its totals since the counter started,
// sortable by any column; an application's row opens onto its processes'
// command names. The user's own services and sessions, the system's
// services, other users and the rest of the system follow as rows of their
// own. Without the counter, the window says why in one sentence and what
// to do. A row's check box (and its context menu) watches it in a panel of
// the main window; "Limit..." and "Remove Limit" ask the window's owner to
// limit it, and a limited row shows its limit as the counter holds it, and
// in its tooltip what the limit dropped.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "appnet/appnet_asker.h"
#include "appnet/appnet_client.h"
#include "meter/application_feed.h"
#include "meter/meter_tap.h"
#include "sysinfo/clock.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx {

class TApplicationsWindow : public QDialog {
    Q_OBJECT
public:
    enum Column { colName, colDownload, colUpload, colReceived, colSent, colLimit, colCount };
    using TAsk = TAppNetAsker::TAsk;

    // ask: the counter's answer (the installed service's when empty),
    // asked on a thread of its own: the window never waits on it.
    // clock: what the rates are timed by (the system's when null).
    explicit TApplicationsWindow(QWidget* parent = nullptr, TAsk ask = {}, std::shared_ptr<IClock> clock = nullptr);
    // Over the program's feed, shared with the watchers of applications:
    // its owner calls ShowLatest when the feed took a reply in.
    TApplicationsWindow(QWidget* parent, TApplicationFeed& feed);
    ~TApplicationsWindow() override;

    // Asks now (what the timer does), unless a question is under way or was
    // asked moments ago; the answer is shown when it comes.
    void Refresh();
    // Shows the feed's latest reply.
    void ShowLatest();
    // Which rows are watched (their check boxes follow it).
    void SetWatched(std::function<bool(TRowKind, const std::string&)> watched);
    // Which rows have a limit kept for them (Remove Limit is offered for
    // those too, running or not).
    void SetLimitKept(std::function<bool(TRowKind, const std::string&)> kept) { FLimitKept = std::move(kept); }
    // The row of an application comes into view, selected (when the
    // counter has not listed it yet, once it does).
    void SelectRow(TRowKind kind, const std::string& id);
    // What the window says instead of the list; "" while it shows the list.
    QString Problem() const;
    // The row of an application id or unit (kind and id), or nullptr.
    QTreeWidgetItem* RowOf(TRowKind kind, const std::string& id) const;
    // Says in a line below the list why a limit could not be set ("": the
    // line goes).
    void SayAboutLimit(const QString& sentence);

    QTreeWidget* List;
    QLabel* Message;
    QLabel* LimitMessage;

signals:
    // An answer (or why there is none) is shown.
    void Answered();
    // The user checked or unchecked a row's "Watch".
    void WatchChanged(vx::TRowKind kind, const std::string& id, bool watched);
    // The user chose "Limit..." or "Remove Limit" on a row.
    void LimitAsked(vx::TRowKind kind, const std::string& id);
    void RemoveLimitAsked(vx::TRowKind kind, const std::string& id);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void showReply(const TAppNetReply& reply);
    void showAnswer(const TAppNetAnswer& answer);
    void showProblem(const TAppNetReply& reply);
    QTreeWidgetItem* rowFor(const TTrafficRow& row);
    void widenForNames();
    void showRowMenu(const QPoint& at);
    void showLimit(QTreeWidgetItem* item, const TTrafficRow& row);

    QTimer FTimer;
    // Standing alone: a meter and a feed of its own (made first, ended last).
    std::unique_ptr<TTrafficMeter> FOwnMeter;
    std::unique_ptr<TApplicationFeed> FOwnFeed;
    // The rows are links of a traffic meter: each row's rates are its tap's,
    // counted answer by answer under the one counter rule.
    TApplicationFeed& FFeed;
    std::map<std::pair<TRowKind, std::string>, TMeterTap> FTaps;
    std::string FShownInstance;  // the counter instance whose rates the taps show
    std::function<bool(TRowKind, const std::string&)> FWatched;
    std::function<bool(TRowKind, const std::string&)> FLimitKept;
    bool FFilling = false;  // check boxes set by the window, not the user
    std::map<std::pair<TRowKind, std::string>, QTreeWidgetItem*> FRows;
    std::vector<std::string> FDataDirs;
    std::string FCgroupRoot;
    bool FWidened = false;
    std::map<std::pair<TRowKind, std::string>, bool> FLimited;  // by the latest answer
    std::optional<std::pair<TRowKind, std::string>> FToSelect;  // asked for before it was listed
};

}  // namespace vx
