#pragma once

// The main window's applications: the program's one feed of the
// per-application counter (a host of the traffic meter), the watchers of
// applications (panels in the watcher stack like an interface's, named by
// the application's desktop entry, with its id in the tooltip) and the
// Applications window over the same feed. The feed is asked on the
// watchers' beat while a watcher of an application is open, and by the
// window while it is shown; otherwise never. Which applications are
// watched lives in the watched set (host kHost, by "<kind>:<id>") and is
// stored at once in the settings file's own section, in either mode. The
// user's limits of applications (application_limits.h) are set from the
// window's rows and the watchers' menus.

#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <string>

#include "appnet/traffic_rows.h"
#include "meter/application_feed.h"
#include "shell/application_limits.h"
#include "watcher/beat_timer.h"
#include "watcher/watcher_period.h"

namespace vx {

class ILayoutManagerStorage;
class TApplicationsWindow;
class TWatchedSet;
class TWatcherStack;
class Tfrm_vx_Watcher;

class TApplicationWatchers : public QObject {
    Q_OBJECT
public:
    // The meter's number of the applications: right after this machine.
    static constexpr TTrafficMeter::THost kHost = TTrafficMeter::kThisMachine + 1;
    static constexpr const char* kSection = "WatchedApplications";

    // window: the main window (the Applications window's parent); socket:
    // the counter service's. The feed becomes the meter's host kHost.
    TApplicationWatchers(QWidget* window, TTrafficMeter& meter, TWatcherStack& stack, TWatchedSet& watched,
                         std::string socket);
    ~TApplicationWatchers() override;

    // Reads which applications are watched and opens their panels.
    void Load(ILayoutManagerStorage* storage);
    bool IsWatched(TRowKind kind, const std::string& id) const;
    // Watches a row of the counter or stops, stored at once.
    void SetWatched(TRowKind kind, const std::string& id, bool watched);
    void SetPeriod(TPeriod period);
    // The panel of a row, or null.
    Tfrm_vx_Watcher* PanelOf(TRowKind kind, const std::string& id) const;
    // Opens (or raises) the Applications window.
    TApplicationsWindow* ShowWindow();
    TApplicationFeed& Feed() const { return *FFeed; }
    TApplicationLimits& Limits() const { return *FLimits; }
    // "Limit...": the limit dialog for a row, over `parent`.
    void AskLimit(TRowKind kind, const std::string& id, QWidget* parent);

signals:
    // A store failed: what to tell the user.
    void Problem(const QString& message);

private:
    void open(TRowKind kind, const std::string& id);
    void store();
    void arrived();
    void updateAsking();
    void showLimits();

    QWidget* FWindow;
    TWatcherStack& FStack;
    TWatchedSet& FWatched;
    ILayoutManagerStorage* FStorage = nullptr;
    std::vector<std::string> FDataDirs;
    std::map<std::pair<TRowKind, std::string>, Tfrm_vx_Watcher*> FPanels;
    TBeatTimer FAskTimer;  // the watchers' beat, while one is open
    TPeriod FPeriod = TPeriod::Normal;
    QPointer<TApplicationsWindow> FApplicationsWindow;
    std::unique_ptr<TApplicationFeed> FFeed;  // its asker ends before what its replies reach
    std::unique_ptr<TApplicationLimits> FLimits;  // over the feed: ends before it
};

}  // namespace vx
