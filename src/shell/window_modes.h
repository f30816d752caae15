#pragma once

// The main window's modes and the commands that switch them: Always
// Visible (greyed with its reason where the window manager cannot keep a
// window above), the caption (without it, neither title bar nor menu bar),
// Hide and Show (the tray icon is the way back; without a tray the window
// is minimised instead), no taskbar button while a tray holds the icon,
// and Start with the desktop.

#include <QObject>

namespace vx {

class TLMForm;
class TTrayPart;
struct TMainMenus;

class TWindowModes : public QObject {
    Q_OBJECT
public:
    TWindowModes(TLMForm& window, TMainMenus& menus, TTrayPart& tray);

    // The menus' checks from the window as restored.
    void Restored();
    // The caption as its check says; toggled: by the user (the window
    // grows or shrinks by the menu bar).
    void ApplyCaption(bool toggled);
    // Back from the tray (or from a second start): shown in the state it
    // had (maximised stays maximised), raised and focused.
    void BringBack();
    // No taskbar button while the icon is in a tray (asked once the window
    // is mapped).
    void ApplyTaskbarHint();

private:
    void updateOnTopAvailability();
    void hideOrShow();
    void autostart();
    bool windowIsAway() const;

    TLMForm& FWindow;
    TMainMenus& FMenus;
    TTrayPart& FTray;
};

}  // namespace vx
