#include "shell/window_modes.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "persistence/lm_form.h"
#include "shell/autostart.h"
#include "shell/desktop_session.h"
#include "shell/main_menus.h"
#include "shell/settings_location.h"
#include "shell/taskbar_hint.h"
#include "sysinfo/version_info.h"
#include "shell/tray_part.h"
#include "watcher/ask_yes_no.h"

namespace vx {

TWindowModes::TWindowModes(TLMForm& window, TMainMenus& menus, TTrayPart& tray)
    : QObject(&window), FWindow(window), FMenus(menus), FTray(tray) {
    connect(menus.acOnTop, &QAction::triggered, this, [this] {
        FWindow.SetWindowFlagInPlace(Qt::WindowStaysOnTopHint, !(FWindow.windowFlags() & Qt::WindowStaysOnTopHint));
        FMenus.acOnTop->setChecked(FWindow.windowFlags() & Qt::WindowStaysOnTopHint);
    });
    connect(menus.acCaption, &QAction::triggered, this, [this] { ApplyCaption(true); });
    connect(menus.acHide, &QAction::triggered, this, &TWindowModes::hideOrShow);
    connect(menus.acAutostart, &QAction::triggered, this, &TWindowModes::autostart);
    for (QMenu* menu : {menus.ViewMenu, menus.PopupMenu1})
        connect(menu, &QMenu::aboutToShow, this, &TWindowModes::updateOnTopAvailability);
    // Hide while the window is up, Show while it is hidden or minimised.
    connect(menus.PopupMenu1, &QMenu::aboutToShow, this,
            [this] { FMenus.acHide->setText(windowIsAway() ? TMainMenus::tr("&Show") : TMainMenus::tr("&Hide")); });
    for (QMenu* menu : {menus.MainMenuFile, menus.PopupMenu1})
        connect(menu, &QMenu::aboutToShow, this, [this] { FMenus.acAutostart->setChecked(TAutostart::Enabled()); });
    connect(&tray, &TTrayPart::Activated, this, &TWindowModes::BringBack);
    connect(&tray, &TTrayPart::IconShown, this, &TWindowModes::ApplyTaskbarHint);
    updateOnTopAvailability();
}

void TWindowModes::Restored() {
    FMenus.acOnTop->setChecked(FWindow.windowFlags() & Qt::WindowStaysOnTopHint);
    ApplyCaption(false);
}

// Always Visible is greyed where it cannot work, with the reason where the
// user sees it: the menus show their tooltips, and the status tip says it
// too. Asked again whenever a menu with it opens, since the window manager
// may change while Vantrix runs.
void TWindowModes::updateOnTopAvailability() {
    const QString reason = StayOnTopUnavailableReason();
    FMenus.acOnTop->setEnabled(reason.isEmpty());
    FMenus.acOnTop->setToolTip(reason);  // empty: the text, as for any action
    FMenus.acOnTop->setStatusTip(reason);
}

void TWindowModes::ApplyCaption(bool toggled) {
    QMenuBar* bar = FWindow.menuBar();
    const bool hasCaption = !(FWindow.windowFlags() & Qt::FramelessWindowHint);
    const int menuHeight = bar->sizeHint().height();
    if (FMenus.acCaption->isChecked()) {
        if (hasCaption && bar->isVisible()) return;
        bar->show();
        FWindow.SetWindowFlagInPlace(Qt::FramelessWindowHint, false);
        if (toggled) FWindow.resize(FWindow.width(), FWindow.height() + menuHeight);
        return;
    }
    FWindow.SetWindowFlagInPlace(Qt::FramelessWindowHint, true);
    bar->hide();
    if (toggled) FWindow.resize(FWindow.width(), FWindow.height() - menuHeight);
}

// The tray icon is the way back to a hidden window. Where the desktop has no
// tray, hiding would lose the window for good: it is minimised instead.
void TWindowModes::hideOrShow() {
    if (windowIsAway())
        BringBack();
    else if (FTray.InTray())
        FWindow.hide();
    else
        FWindow.showMinimized();
}

bool TWindowModes::windowIsAway() const { return !FWindow.isVisible() || FWindow.isMinimized(); }

void TWindowModes::BringBack() {
    if (!PlatformCanUnminimize() && FWindow.isVisible() && !FWindow.isActiveWindow()) {
        // The compositor neither says whether it minimised the window nor
        // takes a request to undo it: shown anew, the window comes up as a
        // new one, in front.
        FWindow.setWindowState(FWindow.windowState() & ~Qt::WindowMinimized);
        FWindow.hide();
    }
    FWindow.setWindowState((FWindow.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    FWindow.show();
    FWindow.raise();
    FWindow.activateWindow();
}

void TWindowModes::ApplyTaskbarHint() {
    QTimer::singleShot(100, this, [this] {
        if (FWindow.isVisible()) SetSkipTaskbar(&FWindow, FTray.InTray());
    });
}

// The check mark is whether the entry exists (the user may remove it by hand).
void TWindowModes::autostart() {
    const std::string program = ProgramFileName();
    if (FMenus.acAutostart->isChecked()) {
        const std::string why = TAutostart::Enable(program, TStorageQuery{}.IsPortableLocation(program));
        if (!why.empty())
            ShowPlainMessage(&FWindow, QMessageBox::Warning, TMainMenus::tr("Start with the desktop"),
                             TMainMenus::tr("Vantrix cannot be started with the desktop from where it is: %1")
                                 .arg(QString::fromStdString(why)));
    } else {
        TAutostart::Disable();
    }
    FMenus.acAutostart->setChecked(TAutostart::Enabled());
}

}  // namespace vx
