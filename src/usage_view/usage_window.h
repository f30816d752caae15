#pragma once

// The Usage window: for a chosen interface, the traffic of today,
// yesterday, this week, this month, last month and all time; its monthly
// allowance with the use so far and the projection to the period's end;
// bar charts of the last 31 days and the last 12 months; on a second tab,
// each application's traffic in a chosen period; and the export of the
// whole history to CSV. It reads the history again after every write.

#include <QDialog>
#include <ctime>

#include "usage/usage_recorder.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace vx {

class TAppUsagePane;
class TUsageBarChart;

class TUsageWindow : public QDialog {
    Q_OBJECT
public:
    enum { rowToday, rowYesterday, rowThisWeek, rowThisMonth, rowLastMonth, rowAllTime, rowCount };

    explicit TUsageWindow(TUsageRecorder& recorder, QWidget* parent = nullptr);

    // Reads the history again; keeps the chosen interface.
    void Refresh();
    // Chooses the interface by its current name; false when it has no history.
    bool SelectInterface(const QString& name);
    // Writes the history to a CSV file; "" when done, else what went wrong.
    QString ExportTo(const QString& path);
    // The same for the applications' history.
    QString ExportApplicationsTo(const QString& path);

    QTabWidget* Tabs;  // the interfaces, the applications
    TAppUsagePane* Applications;
    QComboBox* cbInterface;
    QTreeWidget* Periods;
    QCheckBox* cbAllowance;
    QDoubleSpinBox* sbAllowance;
    QSpinBox* sbBillingDay;
    QLabel* lAllowance;
    QProgressBar* pbAllowance;
    TUsageBarChart* DaysChart;
    TUsageBarChart* MonthsChart;
    QLabel* lProblem;
    QPushButton* bExport;
    QPushButton* bExportApplications;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Grows the window where the allowance text needs more lines than it
    // has (a longer language, larger fonts).
    void fitAllowanceText();
    std::int64_t selectedId() const;
    void showInterface();
    void showPeriods(std::int64_t id, int today);
    void showAllowance(std::int64_t id, int today);
    void showCharts(std::int64_t id, int today);
    void allowanceEdited();
    void exportClick(bool applications);

    TUsageRecorder& FRecorder;
    bool FFilling = false;
};

}  // namespace vx
