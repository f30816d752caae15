/*
 * Builds the Applications tab: a period chooser, a sortable list of each application's traffic in
 * that period, a bar chart of the first kTopCount entries and an allowance box for the current
 * row. Refresh reads the store's per-application sums for the chosen period and rebuilds the list
 * and the chart. It then restores the previous current row by the key kept under kKeyRole.
 * Choosing a row passes its key to the allowance box, and changing the period calls Refresh.
 * FDataDirs is read once at construction and used to find each application's desktop entry for its
 * icon.
 */
#include "usage_view/app_usage_pane.h"
#include "sysinfo/outside_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "appnet/appnet_client.h"
#include "appnet_view/traffic_row_view.h"
#include "usage/app_usage_source.h"
#include "usage_view/app_allowance_box.h"
#include "usage_view/usage_bar_chart.h"
#include "usage_view/usage_periods.h"
#include "watcher/display_helpers.h"

namespace vx {

TAppUsagePane::TAppUsagePane(TUsageRecorder& recorder, QWidget* parent)
    : QWidget(parent), FRecorder(recorder), FDataDirs(DesktopDataDirs()) {
    setObjectName(QStringLiteral("ApplicationsUsage"));
    auto* outer = new QVBoxLayout(this);
    auto* chooser = new QHBoxLayout;
    auto* periodLabel = new QLabel(tr("P&eriod:"), this);
    cbPeriod = new QComboBox(this);
    periodLabel->setBuddy(cbPeriod);
    // The combo index equals the TUsagePeriod value, which Refresh passes to UsagePeriodRange.
    for (int period = 0; period < upCount; ++period) cbPeriod->addItem(UsagePeriodName(period));
    cbPeriod->setCurrentIndex(upToday);
    cbPeriod->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    chooser->addWidget(periodLabel);
    chooser->addWidget(cbPeriod);
    chooser->addStretch(1);
    outer->addLayout(chooser);

    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("ApplicationsInPeriod"));
    List->setAccessibleName(tr("Traffic per application in the period"));
    List->setRootIsDecorated(false);
    List->setColumnCount(colCount);
    List->setHeaderLabels({tr("Application"), tr("Download"), tr("Upload"), tr("Total")});
    for (int c = colDownload; c < colCount; ++c) List->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    List->header()->setSectionResizeMode(colName, QHeaderView::Stretch);
    List->header()->setStretchLastSection(false);
    for (int c = colDownload; c < colCount; ++c) List->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    List->setUniformRowHeights(true);
    List->setSortingEnabled(true);
    // The initial order is descending by total. Refresh turns sorting off while filling, so rows
    // do not move as they are added.
    List->sortByColumn(colTotal, Qt::DescendingOrder);
    outer->addWidget(List, 3);

    lEmpty = new QLabel(tr("No traffic per application was recorded in this period. It is recorded while "
                           "Vantrix runs and its counter service answers (see View > Traffic by Application)."),
                        this);
    lEmpty->setWordWrap(true);
    lEmpty->hide();
    outer->addWidget(lEmpty);

    TopChart = new TUsageBarChart(tr("The %1 that used the most").arg(kTopCount), this);
    TopChart->SetElidedLabels(true);
    outer->addWidget(TopChart, 2);

    Allowance = new TAppAllowanceBox(FRecorder, this);
    outer->addWidget(Allowance);

    connect(cbPeriod, &QComboBox::currentIndexChanged, this, &TAppUsagePane::Refresh);
    // With no current item, as after a clear, the key is empty and the allowance box hides its
    // controls.
    connect(List, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        Allowance->Show(item ? item->data(colName, kKeyRole).toString().toStdString() : std::string());
    });
}

void TAppUsagePane::Refresh() {
    const auto [from, to] =
        UsagePeriodRange(cbPeriod->currentIndex(), FRecorder.Today(), static_cast<int>(QLocale::system().firstDayOfWeek()));
    const std::vector<TAppUsage> used = FRecorder.Store().Applications(from, to);
    // The current row is remembered by key because clear deletes every item.
    const QString chosen = List->currentItem() ? List->currentItem()->data(colName, kKeyRole).toString() : QString();
    // While clearing and refilling, the allowance box is not told about the passing rows; it is
    // set once at the end.
    const QSignalBlocker quiet(List);  // the chosen row is chosen again below
    List->setSortingEnabled(false);
    List->clear();
    std::vector<TUsageBar> top;
    for (const TAppUsage& app : used) {
        auto* item = new TNumberedItem;
        QString name = VisibleText(app.Key);
        // Keys that split into a row kind and an id are named as in the traffic window; any other
        // key shows as its visible text. Only applications get the stored name, an icon from their
        // desktop entry and their id as tool tip.
        if (const auto parts = AppUsageKeyParts(app.Key)) {
            const bool application = parts->first == TRowKind::Application;
            name = TrafficRowName(parts->first, parts->second, application ? app.Name : std::string());
            if (application) {
                item->setIcon(colName, TrafficRowIcon(DesktopEntryOf(parts->second, FDataDirs).Icon, FDataDirs));
                item->setToolTip(colName, PlainToolTip(VisibleText(parts->second)));
            }
        }
        item->setText(colName, name);
        item->setData(colName, kKeyRole, QString::fromStdString(app.Key));
        // The order matches the columns from colDownload on: received, sent, total.
        const std::uint64_t values[] = {app.Bytes.Received, app.Bytes.Sent, app.Bytes.Total()};
        for (int c = colDownload; c < colCount; ++c) {
            const double value = static_cast<double>(values[c - colDownload]);
            item->setText(c, QString::fromStdString(FormatSize(value)));
            // Sorting uses the numeric value under kSortRole rather than the formatted text, so
            // 900 KB sorts below 1.2 MB.
            item->setData(c, TNumberedItem::kSortRole, value);
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        List->addTopLevelItem(item);
        // The chart takes the first kTopCount entries in the store's order, not the list's, since
        // sorting is off during the loop.
        if (top.size() < kTopCount) top.push_back({name, name, app.Bytes});  // the store gives the most first
    }
    // Turning sorting back on sorts again by the column last chosen.
    List->setSortingEnabled(true);
    QTreeWidgetItem* again = nullptr;
    // Linear search by key. With an empty key, or an application gone from this period, again
    // stays null and no row is current.
    for (int i = 0; i < List->topLevelItemCount() && !chosen.isEmpty(); ++i)
        if (List->topLevelItem(i)->data(colName, kKeyRole).toString() == chosen) again = List->topLevelItem(i);
    List->setCurrentItem(again);
    // Called directly because the list's signals are still blocked.
    Allowance->Show(again ? chosen.toStdString() : std::string());
    lEmpty->setVisible(used.empty());
    // Each bar's label and caption are both the row name; with no rows the chart shows its empty
    // text.
    TopChart->SetBars(std::move(top));
}

}  // namespace vx
