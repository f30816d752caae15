// The tray readout: the rates of one interface (or of the uplink total)
// drawn into the tray icon at the watcher period.
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "shell/main_window.h"
#include "shell/taskbar_hint.h"
#include "watcher/display_helpers.h"

namespace vx {
namespace {

const QString kReadoutKey = QStringLiteral("TrayReadout");

}  // namespace

QString Twnd_vx_Main::TrayReadoutInterface() const {
    return const_cast<Twnd_vx_Main*>(this)->LayoutManager().GetValueByName(kReadoutKey).toString();
}

void Twnd_vx_Main::SetTrayReadoutInterface(const QString& name) {
    LayoutManager().SetValueByName(kReadoutKey, name);
    saveStoredValues();  // remembered in either mode, as the watched interfaces
    applyTrayReadout();
}

void Twnd_vx_Main::applyTrayReadout() {
    const QString name = TrayReadoutInterface();
    FReadoutTap->ForgetBaseline();
    if (name.isEmpty()) {
        FTrayReadoutTimer.stop();
    } else if (!FTrayReadoutTimer.isActive() || FTrayReadoutTimer.Period() != PeriodMs(period())) {
        FTrayReadoutTimer.StartOnBeat(PeriodMs(period()));
    }
    UpdateTrayReadout();
}

void Twnd_vx_Main::fillTrayReadoutMenu() {
    TrayReadoutMenu->clear();  // its actions; the group of the last filling goes too
    qDeleteAll(TrayReadoutMenu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    auto* group = new QActionGroup(TrayReadoutMenu);
    const QString chosen = TrayReadoutInterface();
    auto add = [&](const QString& text, const QString& name) {
        QAction* a = TrayReadoutMenu->addAction(text);
        a->setCheckable(true);
        a->setChecked(name == chosen);
        a->setData(name);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, name] { SetTrayReadoutInterface(name); });
        return a;
    };
    add(tr("&Off"), QString());
    TrayReadoutMenu->addSeparator();
    for (std::uint16_t i = 0; FNCC && i < FNCC->AdapterCount(); ++i) {
        const TAdapter a = FNCC->Adapter(i);
        QString shown = ShownName(a.Name);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Interface names, chosen by their first letters as in the Monitor menu.
        add(shown, QString::fromStdString(a.Name))->setProperty("vxInterfaceItem", true);
    }
}

void Twnd_vx_Main::setTrayIcon(const QIcon& icon) {
    if (TrayIcon) TrayIcon->setIcon(icon);
}

void Twnd_vx_Main::updateTrayReadout(std::uint64_t beat) {
    const QString name = TrayReadoutInterface();
    const int at = name.isEmpty() || !FNCC ? -1 : FNCC->FindAdapter(name.toStdString());
    if (at < 0) {
        // Off, or the interface is gone for now: the program's picture.
        if (!FTrayReadout.Download.empty() || !FTrayReadout.Upload.empty()) setTrayIcon(FPlainIcon);
        FTrayReadout = {};
        FReadoutTap->ForgetBaseline();
        return;
    }
    FReadoutTap->SetLink(FNCC->Adapter(static_cast<std::uint16_t>(at)).IntfIdx);
    const TTrafficFigures figures = FReadoutTap->Take(beat).Figures;
    const double down = figures.DownloadRate, up = figures.UploadRate;
    const int units = static_cast<int>(LayoutManager().GetValueByName(QStringLiteral("Units")).toLongLong());
    // In the colour the tray asks for, with a halo of the other extreme;
    // where the tray names none (its panel may be any colour), the
    // desktop's highlighted text on a plate of its highlight colour.
    const QColor trayInk = TrayForegroundColor();
    const QPalette palette = QApplication::palette();
    const QColor plate = trayInk.isValid() ? QColor() : palette.color(QPalette::Highlight);
    TTrayReadout readout{ShortRate(down, units), ShortRate(up, units),
                         trayInk.isValid() ? trayInk : InkOnPlate(palette.color(QPalette::HighlightedText), plate), plate};
    const bool same = readout.Download == FTrayReadout.Download && readout.Upload == FTrayReadout.Upload &&
                      readout.Ink == FTrayReadout.Ink && readout.Plate == FTrayReadout.Plate;
    FTrayReadout = readout;
    if (same || !TrayIcon) return;  // nothing new to draw
    setTrayIcon(DrawTrayReadoutIcon(readout, qApp->devicePixelRatio(), TrayIcon->geometry().size()));
}

}  // namespace vx
