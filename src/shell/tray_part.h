#pragma once

// The main window's tray part: the tray icon (shown once the desktop has a
// tray, looked for again now and then while it has none), its tooltip with
// the rates of every watched interface, the tray readout (one interface's
// rates drawn into the icon at the watcher period, read through the traffic
// meter) and the messages that do not block (the tray's balloon, else a
// window of their own).

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "meter/meter_tap.h"
#include "netconfig/network_configuration.h"
#include "watcher/beat_timer.h"
#include "watcher/tray_readout.h"
#include "watcher/watcher_period.h"

class QMenu;
class QSystemTrayIcon;

namespace vx {

class Tfrm_vx_Watcher;

class TTrayPart : public QObject {
    Q_OBJECT
public:
    // window: what the icon brings back, and where messages go without a
    // tray; menu: the icon's context menu; snapshot: the interfaces the
    // readout is chosen from by name.
    TTrayPart(QWidget* window, QMenu* menu, TTrafficMeter& meter, const TNetworkConfiguration& snapshot);
    ~TTrayPart() override;

    // The tray icon; null while the desktop has no tray.
    QSystemTrayIcon* Icon() const { return FIcon; }
    // Whether the icon is in a tray that exists (the way back to a hidden window).
    bool InTray() const;

    // The interface whose rates the icon shows ("" for none), in `units`,
    // at `period`. Drawn at once.
    void ShowReadout(const QString& interfaceName, int units, TPeriod period);
    // The readout's units from its next tick on.
    void SetUnits(int units) { FUnits = units; }
    // The snapshot was read again: the readout's interface is looked up anew.
    void SnapshotChanged();
    // One tick of the readout, read now.
    void UpdateReadout() { updateReadout(0); }
    // The readout as last drawn (its texts; empty while off).
    const TTrayReadout& LastReadout() const { return FReadout; }
    // The tooltip: the program's name, then each panel's rates.
    void UpdateToolTip(const std::vector<Tfrm_vx_Watcher*>& watchers);
    // A message for the user where it does not block.
    void Notify(const QString& message, bool warning);

signals:
    // The icon was clicked.
    void Activated();
    // The icon came (the window's taskbar button may go).
    void IconShown();

private:
    void follow();
    void updateReadout(std::uint64_t beat);
    void setIcon(const QIcon& icon);

    QWidget* FWindow;
    QMenu* FMenu;
    const TNetworkConfiguration& FSnapshot;
    QSystemTrayIcon* FIcon = nullptr;  // only while the desktop has a tray
    QTimer FTrayWatch;                 // looks for a tray while there is none
    QIcon FPlainIcon;                  // the program's picture, shown while the readout is off
    TBeatTimer FReadoutTimer;          // at the watcher period while the readout is on
    TMeterTap FReadoutTap;
    std::string FReadoutName;
    std::optional<std::uint32_t> FReadoutLink;  // the readout interface's index while it exists
    int FUnits = 0;
    TTrayReadout FReadout;
};

}  // namespace vx
