#pragma once

// The panel that shows one watched interface: a caption bar with its name,
// picture, unit selector and "Properties..." button; a graph of the download
// and upload rates over the last five minutes; and three rows of figures
// (current, maximum and interface total per direction, and the session
// totals). Its timer samples the interface (TTrafficSampler).

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "controls/gradient_bar.h"
#include "plot/xy_plot.h"
#include "watcher/beat_timer.h"
#include "watcher/traffic_sampler.h"
#include "watcher/watcher_period.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;

namespace vx {

class Tfrm_vx_Watcher : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOpenHeight = 210;

    // meter and host: where the panel's interface is read, with the
    // program's other readers of live traffic.
    Tfrm_vx_Watcher(QWidget* parent, std::shared_ptr<TTrafficMeter> meter, TTrafficMeter::THost host);
    // A panel with a meter of its own over `source` and `clock` (the
    // machine's links and the system's clock when none are given).
    explicit Tfrm_vx_Watcher(QWidget* parent = nullptr, std::shared_ptr<ILinkSource> source = nullptr,
                             std::shared_ptr<IClock> clock = nullptr);
    ~Tfrm_vx_Watcher() override;

    void Initialize() { FSampler.Initialize(); }
    // The panel's own copy of its interface's record (its lists copied too).
    const TAdapter& Adapter() const { return FSampler.Adapter; }
    // Also names the panel: the caption, its tooltip (the alias) and what
    // screen readers say.
    void SetAdapter(const TAdapter& adapter);
    // A word on what it watches, after its name on the caption bar and in
    // its tooltip (an application's limit); "" for none.
    void SetNote(const QString& note);
    int Units() const;
    void SetUnits(int units);
    // Samples every period from now on, on the beat all timers of that
    // period share; the first sample at the next beat.
    void StartSampling(TPeriod period);
    void StopSampling() { Timer.stop(); }
    TPeriod Period() const { return FPeriod; }
    // The caption bar's picture: an index into the interface pictures.
    void SetImageIndex(int index) { Header->SetImageIndex(index); }
    // A picture of its own instead (an application's icon), at 16 pixels
    // and twice that for HiDPI screens.
    void SetPicture(const TPixmap& picture, const TPixmap& picture2x);
    // The menu the caption bar pops up, and the items the graph's menu
    // shows after its own (export, clear session totals).
    void SetMenus(QMenu* captionMenu, const QList<QAction*>& graphItems);
    // The rates of the last tick, as the panel shows them (also while its
    // cells are out of sight and not yet written).
    QString DownloadRateText() const { return FCellTexts[0]; }
    QString UploadRateText() const { return FCellTexts[3]; }
    // What the last tick measured.
    const TTrafficFigures& Figures() const { return FSampler.Figures(); }
    // Its controls in Tab order.
    QList<QWidget*> FocusChain() const;
    TColor DownloadColor() const { return FDownloadColor; }
    TColor UploadColor() const { return FUploadColor; }
    // The download and upload colours go to the graph lines and session cells.
    void ApplyColors();
    // One sample now, outside any beat (the timer samples on its beats).
    void TimerTimer() { sample(0); }

    void sp_XYPlotMouseMove(int x, int y);
    void sp_XYPlotDblClick();
    void Panel1DblClick();
    void bPropsClick();
    // The graph's points to a CSV file; "" when done, else what went wrong.
    QString ExportHistoryTo(const QString& path) const;
    // Asks where, then exports.
    void acExportHistoryExecute();

    TGradientBar* Header;
    QComboBox* cbUnits;
    QPushButton* bProps;
    Tsp_XYPlot* sp_XYPlot;
    Tsp_XYLine sp_XYLine1, sp_XYLine2;
    QLabel *lDL, *lDLMax, *lDLTotal, *lUL, *lULMax, *lULTotal, *lTDL, *lTUL, *Panel1;
    QLabel *lDownload, *lUpload;
    QAction* acExportHistory;  // "Export history...", for the graph's context menu
    QAction* acClearSession;   // "Clear session totals...", likewise
    TBeatTimer Timer;
    TTrafficSampler& Sampler() { return FSampler; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyUnits(int units);
    void describe();
    void writeCells();
    // The value cells in the order of FCellTexts.
    std::array<QLabel*, 8> valueCells() const { return {lDL, lDLMax, lDLTotal, lUL, lULMax, lULTotal, lTDL, lTUL}; }
    // One sample, read on `beat` (0: outside any beat).
    void sample(std::uint64_t beat);
    std::shared_ptr<TTrafficMeter> FMeter;
    TTrafficSampler FSampler;
    TPeriod FPeriod = TPeriod::Normal;
    bool FSettingValues = false;  // new values go into the cells (no layout change)
    // The value cells' texts of the last tick, in the order lDL, lDLMax,
    // lDLTotal, lUL, lULMax, lULTotal, lTDL, lTUL. While nobody can see
    // the cells (the window in the tray, the panel scrolled away) and no
    // screen reader listens, they are written only when a cell is painted.
    std::array<QString, 8> FCellTexts;
    bool FCellsBehind = false;
    void showCaption();
    QMenu* FGraphMenu = nullptr;
    QString FNote;
    std::vector<TPixmap> FPicture, FPicture2x;  // a picture of its own, when set
    TColor FDownloadColor = rgbColor(0xA6, 0xCA, 0xF0);
    TColor FUploadColor = rgbColor(0x00, 0xFF, 0x00);
};

// The 16-pixel interface pictures as the caption bar draws them.
const std::vector<TPixmap>& InterfacePixmaps16();
// The same with twice the pixels, for HiDPI screens.
const std::vector<TPixmap>& InterfacePixmaps16x2();

}  // namespace vx
