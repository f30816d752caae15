/*
 * Builds the Usage dialog. Its Interfaces tab shows per-period totals, a monthly allowance editor
 * and charts of the last 31 days and 12 months for one interface; the dialog also holds the
 * Applications tab and the CSV export buttons. Refresh refills the interface chooser from the
 * store, calls showInterface to fill the totals, allowance and charts for the selected id, and
 * refreshes the applications pane. FFilling is set while the chooser is rebuilt, so its index
 * changes neither redraw nor save. Allowance edits go through allowanceEdited to the store and
 * back through showAllowance. The recorder's Recorded signal refreshes the window while it is
 * shown.
 */
#include "usage_view/usage_window.h"
#include "watcher/ask_yes_no.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "usage/allowance.h"
#include "usage/usage_csv.h"
#include "usage/usage_day.h"
#include "usage_view/app_usage_pane.h"
#include "usage_view/usage_bar_chart.h"
#include "usage_view/usage_periods.h"
#include "watcher/display_helpers.h"

namespace vx {

namespace {

QString sizeText(std::uint64_t bytes) { return QString::fromStdString(FormatSize(static_cast<double>(bytes))); }

QDate dateOf(int day) { return QDate(YearOf(day), MonthOf(day), DayOfMonthOf(day)); }

QString dayText(int day) { return QLocale::system().toString(dateOf(day), QLocale::ShortFormat); }

}  // namespace

TUsageWindow::TUsageWindow(TUsageRecorder& recorder, QWidget* parent) : QDialog(parent), FRecorder(recorder) {
    setObjectName(QStringLiteral("UsageWindow"));
    setWindowTitle(tr("Usage"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Closing only hides the dialog, so its owner can show the same instance again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* window = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    window->addWidget(Tabs, 1);
    auto* interfacesPage = new QWidget(Tabs);
    auto* outer = new QVBoxLayout(interfacesPage);
    Tabs->addTab(interfacesPage, tr("I&nterfaces"));
    auto* chooser = new QHBoxLayout;
    auto* interfaceLabel = new QLabel(tr("&Interface:"), this);
    chooser->addWidget(interfaceLabel);
    cbInterface = new QComboBox(this);
    interfaceLabel->setBuddy(cbInterface);  // read with its label, reached by Alt+I
    cbInterface->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    chooser->addWidget(cbInterface);
    chooser->addStretch(1);
    outer->addLayout(chooser);

    auto* top = new QHBoxLayout;
    Periods = new QTreeWidget(this);
    Periods->setObjectName(QStringLiteral("Periods"));
    Periods->setRootIsDecorated(false);
    Periods->setHeaderLabels({tr("Period"), tr("Download"), tr("Upload"),
                              tr("Total")});
    // One row per period, in TUsagePeriod order, so showPeriods can use the period as the row
    // index.
    for (int period = 0; period < upCount; ++period) {
        auto* row = new QTreeWidgetItem(Periods, {UsagePeriodName(period)});
        for (int c = 1; c <= 3; ++c) row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    Periods->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Periods->header()->setStretchLastSection(false);
    Periods->setSelectionMode(QAbstractItemView::NoSelection);
    // Focusable (Tab), so that a screen reader user can read the totals.
    Periods->setFocusPolicy(Qt::StrongFocus);
    Periods->setAccessibleName(tr("Totals per period"));
    // Falls back to the font height when the view cannot yet give a row height.
    const int rowHeight = Periods->sizeHintForRow(0) > 0 ? Periods->sizeHintForRow(0) : fontMetrics().height() + 4;
    // The fixed height fits the header, every row and the frame, so the totals need no scroll bar.
    Periods->setFixedHeight(Periods->header()->sizeHint().height() + rowHeight * rowCount + 2 * Periods->frameWidth() + 2);
    top->addWidget(Periods, 3);

    auto* allowance = new QGroupBox(tr("Monthly allowance"), this);
    auto* form = new QFormLayout(allowance);
    cbAllowance = new QCheckBox(tr("Limit"), allowance);
    sbAllowance = new QDoubleSpinBox(allowance);
    // The minimum keeps a checked limit above zero, because 0 GB is what allowanceEdited stores
    // for no limit.
    sbAllowance->setRange(0.1, 1000000);
    sbAllowance->setDecimals(1);
    sbAllowance->setSuffix(QStringLiteral(" GB"));
    sbAllowance->setValue(50);
    sbAllowance->setToolTip(tr("Download and upload together; 1 GB is 1024 MB"));
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(cbAllowance);
    limitRow->addWidget(sbAllowance, 1);
    form->addRow(limitRow);
    sbBillingDay = new QSpinBox(allowance);
    sbBillingDay->setRange(1, 31);
    // Billing days past a short month's end fall on its last day, as the tool tip says; the
    // store's BillingPeriodOf applies them.
    sbBillingDay->setToolTip(tr("The day of the month a period starts; in shorter months, their last day"));
    form->addRow(tr("Billing day:"), sbBillingDay);
    pbAllowance = new QProgressBar(allowance);
    pbAllowance->setRange(0, 100);
    pbAllowance->setTextVisible(true);
    form->addRow(pbAllowance);
    lAllowance = new QLabel(allowance);
    lAllowance->setWordWrap(true);
    form->addRow(lAllowance);
    top->addWidget(allowance, 2);
    outer->addLayout(top);

    DaysChart = new TUsageBarChart(tr("Last 31 days"), this);
    MonthsChart = new TUsageBarChart(tr("Last 12 months"), this);
    outer->addWidget(DaysChart, 1);
    outer->addWidget(MonthsChart, 1);

    // Uses the same recorder, so both tabs read one store.
    Applications = new TAppUsagePane(recorder, Tabs);
    Tabs->addTab(Applications, tr("A&pplications"));

    lProblem = new QLabel(this);
    lProblem->setWordWrap(true);
    lProblem->hide();
    window->addWidget(lProblem);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    bExport = buttons->addButton(tr("Export..."), QDialogButtonBox::ActionRole);
    bExport->setToolTip(tr("Every interface's daily traffic as a CSV file"));
    bExportApplications = buttons->addButton(tr("Export &Applications..."), QDialogButtonBox::ActionRole);
    bExportApplications->setToolTip(tr("Every application's daily traffic as a CSV file"));
    window->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(bExport, &QPushButton::clicked, this, [this] { exportClick(false); });
    connect(bExportApplications, &QPushButton::clicked, this, [this] { exportClick(true); });

    // Index changes during Refresh's rebuild are ignored; Refresh calls showInterface once at the
    // end.
    connect(cbInterface, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling) showInterface();
    });
    // The amount and billing day are enabled with the box, then the change is saved.
    connect(cbAllowance, &QCheckBox::toggled, this, [this] {
        sbAllowance->setEnabled(cbAllowance->isChecked());
        sbBillingDay->setEnabled(cbAllowance->isChecked());
        allowanceEdited();
    });
    connect(sbAllowance, &QDoubleSpinBox::valueChanged, this, &TUsageWindow::allowanceEdited);
    connect(sbBillingDay, &QSpinBox::valueChanged, this, &TUsageWindow::allowanceEdited);
    // New records redraw the window only while it is visible.
    connect(&FRecorder, &TUsageRecorder::Recorded, this, [this] {
        if (isVisible()) Refresh();
    });
    resize(640, 560);
    Refresh();
}

// The id is stored as item data. With no current item the invalid variant converts to 0, which
// every caller treats as no interface.
std::int64_t TUsageWindow::selectedId() const { return cbInterface->currentData().toLongLong(); }

void TUsageWindow::Refresh() {
    // Kept by id so the same interface stays chosen after the rebuild. If it is gone, the first
    // entry is taken, or none if the list is empty.
    const std::int64_t chosen = selectedId();
    FFilling = true;
    cbInterface->clear();
    for (const TUsageInterface& i : FRecorder.Store().Interfaces())
        cbInterface->addItem(ShownName(i.Name), QVariant::fromValue<qlonglong>(i.Id));
    const int at = cbInterface->findData(QVariant::fromValue<qlonglong>(chosen));
    cbInterface->setCurrentIndex(at >= 0 ? at : (cbInterface->count() ? 0 : -1));
    FFilling = false;
    const QString problem = QString::fromStdString(FRecorder.Store().Problem());
    // When the store is closed, its problem is prefixed to say no history is kept. An empty
    // problem hides the label.
    lProblem->setText(FRecorder.Store().IsOpen() ? problem : tr("No usage history is kept: ") + problem);
    lProblem->setVisible(!problem.isEmpty());
    showInterface();
    Applications->Refresh();
}

bool TUsageWindow::SelectInterface(const QString& name) {
    // Looks up the shown name, since the chooser holds ShownName texts rather than stored names.
    const int at = cbInterface->findText(ShownName(name.toStdString()));
    if (at < 0) return false;
    cbInterface->setCurrentIndex(at);
    return true;
}

void TUsageWindow::showInterface() {
    const std::int64_t id = selectedId();
    const int today = FRecorder.Today();
    // Id 0 means no interface: the totals read zero, the allowance text is empty and the charts
    // have no bars.
    const bool any = id != 0;
    cbAllowance->setEnabled(any);
    // Export needs only an open store, not a chosen interface, since it writes every interface or
    // application.
    bExport->setEnabled(FRecorder.Store().IsOpen());
    bExportApplications->setEnabled(FRecorder.Store().IsOpen());
    showPeriods(id, today);
    showAllowance(id, today);
    showCharts(id, today);
}

void TUsageWindow::showPeriods(std::int64_t id, int today) {
    TUsageStore& store = FRecorder.Store();
    const int firstDayOfWeek = static_cast<int>(QLocale::system().firstDayOfWeek());
    for (int r = 0; r < rowCount; ++r) {
        const auto [from, to] = UsagePeriodRange(r, today, firstDayOfWeek);
        // Each row sums [from, to) from UsagePeriodRange; without an interface it shows zeros.
        const TUsageBytes b = id ? store.Sum(id, from, to) : TUsageBytes{};
        QTreeWidgetItem* row = Periods->topLevelItem(r);
        row->setText(1, sizeText(b.Received));
        row->setText(2, sizeText(b.Sent));
        row->setText(3, sizeText(b.Total()));
    }
}

void TUsageWindow::showAllowance(std::int64_t id, int today) {
    const auto i = id ? FRecorder.Store().Interface(id) : std::nullopt;
    const bool limited = i && i->AllowanceGB > 0;
    {
        // Blocked so that setting the controls from the store does not call allowanceEdited and
        // write them back.
        const QSignalBlocker a(cbAllowance), b(sbAllowance), c(sbBillingDay);
        cbAllowance->setChecked(limited);
        if (limited) sbAllowance->setValue(i->AllowanceGB);
        // The billing day is shown even without a limit, clamped to the spin box's range.
        sbBillingDay->setValue(i ? std::clamp(i->BillingDay, 1, 31) : 1);
        sbAllowance->setEnabled(limited);
        sbBillingDay->setEnabled(limited);
    }
    pbAllowance->setVisible(limited);
    if (!limited) {
        lAllowance->setText(i ? tr("No allowance set.") : QString());
        return;
    }
    // The billing period holding today; End is exclusive, so the shown end is the day before.
    const TBillingPeriod period = BillingPeriodOf(today, i->BillingDay);
    const std::uint64_t used = FRecorder.Store().Sum(id, period.Start, period.End).Total();
    const std::uint64_t allowance = AllowanceBytes(i->AllowanceGB);
    // Example: 60 GB used of a 50 GB allowance gives a full bar with 120.0 % as its text.
    const double percent = 100.0 * static_cast<double>(used) / static_cast<double>(allowance);
    pbAllowance->setValue(static_cast<int>(std::min(100.0, percent)));
    pbAllowance->setFormat(QStringLiteral("%1 %").arg(QLocale::system().toString(percent, 'f', 1)));
    lAllowance->setText(tr("%1 of %2 used from %3 to %4. At this pace: %5 by the end.")
                            .arg(sizeText(used), sizeText(allowance), dayText(period.Start),
                                 dayText(AddDays(period.End, -1)),
                                 sizeText(ProjectedUse(used, period, FRecorder.NowTime()))));
    // The longer text may wrap onto more lines; fitAllowanceText grows the window to keep it
    // whole.
    fitAllowanceText();
}

void TUsageWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitAllowanceText();
}

// Does nothing while hidden; showEvent calls it again once the dialog is on screen. It only grows
// the window and never shrinks it.
void TUsageWindow::fitAllowanceText() {
    if (!isVisible() || !lAllowance->isVisible()) return;
    // Activating the layout first gives the label its real width, so heightForWidth measures the
    // wrapped text at that width.
    layout()->activate();
    const int missing = lAllowance->heightForWidth(lAllowance->width()) - lAllowance->height();
    if (missing > 0) resize(width(), height() + missing);
}

void TUsageWindow::showCharts(std::int64_t id, int today) {
    TUsageStore& store = FRecorder.Store();
    const QLocale locale = QLocale::system();
    std::vector<TUsageBar> days;
    // Thirty-one days: today and the 30 before it.
    const int firstDay = AddDays(today, -30);
    // The stored days are walked in step with the loop, which expects them in ascending order.
    // Days the store lacks keep zero bytes.
    std::vector<TDayUsage> stored = id ? store.Days(id, firstDay, AddDays(today, 1)) : std::vector<TDayUsage>{};
    auto next = stored.begin();
    for (int d = firstDay; d <= today; d = AddDays(d, 1)) {
        TUsageBar bar{QString::number(DayOfMonthOf(d)), locale.toString(dateOf(d), QLocale::LongFormat), {}};
        if (next != stored.end() && next->Day == d) bar.Bytes = (next++)->Bytes;
        days.push_back(bar);
    }
    // Without an interface both charts get no bars and show their empty text.
    DaysChart->SetBars(id ? std::move(days) : std::vector<TUsageBar>{});

    std::vector<TUsageBar> months;
    // Twelve months: this month and the 11 before it.
    const int firstMonth = AddMonths(today, -11);
    stored = id ? store.Months(id, firstMonth, AddDays(today, 1)) : std::vector<TDayUsage>{};
    next = stored.begin();
    for (int m = firstMonth; m <= today; m = AddMonths(m, 1)) {
        TUsageBar bar{locale.monthName(MonthOf(m), QLocale::ShortFormat),
                      locale.monthName(MonthOf(m), QLocale::LongFormat) + QLatin1Char(' ') + QString::number(YearOf(m)),
                      {}};
        // Month entries carry their month as yyyymm in Day, so dividing the yyyymmdd loop value by
        // 100 drops its day for the match.
        if (next != stored.end() && next->Day == m / 100) bar.Bytes = (next++)->Bytes;
        months.push_back(bar);
    }
    MonthsChart->SetBars(id ? std::move(months) : std::vector<TUsageBar>{});
}

void TUsageWindow::allowanceEdited() {
    const std::int64_t id = selectedId();
    // Ignored without an interface, or while Refresh fills the chooser.
    if (!id || FFilling) return;
    const double gigabytes = cbAllowance->isChecked() ? sbAllowance->value() : 0.0;
    const auto before = FRecorder.Store().Interface(id);
    // If nothing changed, nothing is written and the view stays as it is.
    if (before && before->AllowanceGB == gigabytes && before->BillingDay == sbBillingDay->value()) return;
    // A new allowance is announced anew when it is reached.
    if (!FRecorder.Store().SetAllowance(id, gigabytes, sbBillingDay->value()) ||
        !FRecorder.Store().SetNotified(id, 0, 0)) {
        // Said, and the controls show what is stored, not what was asked.
        QString why = QString::fromStdString(FRecorder.Store().Problem());
        if (!FRecorder.Store().IsOpen()) why = tr("the usage history is not open");
        showAllowance(id, FRecorder.Today());
        ShowPlainMessage(this, QMessageBox::Warning, tr("Usage"),
                         tr("The allowance could not be saved: %1. Try again in a moment.").arg(why));
        return;
    }
    // Redraws the bar and text from the newly stored figures.
    showAllowance(id, FRecorder.Today());
}

QString TUsageWindow::ExportTo(const QString& path) {
    // Returns the export's problem text; exportClick treats an empty result as success.
    return QString::fromStdString(ExportUsageCsv(FRecorder.Store(), path.toStdString()));
}

QString TUsageWindow::ExportApplicationsTo(const QString& path) {
    return QString::fromStdString(ExportAppUsageCsv(FRecorder.Store(), path.toStdString()));
}

void TUsageWindow::exportClick(bool applications) {
    const QString title = applications ? tr("Export applications' usage") : tr("Export usage");
    // The suggested file sits in the home folder, under a different name for each export.
    const QString path = QFileDialog::getSaveFileName(
        this, title,
        QDir::home().filePath(applications ? QStringLiteral("vantrix-applications.csv") : QStringLiteral("vantrix-usage.csv")),
        tr("CSV files (*.csv);;All files (*)"));
    // A cancelled dialog gives an empty path, and nothing is written.
    if (path.isEmpty()) return;
    const QString problem = applications ? ExportApplicationsTo(path) : ExportTo(path);
    if (!problem.isEmpty()) ShowPlainMessage(this, QMessageBox::Warning, title, problem);
}

}  // namespace vx
