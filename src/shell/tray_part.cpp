#include "shell/tray_part.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <cstdio>

#include "shell/startup.h"
#include "shell/taskbar_hint.h"
#include "sysinfo/outside_text.h"
#include "watcher/display_helpers.h"
#include "watcher/interface_pictures.h"
#include "watcher/watcher_panel.h"

namespace vx {
namespace {

constexpr int kTrayWatchMs = 3000;

}  // namespace

TTrayPart::TTrayPart(QWidget* window, QMenu* menu, TTrafficMeter& meter, const TNetworkConfiguration& snapshot)
    : QObject(window), FWindow(window), FMenu(menu), FSnapshot(snapshot),
      FReadoutTap(meter, TTrafficMeter::kThisMachine) {
    // The picture drawn here at once. The installed theme icon (the same
    // picture, in more sizes, unless the desktop's icon theme has its own)
    // replaces it once the window is painted: looking through the icon
    // themes takes a good part of a start, and a copy run from a folder or
    // a USB stick finds none.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(16)));
    icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(32)));
    FPlainIcon = icon;
    FWindow->setWindowIcon(icon);
    if (qApp) qApp->setWindowIcon(icon);
    // Looking for the desktop's tray (over D-Bus or XEmbed) takes a good
    // part of a start too; it happens just after the window is up. Where
    // there is none yet (a panel that starts after Vantrix, or none at all)
    // it is looked for again now and then, and the icon appears with it.
    FTrayWatch.setInterval(kTrayWatchMs);
    connect(&FTrayWatch, &QTimer::timeout, this, &TTrayPart::follow);
    QTimer::singleShot(0, this, &TTrayPart::follow);
    QTimer::singleShot(kDeferredStartDelayMs, this, [this] {
        const QIcon themed = QIcon::fromTheme(QStringLiteral(VX_APP_ID));
        if (themed.isNull()) return;
        FWindow->setWindowIcon(themed);
        if (qApp) qApp->setWindowIcon(themed);
        FPlainIcon = themed;
        if (FIcon && FReadoutName.empty()) FIcon->setIcon(themed);
    });
    connect(&FReadoutTimer, &TBeatTimer::timeout, this, [this] { updateReadout(FReadoutTimer.Beat()); });
}

TTrayPart::~TTrayPart() = default;

bool TTrayPart::InTray() const { return FIcon && QSystemTrayIcon::isSystemTrayAvailable(); }

void TTrayPart::follow() {
    if (FIcon || !QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!FIcon && !FTrayWatch.isActive()) FTrayWatch.start();
        return;
    }
    FTrayWatch.stop();
    FIcon = new QSystemTrayIcon(FWindow->windowIcon(), this);
    FIcon->setContextMenu(FMenu);
    connect(FIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) emit Activated();
    });
    FIcon->setToolTip(QApplication::applicationName());
    FReadout = {};  // drawn anew into the new icon
    UpdateReadout();
    FIcon->show();
    emit IconShown();
}

void TTrayPart::ShowReadout(const QString& interfaceName, int units, TPeriod period) {
    FReadoutName = interfaceName.toStdString();
    FUnits = units;
    FReadoutTap.ForgetBaseline();
    SnapshotChanged();
    if (FReadoutName.empty()) {
        FReadoutTimer.stop();
    } else if (!FReadoutTimer.isActive() || FReadoutTimer.Period() != PeriodMs(period)) {
        FReadoutTimer.StartOnBeat(PeriodMs(period));
    }
    FReadout = {};  // drawn anew
    UpdateReadout();
}

void TTrayPart::SnapshotChanged() {
    const int at = FReadoutName.empty() ? -1 : FSnapshot.FindAdapter(FReadoutName);
    FReadoutLink.reset();
    if (at >= 0) FReadoutLink = FSnapshot.Adapter(static_cast<std::uint16_t>(at)).IntfIdx;
}

void TTrayPart::setIcon(const QIcon& icon) {
    if (FIcon) FIcon->setIcon(icon);
}

void TTrayPart::updateReadout(std::uint64_t beat) {
    if (!FReadoutLink) {
        // Off, or the interface is gone for now: the program's picture.
        if (!FReadout.Download.empty() || !FReadout.Upload.empty()) setIcon(FPlainIcon);
        FReadout = {};
        FReadoutTap.ForgetBaseline();
        return;
    }
    FReadoutTap.SetLink(*FReadoutLink);
    const TTrafficFigures figures = FReadoutTap.Take(beat).Figures;
    // In the colour the tray asks for, with a halo of the other extreme;
    // where the tray names none (its panel may be any colour), the
    // desktop's highlighted text on a plate of its highlight colour.
    const QColor trayInk = TrayForegroundColor();
    const QPalette palette = QApplication::palette();
    const QColor plate = trayInk.isValid() ? QColor() : palette.color(QPalette::Highlight);
    TTrayReadout readout{ShortRate(figures.DownloadRate, FUnits), ShortRate(figures.UploadRate, FUnits),
                         trayInk.isValid() ? trayInk : InkOnPlate(palette.color(QPalette::HighlightedText), plate), plate};
    const bool same = readout.Download == FReadout.Download && readout.Upload == FReadout.Upload &&
                      readout.Ink == FReadout.Ink && readout.Plate == FReadout.Plate;
    FReadout = readout;
    if (same || !FIcon) return;  // nothing new to draw
    setIcon(DrawTrayReadoutIcon(readout, qApp->devicePixelRatio(), FIcon->geometry().size()));
}

// The tray's tooltip: the current rates of every watched interface, as
// their panels show them, from what the panels measured.
void TTrayPart::UpdateToolTip(const std::vector<Tfrm_vx_Watcher*>& watchers) {
    if (!FIcon) return;
    QString tip = QApplication::applicationName();
    for (auto it = watchers.rbegin(); it != watchers.rend(); ++it) {
        const Tfrm_vx_Watcher* w = *it;
        const TTrafficFigures& f = w->Figures();
        // A host not reached has no rate.
        const auto rate = [&f, units = w->Units()](double value) {
            return f.Unavailable ? QStringLiteral("\u2013") : QString::fromStdString(FormatValue(units, value));
        };
        tip += tr("\n%1: Download %2, Upload %3").arg(ShownName(w->Adapter().Name), rate(f.DownloadRate), rate(f.UploadRate));
    }
    tip = PlainToolTip(tip);  // interface names from outside
    if (FIcon->toolTip() != tip) FIcon->setToolTip(tip);
}

void TTrayPart::Notify(const QString& message, bool warning) {
    std::fprintf(stderr, "Vantrix: %s\n", message.toLocal8Bit().constData());
    if (InTray() && FIcon->isVisible()) {
        FIcon->showMessage(QStringLiteral("Vantrix"), message,
                           warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information, 15000);
        return;
    }
    auto* box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("Vantrix"),
                                message, QMessageBox::Ok, FWindow);
    box->setTextFormat(Qt::PlainText);  // paths and names from outside
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

}  // namespace vx
