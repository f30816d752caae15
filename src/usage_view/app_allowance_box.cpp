/*
 * Edits and shows one application's data allowance inside the Applications tab. Show looks up the
 * application for a key in the recorder's store and sets the three controls with their signals
 * blocked. It then fills the bar and text from the sum over the current allowance period. edited
 * is wired to every control: it writes the figures back through SetApplicationAllowance, then
 * calls Show so the controls reflect what the store holds. FKey is the state the two share; when
 * it is empty no application is chosen and edited does nothing.
 */
#include "usage_view/app_allowance_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSignalBlocker>
#include <algorithm>
#include <initializer_list>

#include "usage/allowance.h"
#include "usage/usage_day.h"
#include "watcher/ask_yes_no.h"
#include "watcher/display_helpers.h"

namespace vx {

namespace {

QString sizeText(std::uint64_t bytes) { return QString::fromStdString(FormatSize(static_cast<double>(bytes))); }

// Splits the day into year, month and day with the usage_day helpers and shows it in the system
// locale's short date form.
QString dayText(int day) {
    return QLocale::system().toString(QDate(YearOf(day), MonthOf(day), DayOfMonthOf(day)), QLocale::ShortFormat);
}

}  // namespace

// Scans the interfaces with an allowance once. The uplink total's billing day is returned as soon
// as it is met; otherwise the first one seen is kept. Each value is clamped to 1..31. Example:
// days 15 then 40 with no uplink give 15; an uplink with 40 gives 31 wherever it stands.
int InterfacesBillingDay(TUsageStore& store) {
    int day = 0;
    for (const TUsageInterface& i : store.InterfacesWithAllowance()) {
        if (i.Key == kUplinkUsageKey) return std::clamp(i.BillingDay, 1, 31);
        if (day == 0) day = std::clamp(i.BillingDay, 1, 31);
    }
    // day stays 0 only when no interface was seen, since every kept value is clamped to at least
    // 1.
    return day ? day : 1;
}

TAppAllowanceBox::TAppAllowanceBox(TUsageRecorder& recorder, QWidget* parent)
    : QGroupBox(tr("Allowance of the application"), parent), FRecorder(recorder) {
    setObjectName(QStringLiteral("ApplicationAllowance"));
    auto* form = new QFormLayout(this);
    auto* limitRow = new QHBoxLayout;
    cbLimit = new QCheckBox(tr("Limit"), this);
    sbGigabytes = new QDoubleSpinBox(this);
    // An application's allowance may be small (a chat program's day).
    sbGigabytes->setDecimals(2);
    // The lower bound keeps a checked limit above zero, because 0 GB is what edited stores for no
    // limit.
    sbGigabytes->setRange(0.01, 1000000);
    sbGigabytes->setSuffix(QStringLiteral(" GB"));
    // Shown until an application with a limit is loaded; Show leaves the amount untouched when
    // there is none.
    sbGigabytes->setValue(5);
    sbGigabytes->setToolTip(tr("Download and upload together; 1 GB is 1024 MB"));
    sbGigabytes->setAccessibleName(tr("Allowance"));
    cbSpan = new QComboBox(this);
    cbSpan->addItem(tr("per day"));
    cbSpan->addItem(tr("per billing period"));
    cbSpan->setAccessibleName(tr("Period of the allowance"));
    limitRow->addWidget(cbLimit);
    limitRow->addWidget(sbGigabytes, 1);
    limitRow->addWidget(cbSpan);
    form->addRow(limitRow);
    pbUsed = new QProgressBar(this);
    pbUsed->setRange(0, 100);
    pbUsed->setTextVisible(true);
    pbUsed->setAccessibleName(tr("Used of the allowance"));
    form->addRow(pbUsed);
    lUsed = new QLabel(this);
    lUsed->setWordWrap(true);
    form->addRow(lUsed);

    // Every control change goes straight to edited, so Show must block signals while it loads
    // values, or loading would save them back.
    connect(cbLimit, &QCheckBox::toggled, this, &TAppAllowanceBox::edited);
    connect(sbGigabytes, &QDoubleSpinBox::valueChanged, this, &TAppAllowanceBox::edited);
    connect(cbSpan, &QComboBox::currentIndexChanged, this, &TAppAllowanceBox::edited);
    // Starts with no application: the controls are hidden and the hint text is shown.
    Show({});
}

void TAppAllowanceBox::Show(const std::string& key) {
    FKey = key;
    TUsageStore& store = FRecorder.Store();
    // An empty key never reaches the store; an unknown key also gives no application.
    const auto app = key.empty() ? std::nullopt : store.Application(key);
    const bool limited = app && app->AllowanceGB > 0;
    {
        // The blockers end with this scope, before the bar and text are filled.
        const QSignalBlocker a(cbLimit), b(sbGigabytes), c(cbSpan);
        cbLimit->setChecked(limited);
        // Without a limit the amount and span keep their last values, so checking Limit starts
        // from them.
        if (limited) {
            sbGigabytes->setValue(app->AllowanceGB);
            cbSpan->setCurrentIndex(app->Daily ? spDay : spBillingPeriod);
        }
    }
    // Nothing greyed out: without an application there is nothing to set,
    // and the amount may be chosen before the limit is checked.
    for (QWidget* control : std::initializer_list<QWidget*>{cbLimit, sbGigabytes, cbSpan}) control->setVisible(app.has_value());
    pbUsed->setVisible(limited);
    if (!limited) {
        lUsed->setText(app ? tr("No allowance set.") : tr("Choose an application in the list."));
        return;
    }
    // The period is today alone or the billing period holding today, depending on the stored Daily
    // flag and BillingDay.
    const TBillingPeriod period = AllowancePeriodOf(FRecorder.Today(), app->Daily, app->BillingDay);
    const std::uint64_t used = store.ApplicationSum(app->Id, period.Start, period.End).Total();
    const std::uint64_t allowance = AllowanceBytes(app->AllowanceGB);
    // The percentage may pass 100. The bar is capped, but the text keeps the true figure. Example:
    // 6 GB used of 5 GB gives 120, a full bar and the text 120.0 %.
    const double percent = 100.0 * static_cast<double>(used) / static_cast<double>(allowance);
    pbUsed->setValue(static_cast<int>(std::min(100.0, percent)));
    pbUsed->setFormat(QStringLiteral("%1 %").arg(QLocale::system().toString(percent, 'f', 1)));
    // period.End is exclusive, so the last day shown is the day before it.
    lUsed->setText(app->Daily ? tr("%1 of %2 used today.").arg(sizeText(used), sizeText(allowance))
                              : tr("%1 of %2 used from %3 to %4.")
                                    .arg(sizeText(used), sizeText(allowance), dayText(period.Start),
                                         dayText(AddDays(period.End, -1))));
}

void TAppAllowanceBox::edited() {
    if (FKey.empty()) return;
    TUsageStore& store = FRecorder.Store();
    // An unchecked box stores 0 GB, which Show reads as no limit.
    const double gigabytes = cbLimit->isChecked() ? sbGigabytes->value() : 0.0;
    const bool daily = cbSpan->currentIndex() == spDay;
    // The billing day is not edited here. Each save takes the interfaces' current billing day, so
    // an interface change makes the next edit count as a change.
    const int billingDay = InterfacesBillingDay(store);
    const auto before = store.Application(FKey);
    // With no limit the span is ignored, so switching it alone saves nothing. Show still runs to
    // redraw.
    if (before && before->AllowanceGB == gigabytes && (gigabytes == 0 || before->Daily == daily) &&
        before->BillingDay == billingDay)
        return Show(FKey);
    // Stored afresh, it is announced anew when it is reached.
    if (!store.SetApplicationAllowance(FKey, gigabytes, daily, billingDay)) {
        QString why = QString::fromStdString(store.Problem());
        // For a closed store, a message saying so replaces the store's own problem text.
        if (!store.IsOpen()) why = tr("the usage history is not open");
        Show(FKey);  // what is stored, not what was asked
        ShowPlainMessage(this, QMessageBox::Warning, tr("Usage"),
                         tr("The allowance could not be saved: %1. Try again in a moment.").arg(why));
        return;
    }
    Show(FKey);
}

}  // namespace vx
