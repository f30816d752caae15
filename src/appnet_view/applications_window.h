#pragma once

// The Applications window: which application uses the network. Once a
// second it asks the per-application counter for this user's rows and
// shows, per application, its name and icon (from its desktop entry), its
// download and upload rates and its totals since the counter started,
// sortable by any column; an application's row opens onto its processes'
// command names. The user's own services and sessions, the system's
// services, other users and the rest of the system follow as rows of their
// own. Without the counter, the window says why in one sentence and what
// to do.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "appnet/appnet_asker.h"
#include "appnet/appnet_client.h"
#include "meter/application_links.h"
#include "meter/meter_tap.h"
#include "sysinfo/clock.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx {

class TApplicationsWindow : public QDialog {
    Q_OBJECT
public:
    enum Column { colName, colDownload, colUpload, colReceived, colSent, colCount };
    using TAsk = TAppNetAsker::TAsk;

    // ask: the counter's answer (the installed service's when empty),
    // asked on a thread of its own: the window never waits on it.
    // clock: what the rates are timed by (the system's when null).
    explicit TApplicationsWindow(QWidget* parent = nullptr, TAsk ask = {}, std::shared_ptr<IClock> clock = nullptr);

    // Asks now (what the timer does), unless a question is under way; the
    // answer is shown when it comes.
    void Refresh();
    // What the window says instead of the list; "" while it shows the list.
    QString Problem() const;
    // The row of an application id or unit (kind and id), or nullptr.
    QTreeWidgetItem* RowOf(TRowKind kind, const std::string& id) const;

    QTreeWidget* List;
    QLabel* Message;

signals:
    // An answer (or why there is none) is shown.
    void Answered();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showReply(const TAppNetReply& reply);
    void showAnswer(const TAppNetAnswer& answer);
    void showProblem(const TAppNetReply& reply);
    QTreeWidgetItem* rowFor(const TTrafficRow& row);
    void widenForNames();

    QTimer FTimer;
    std::shared_ptr<IClock> FClock;
    std::string FInstance;
    // The rows are links of a traffic meter: each row's rates are its tap's,
    // counted answer by answer under the one counter rule.
    std::shared_ptr<TApplicationLinks> FLinks;
    std::shared_ptr<TTrafficMeter> FMeter;
    TTrafficMeter::THost FHost = 0;
    std::map<std::pair<TRowKind, std::string>, TMeterTap> FTaps;
    std::map<std::pair<TRowKind, std::string>, QTreeWidgetItem*> FRows;
    std::vector<std::string> FDataDirs;
    std::string FCgroupRoot;
    bool FWidened = false;
    TAppNetAsker FAsker;  // last: it ends first, before what its answers reach
};

}  // namespace vx
