#pragma once

// The main window's commands and menus, as a form designer would lay them
// out: every action (named, for the settings file and for tests), the menu
// bar, the Monitor menu (one item per interface), the units and period
// radio items, the tray readout's menu and the context menu that holds
// every command, so that nothing is out of reach while the caption (and the
// menu bar) is hidden. The window connects them to what they do.

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <string>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;

namespace vx {

class TNetworkConfiguration;

struct TMainMenus {
    Q_DECLARE_TR_FUNCTIONS(vx::TMainMenus)

public:
    explicit TMainMenus(QMainWindow* window);

    // The Monitor menu: an item per interface of `snapshot`, checked where
    // `watched` says; each item's data is the interface's index.
    void FillMonitorMenu(const TNetworkConfiguration& snapshot, const std::function<bool(const std::string&)>& watched);
    // The tray readout's menu: "Off", then an item per interface, `chosen`
    // checked; `choose` is called with the name picked ("" for off).
    void FillTrayReadoutMenu(const TNetworkConfiguration& snapshot, const QString& chosen,
                             const std::function<void(const QString&)>& choose);

    QAction *acExit, *acAbout, *acOnTop, *acIntfView, *acCaption, *acHide, *acOOI, *acRefresh, *acPersistent;
    QAction* acAutostart;     // "Start with the desktop": the XDG autostart entry
    QAction* acUsage;         // "Usage...": the usage history window
    QAction* acHideVirtual;   // the list without virtual interfaces (the uplink total stays)
    QAction* acRemoteHosts;   // "Remote Hosts...": other machines' exporters, listed under their names
    QAction* acApplications;  // the Applications window: traffic per application
    QAction* acNewApplications;  // told when an application first uses the network (opt-in)
    QAction *pmTransfer, *pmSpeed, *pmFast, *pmNormal, *pmSlow;
    QActionGroup *UnitGroup, *PeriodGroup;
    QMenu* MainMenuFile;
    QMenu* ViewMenu;
    QMenu* MonitorMenu;      // which interfaces are watched
    QMenu* TrayReadoutMenu;  // which interface's rates the tray icon shows, or none
    QMenu* PopupMenu1;       // the context and tray menu
};

}  // namespace vx
