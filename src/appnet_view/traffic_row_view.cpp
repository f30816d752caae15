#include "appnet_view/traffic_row_view.h"
#include "sysinfo/outside_text.h"

#include <QCoreApplication>
#include <QTreeWidget>

namespace vx {

QString TrafficRowName(TRowKind kind, const std::string& id, const std::string& name) {
    const QString shown = VisibleText(id);
    switch (kind) {
        case TRowKind::Application: return VisibleText(name.empty() ? id : name);
        case TRowKind::UserService:
            if (id.empty()) return QCoreApplication::translate("vx::TApplicationsWindow", "Your units that ended");
            return QCoreApplication::translate("vx::TApplicationsWindow", "%1 (your service)").arg(shown);
        case TRowKind::Session: return QCoreApplication::translate("vx::TApplicationsWindow", "%1 (your log-in session)").arg(shown);
        case TRowKind::SystemService: return QCoreApplication::translate("vx::TApplicationsWindow", "%1 (system service)").arg(shown);
        case TRowKind::OtherUsers: return QCoreApplication::translate("vx::TApplicationsWindow", "Other users");
        case TRowKind::System: return QCoreApplication::translate("vx::TApplicationsWindow", "The system (outside any service)");
        case TRowKind::Unattributed:
            return QCoreApplication::translate("vx::TApplicationsWindow", "No program (forwarded, bridged, the network's own)");
        case TRowKind::Unstored:
            return QCoreApplication::translate("vx::TApplicationsWindow", "Could not be attributed (the counter was full)");
    }
    return shown;
}

QIcon TrafficRowIcon(const std::string& iconName) {
    if (iconName.empty()) return {};
    const QString icon = QString::fromStdString(iconName);
    return icon.startsWith(QLatin1Char('/')) ? QIcon(icon) : QIcon::fromTheme(icon);
}

bool TNumberedItem::operator<(const QTreeWidgetItem& other) const {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant a = data(column, kSortRole), b = other.data(column, kSortRole);
    if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
    return text(column).localeAwareCompare(other.text(column)) < 0;
}

}  // namespace vx
