/*
 * Builds each main-window command as a QAction owned by the window, then places the same action
 * objects into the menu bar and into the context menu, so a command checked in one menu shows
 * checked in the other. The Monitor and tray readout menus are created empty and are refilled from
 * a network snapshot whenever the caller asks. Each Monitor item carries its interface's index as
 * data, and each readout item carries its interface's name. Apart from the readout items, which
 * this code connects to the callback it is given, the window connects the actions afterwards.
 */
#include "shell/main_menus.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "netconfig/network_configuration.h"
#include "shell/autostart.h"
#include "watcher/display_helpers.h"
#include "watcher/watcher_period.h"

namespace vx {

TMainMenus::TMainMenus(QMainWindow* window) {
    // Every command made here has an object name and is parented to the window; an empty key
    // sequence leaves the action without a shortcut.
    auto make = [window](const char* name, const QString& caption, QKeySequence key, bool checkable, bool checked) {
        auto* a = new QAction(caption, window);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        a->setCheckable(checkable);
        a->setChecked(checked);
        window->addAction(a);  // shortcuts work without the menu bar too
        return a;
    };
    acExit = make("acExit", tr("E&xit"), {}, false, false);
    acExit->setToolTip(tr("Exit"));
    acExit->setStatusTip(tr("Quits the application"));
    acAbout = make("acAbout", tr("&About..."), QKeySequence(Qt::Key_F1), false, false);
    acOnTop = make("acOnTop", tr("Always &Visible"), {}, true, false);
    acIntfView = make("acIntfView", tr("&Interface View"), QKeySequence(Qt::CTRL | Qt::Key_I), true, false);
    // The caption starts checked. The stored layout can overwrite this, because the window
    // registers the action's Checked property.
    acCaption = make("acCaption", tr("Window &Caption"), QKeySequence(Qt::CTRL | Qt::Key_W), true, true);
    acHide = make("acHide", tr("&Hide"), {}, false, false);
    // Starts checked, as the tree's Tag starts at 1; after a restore the window sets it again from
    // the Tag.
    acOOI = make("acOOI", tr("&Only Operational Interfaces"), {}, true, true);
    acRefresh = make("acRefresh", tr("&Refresh"), QKeySequence(Qt::Key_F5), false, false);
    acPersistent = make("acPersistent", tr("Persistent &layout and settings"), {}, true, false);
    // Its initial state is read from the autostart entry itself, not from the settings file; the
    // window never registers this action with the layout manager.
    acAutostart = make("acAutostart", tr("Start with the &desktop"), {}, true, TAutostart::Enabled());
    acUsage = make("acUsage", tr("&Usage..."), QKeySequence(Qt::CTRL | Qt::Key_U), false, false);
    acUsage->setStatusTip(tr("Traffic per day and month, and the monthly allowance"));
    acHideVirtual = make("acHideVirtual", tr("Hide Virtual Inter&faces"), {}, true, false);
    acHideVirtual->setStatusTip(tr("Lists only the physical interfaces and their total"));
    acRemoteHosts = make("acRemoteHosts", tr("Remote Host&s..."), {}, false, false);
    acApplications = make("acApplications", tr("Traffic &by Application..."), {}, false, false);
    acApplications->setStatusTip(tr("Which application uses the network"));
    acNewApplications = make("acNewApplications", tr("Tell When an Application First Uses the Net&work"), {}, true, false);
    acNewApplications->setStatusTip(tr("A desktop notification the first time an application uses the network"));
    acRemoteHosts->setStatusTip(tr("Other machines whose interfaces are listed, read from their node exporter"));

    // The bar's menus come in this order: File, Monitor, View, Help.
    QMenuBar* bar = window->menuBar();
    MainMenuFile = bar->addMenu(tr("&File"));
    for (QAction* a : {acRefresh, acRemoteHosts}) MainMenuFile->addAction(a);
    MainMenuFile->addSeparator();
    for (QAction* a : {acPersistent, acAutostart}) MainMenuFile->addAction(a);
    MainMenuFile->addSeparator();
    MainMenuFile->addAction(acExit);
    // Left empty here. FillMonitorMenu fills it, and the same QMenu object is later added to the
    // context menu as a submenu.
    MonitorMenu = bar->addMenu(tr("&Monitor"));
    MonitorMenu->setObjectName(QStringLiteral("MonitorMenu"));

    ViewMenu = bar->addMenu(tr("&View"));
    ViewMenu->setToolTipsVisible(true);
    for (QAction* a : {acIntfView, acOOI, acHideVirtual, acUsage, acApplications, acNewApplications}) ViewMenu->addAction(a);
    ViewMenu->addSeparator();
    for (QAction* a : {acOnTop, acCaption}) ViewMenu->addAction(a);
    ViewMenu->addSeparator();
    // Unlike make, this adds the item straight to a menu and not to the window, so it has no
    // shortcut. The group makes the items exclusive, and the int tag is the data the window's
    // group handlers store.
    auto radio = [](QMenu* menu, QActionGroup* group, const char* name, const QString& caption, int tag) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setData(tag);
        group->addAction(a);
        return a;
    };
    QMenu* units = ViewMenu->addMenu(tr("Default U&nits"));
    UnitGroup = new QActionGroup(window);
    pmTransfer = radio(units, UnitGroup, "pmTransfer", tr("&Transfer"), 0);
    pmSpeed = radio(units, UnitGroup, "pmSpeed", tr("&Speed"), 1);
    // Transfer (tag 0) is checked until a restore sets the units.
    pmTransfer->setChecked(true);
    QMenu* period = ViewMenu->addMenu(tr("Update &Period"));
    PeriodGroup = new QActionGroup(window);
    std::vector<QAction*> periods;
    // One radio item per kPeriods entry, whose data is the period's enum value.
    for (const TPeriodInfo& p : kPeriods)
        periods.push_back(radio(period, PeriodGroup, p.ObjectName, tr(p.MenuText), static_cast<int>(p.Period)));
    // Indexing by the enum's value requires kPeriods to list the periods in enum order, with Fast,
    // Normal and Slow among them.
    pmFast = periods[static_cast<int>(TPeriod::Fast)];
    pmNormal = periods[static_cast<int>(TPeriod::Normal)];
    pmSlow = periods[static_cast<int>(TPeriod::Slow)];
    pmNormal->setChecked(true);
    TrayReadoutMenu = ViewMenu->addMenu(tr("Tra&y Readout"));
    TrayReadoutMenu->setObjectName(QStringLiteral("TrayReadoutMenu"));
    bar->addMenu(tr("&Help"))->addAction(acAbout);

    // The context menu reuses the actions and submenus of the menu bar, adding Hide, which the
    // menu bar lacks. A check made through either menu therefore shows in both.
    PopupMenu1 = new QMenu(window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setToolTipsVisible(true);
    for (QAction* a : {acIntfView, acOOI, acHideVirtual, acUsage, acApplications, acNewApplications}) PopupMenu1->addAction(a);
    PopupMenu1->addMenu(MonitorMenu);
    PopupMenu1->addSeparator();
    for (QAction* a : {acOnTop, acCaption}) PopupMenu1->addAction(a);
    PopupMenu1->addMenu(units);
    PopupMenu1->addMenu(period);
    PopupMenu1->addMenu(TrayReadoutMenu);
    PopupMenu1->addSeparator();
    for (QAction* a : {acRefresh, acRemoteHosts, acPersistent, acAutostart}) PopupMenu1->addAction(a);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(acAbout);
    PopupMenu1->addSeparator();
    for (QAction* a : {acHide, acExit}) PopupMenu1->addAction(a);
}

void TMainMenus::FillMonitorMenu(const TNetworkConfiguration& snapshot,
                                 const std::function<bool(const std::string&)>& watched) {
    // Each call rebuilds the menu from scratch, so every item's check comes from `watched`, not
    // from the previous items.
    MonitorMenu->clear();
    for (std::uint16_t i = 0; i < snapshot.AdapterCount(); ++i) {
        const TAdapter a = snapshot.Adapter(i);
        QString text = ShownName(a.Name);
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a name's '&' is no shortcut
        QAction* item = MonitorMenu->addAction(text);
        item->setCheckable(true);
        item->setChecked(watched(a.Name));
        // Because the interface index is stored, not the position, the window's handler finds the
        // adapter by index even after a refresh reorders the snapshot.
        item->setData(QVariant::fromValue<qlonglong>(a.IntfIdx));
    }
}

void TMainMenus::FillTrayReadoutMenu(const TNetworkConfiguration& snapshot, const QString& chosen,
                                     const std::function<void(const QString&)>& choose) {
    TrayReadoutMenu->clear();  // its actions; the group of the last filling goes too
    // Each opening of the menu makes a new group, so the groups of earlier fillings are deleted
    // here; otherwise they would pile up as children of the menu.
    qDeleteAll(TrayReadoutMenu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    // The group keeps the items exclusive, and the one checked is the item whose name equals
    // `chosen`.
    auto* group = new QActionGroup(TrayReadoutMenu);
    auto add = [&](const QString& text, const QString& name) {
        QAction* a = TrayReadoutMenu->addAction(text);
        a->setCheckable(true);
        a->setChecked(name == chosen);
        a->setData(name);
        group->addAction(a);
        // `choose` and `name` are captured by value because the call comes after this method has
        // returned; the menu, as context object, ends the connection with it.
        QObject::connect(a, &QAction::triggered, TrayReadoutMenu, [choose, name] { choose(name); });
        return a;
    };
    add(tr("&Off"), QString());
    TrayReadoutMenu->addSeparator();
    for (std::uint16_t i = 0; i < snapshot.AdapterCount(); ++i) {
        const TAdapter a = snapshot.Adapter(i);
        QString shown = ShownName(a.Name);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Interface names, chosen by their first letters as in the Monitor menu.
        add(shown, QString::fromStdString(a.Name))->setProperty("vxInterfaceItem", true);
    }
}

}  // namespace vx
