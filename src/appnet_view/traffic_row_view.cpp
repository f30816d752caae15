/*
 * Gives a traffic row its name, its icon and its sort order. TrafficRowName words each kind of row
 * and uses only the id or the name it is given. TrafficRowIcon turns a desktop entry's icon value
 * into a QIcon by trying a path, then the theme, then files below the data directories.
 * TNumberedItem orders cells by the number stored under kSortRole, so that rates and totals sort
 * as numbers rather than as their text.
 */
#include "appnet_view/traffic_row_view.h"
#include "sysinfo/outside_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTreeWidget>

namespace vx {

QString TrafficRowName(TRowKind kind, const std::string& id, const std::string& name) {
    // Every unit kind puts this visible form of the id into its label. It is also what is returned
    // for a kind that none of the cases covers.
    const QString shown = VisibleText(id);
    switch (kind) {
        case TRowKind::Application: return VisibleText(name.empty() ? id : name);
        case TRowKind::UserService:
            // A user-service row with an empty id stands for all of the user's units that have
            // ended.
            if (id.empty()) return QCoreApplication::translate("vx::TApplicationsWindow", "Your units that ended");
            // The strings are translated in the Applications window's context, so they share its
            // translations wherever the row is shown.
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

QIcon TrafficRowIcon(const std::string& iconName, const std::vector<std::string>& dataDirs) {
    if (iconName.empty()) return {};
    const QString icon = QString::fromStdString(iconName);
    // An absolute path is used as it is, without checking that the file exists.
    if (icon.startsWith(QLatin1Char('/'))) return QIcon(icon);
    if (icon.contains(QLatin1Char('/'))) return {};  // a name, or a whole path; nothing between
    if (QIcon themed = QIcon::fromTheme(icon); !themed.isNull()) return themed;
    // Not in the desktop's theme (a theme without the application's icon,
    // or no theme engine at all): hicolor, where every application installs
    // its icon, then the old pixmaps folder.
    static const char* const kPlaces[] = {"icons/hicolor/scalable/apps/%1.svg", "icons/hicolor/256x256/apps/%1.png",
                                          "icons/hicolor/128x128/apps/%1.png",  "icons/hicolor/64x64/apps/%1.png",
                                          "icons/hicolor/48x48/apps/%1.png",    "icons/hicolor/32x32/apps/%1.png",
                                          "pixmaps/%1.svg",                     "pixmaps/%1.png",
                                          "pixmaps/%1.xpm"};
    // Each data directory is searched through every place before the next directory, so an earlier
    // directory wins. Within a directory the scalable SVG comes first, then the PNGs from largest
    // to smallest. For example, "foo" under "/usr/share" is first looked for as
    // "/usr/share/icons/hicolor/scalable/apps/foo.svg".
    for (const std::string& dir : dataDirs)
        for (const char* place : kPlaces) {
            const QString file = QString::fromStdString(dir) + QLatin1Char('/') + QString::fromLatin1(place).arg(icon);
            if (QFileInfo(file).isFile()) return QIcon(file);
        }
    return {};
}

bool TNumberedItem::operator<(const QTreeWidgetItem& other) const {
    // An item that is not in a tree compares by column 0.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant a = data(column, kSortRole), b = other.data(column, kSortRole);
    // Both cells need a number to compare numerically: 9 KB then sorts before 10 KB. If either
    // cell lacks one, the two texts are compared in the locale's order.
    if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
    return text(column).localeAwareCompare(other.text(column)) < 0;
}

}  // namespace vx
