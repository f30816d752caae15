#pragma once

// The Usage window's Applications tab: for a chosen period, each
// application's download, upload and total from the usage history, the
// most first (sortable by any column), and the ten that used the most as
// bars. Applications are named by their desktop entries, as in the
// Applications window. The chosen application's allowance below.

#include <QWidget>

#include "usage/usage_recorder.h"

class QComboBox;
class QLabel;
class QTreeWidget;

namespace vx {

class TAppAllowanceBox;
class TUsageBarChart;

class TAppUsagePane : public QWidget {
    Q_OBJECT
public:
    enum Column { colName, colDownload, colUpload, colTotal, colCount };
    static constexpr int kTopCount = 10;

    explicit TAppUsagePane(TUsageRecorder& recorder, QWidget* parent = nullptr);

    // Reads the chosen period again.
    void Refresh();

    QComboBox* cbPeriod;
    QTreeWidget* List;
    TUsageBarChart* TopChart;
    QLabel* lEmpty;  // shown when the period has no traffic per application
    TAppAllowanceBox* Allowance;

    // The row's key in the history ("app:org.example.Editor").
    static constexpr int kKeyRole = Qt::UserRole + 1;

private:
    TUsageRecorder& FRecorder;
    std::vector<std::string> FDataDirs;
};

}  // namespace vx
