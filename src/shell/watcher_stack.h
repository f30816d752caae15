#pragma once

// The main window's watcher stack: the scrolling area that holds the open
// watcher panels, newest on top, each reading its interface through the
// traffic meter. While none is open it says how to open one. A left drag
// on its empty part moves the window (the way to move it while its title
// bar is hidden). Panels are known by their host and interface name.

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "meter/traffic_meter.h"
#include "netconfig/adapter.h"
#include "watcher/watcher_period.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QWidget;

namespace vx {

class Tfrm_vx_Watcher;

class TWatcherStack : public QObject {
    Q_OBJECT
public:
    static const char* const kNoWatcherHint;
    static const char* const kNoWatcherHintListShown;

    TWatcherStack(QWidget* parent, std::shared_ptr<TTrafficMeter> meter);

    // The scrolling area, for the window's layout.
    QScrollArea* Area() const { return FScrollBox; }
    // The open panels, in the order they were opened.
    const std::vector<Tfrm_vx_Watcher*>& Watchers() const { return FWatchers; }
    // The panel of `host`'s interface of that name (without regard to
    // case), or nullptr.
    Tfrm_vx_Watcher* Find(TTrafficMeter::THost host, const std::string& name) const;
    // The host a panel reads.
    TTrafficMeter::THost HostOf(const Tfrm_vx_Watcher* w) const;
    // A new panel on `adapter` of `host`, on top of the others; `shown` is
    // the adapter as the panel names it. ownItems: the items the graph's
    // menu shows first (made for the panel), then the window's menu; with
    // none, the usage of its interface. A panel of its own items alone
    // (`windowMenu` false) keeps the window's menu on its caption bar.
    using TOwnItems = std::function<QList<QAction*>(Tfrm_vx_Watcher*)>;
    Tfrm_vx_Watcher* Open(TTrafficMeter::THost host, const TAdapter& adapter, const TAdapter& shown,
                          const QString& objectName, const TOwnItems& ownItems = {}, bool windowMenu = true);
    void Close(Tfrm_vx_Watcher* w);
    // The panels of hosts from `first` on close.
    void CloseHostsFrom(TTrafficMeter::THost first);

    // What every panel takes from the window: its caption menu and the
    // items of its graph's menu after its own, the units and the period.
    void SetMenu(QMenu* captionMenu) { FCaptionMenu = captionMenu; }
    void SetUnits(int units) { FUnits = units; }
    void SetPeriod(TPeriod period);
    // The graph's menu offers the usage of the panel's interface when set.
    void SetUsageOf(std::function<void(const QString& interfaceName)> show) { FUsageOf = std::move(show); }
    // The interface list above: before the first panel in Tab order, and
    // the hint says what to do with it shown or hidden.
    void SetList(QWidget* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateHint();
    void updateTabOrder();

    std::shared_ptr<TTrafficMeter> FMeter;
    QScrollArea* FScrollBox;
    QWidget* FArea;
    QLabel* FHint;
    std::vector<Tfrm_vx_Watcher*> FWatchers;
    std::vector<TTrafficMeter::THost> FHosts;  // each panel's host, in the order of FWatchers
    QMenu* FCaptionMenu = nullptr;
    int FUnits = 0;
    TPeriod FPeriod = TPeriod::Normal;
    std::function<void(const QString&)> FUsageOf;
    QWidget* FList = nullptr;
    std::optional<QPoint> FDragFrom;  // where a left press in the area began
};

}  // namespace vx
