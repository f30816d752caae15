#pragma once

// The allowance of the application chosen in the Usage window's
// Applications tab: whether it has one, how many gigabytes, per day or per
// billing period (from the billing day the interfaces' allowances use),
// and a bar of how much of it the current period has used.

#include <QGroupBox>
#include <string>

#include "usage/usage_recorder.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;

namespace vx {

class TAppAllowanceBox : public QGroupBox {
    Q_OBJECT
public:
    enum Span { spDay, spBillingPeriod };

    explicit TAppAllowanceBox(TUsageRecorder& recorder, QWidget* parent = nullptr);

    // Shows the application of `key` ("" for none chosen).
    void Show(const std::string& key);
    // Reads the shown application's figures again.
    void Refresh() { Show(FKey); }

    QCheckBox* cbLimit;
    QDoubleSpinBox* sbGigabytes;
    QComboBox* cbSpan;
    QProgressBar* pbUsed;
    QLabel* lUsed;

private:
    void edited();

    TUsageRecorder& FRecorder;
    std::string FKey;
};

// The billing day the interfaces' allowances use: the uplink total's when
// it has an allowance, else the first interface's with one, else the 1st.
int InterfacesBillingDay(TUsageStore& store);

}  // namespace vx
