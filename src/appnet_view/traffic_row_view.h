#pragma once

// How a row of traffic per application looks wherever it is listed (the
// Applications window, the Usage window): its name for people, its icon,
// and cells that sort by the number behind them.

#include <QIcon>
#include <QString>
#include <QTreeWidgetItem>
#include <string>
#include <vector>

#include "appnet/traffic_rows.h"

namespace vx {

// The row's name: an application's `name` (its desktop entry's, "" for
// none: then its id), a unit with what it is, the two totals in words.
QString TrafficRowName(TRowKind kind, const std::string& id, const std::string& name = {});
// An application's icon from its desktop entry's Icon= (a path or a theme
// name, looked up in the desktop's theme, then in hicolor and pixmaps below
// `dataDirs`); none for the rest.
QIcon TrafficRowIcon(const std::string& iconName, const std::vector<std::string>& dataDirs);

// Sorts by the number behind a cell (kSortRole), where there is one.
class TNumberedItem : public QTreeWidgetItem {
public:
    static constexpr int kSortRole = Qt::UserRole + 1;
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

}  // namespace vx
