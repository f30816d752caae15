/*
 * Sets a limit for one application, for download and upload separately. Each direction is a row of
 * a check box, a number and a unit; the constructor builds both rows through addDirection, then
 * enables OK. The dialog works in the unit the user sees and turns it into bytes a second only
 * when ReceivedRate or SentRate is read through rateOf, which gives 0 for a direction left
 * unchecked.
 */
#include "appnet_view/limit_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "appnet/appnet_protocol.h"

namespace vx {
namespace {

constexpr double kKilo = 1024.0, kMega = 1024.0 * 1024.0;

// A unit's range: 1 KB/s (0.01 MB/s) up to 10 GB/s.
void fitToUnit(QDoubleSpinBox* spin, const QComboBox* unit) {
    // Index 1 is MB/s, as addDirection adds KB/s first and MB/s second.
    const bool mega = unit->currentIndex() == 1;
    spin->setDecimals(mega ? 2 : 0);
    const double steps = mega ? 100.0 : 1.0;  // of the shown decimals
    // Flooring at the shown decimals keeps the top value inside kMaxLimitRate once it is turned
    // back into bytes: a maximum of 1000000 bytes in MB/s gives 0.9537 × 100 = 95.37, floored to
    // 95, so the top is 0.95.
    spin->setRange(mega ? 0.01 : 1.0, std::floor(static_cast<double>(kMaxLimitRate) / (mega ? kMega : kKilo) * steps) / steps);
}

}  // namespace

TLimitDialog::TLimitDialog(QWidget* parent, const QString& name, std::uint64_t receivedRate, std::uint64_t sentRate)
    : QDialog(parent) {
    setObjectName(QStringLiteral("LimitDialog"));
    setWindowTitle(tr("Limit %1").arg(name));
    auto* form = new QFormLayout(this);
    auto* about = new QLabel(tr("The most %1 may use of the network. What is over it is dropped, so that its "
                                "connections slow down.").arg(name), this);
    about->setTextFormat(Qt::PlainText);  // a name from outside
    about->setWordWrap(true);
    form->addRow(about);
    cbDownload = new QCheckBox(tr("&Download at most"), this);
    sbDownload = new QDoubleSpinBox(this);
    sbDownload->setAccessibleName(tr("Download limit"));
    cbDownloadUnit = new QComboBox(this);
    cbDownloadUnit->setAccessibleName(tr("Unit of the download limit"));
    addDirection(form, cbDownload, sbDownload, cbDownloadUnit, receivedRate);
    cbUpload = new QCheckBox(tr("&Upload at most"), this);
    sbUpload = new QDoubleSpinBox(this);
    sbUpload->setAccessibleName(tr("Upload limit"));
    cbUploadUnit = new QComboBox(this);
    cbUploadUnit->setAccessibleName(tr("Unit of the upload limit"));
    addDirection(form, cbUpload, sbUpload, cbUploadUnit, sentRate);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(Buttons);
    // This runs last because it reads both check boxes and needs Buttons.
    updateButtons();
}

void TLimitDialog::addDirection(QFormLayout* form, QCheckBox* check, QDoubleSpinBox* spin, QComboBox* unit,
                                std::uint64_t rate) {
    unit->addItem(QStringLiteral("KB/s"));
    unit->addItem(QStringLiteral("MB/s"));
    // A rate of 1 MB/s or more opens in MB/s, and so does no limit, whose unchecked row offers
    // 1.00 MB/s. For example, 524288 opens as 512 KB/s and 3145728 opens as 3.00 MB/s.
    const bool mega = rate == 0 || static_cast<double>(rate) >= kMega;
    unit->setCurrentIndex(mega ? 1 : 0);
    // The range comes before the value because setValue clamps to the range that is set at that
    // moment.
    fitToUnit(spin, unit);
    spin->setValue(rate == 0 ? 1.0 : static_cast<double>(rate) / (mega ? kMega : kKilo));
    // The check box is set before the toggled handler is connected, so updateButtons does not run
    // here while Buttons is still unset.
    check->setChecked(rate != 0);
    spin->setEnabled(rate != 0);
    unit->setEnabled(rate != 0);
    connect(check, &QCheckBox::toggled, this, [this, spin, unit](bool on) {
        spin->setEnabled(on);
        unit->setEnabled(on);
        updateButtons();
    });
    // Another unit keeps the rate, as near as the unit tells it.
    connect(unit, &QComboBox::currentIndexChanged, this, [spin, unit](int index) {
        // `index` is the new unit, while the spin box still holds the old one. Going to MB/s
        // therefore means the old value was in KB/s: 1536 KB/s is 1572864 bytes, shown as 1.50
        // MB/s.
        const double bytes = spin->value() * (index == 1 ? kKilo : kMega);
        fitToUnit(spin, unit);
        spin->setValue(bytes / (index == 1 ? kMega : kKilo));
    });
    auto* row = new QHBoxLayout;
    row->addWidget(spin, 1);
    row->addWidget(unit);
    form->addRow(check, row);
}

std::uint64_t TLimitDialog::rateOf(const QCheckBox* check, const QDoubleSpinBox* spin, const QComboBox* unit) {
    if (!check->isChecked()) return 0;
    // The value is rounded to whole bytes: 0.01 MB/s is 10485.76, which becomes 10486. The clamp
    // then keeps any checked direction between kMinLimitRate and kMaxLimitRate.
    const double bytes = std::round(spin->value() * (unit->currentIndex() == 1 ? kMega : kKilo));
    return std::clamp(static_cast<std::uint64_t>(bytes), kMinLimitRate, kMaxLimitRate);
}

std::uint64_t TLimitDialog::ReceivedRate() const { return rateOf(cbDownload, sbDownload, cbDownloadUnit); }
std::uint64_t TLimitDialog::SentRate() const { return rateOf(cbUpload, sbUpload, cbUploadUnit); }

void TLimitDialog::updateButtons() {
    // Neither way limited is no limit: "Remove Limit" says that.
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(cbDownload->isChecked() || cbUpload->isChecked());
}

}  // namespace vx
