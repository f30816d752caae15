#pragma once

// What the usage history has to tell, told through the desktop's
// notifications: an interface's or an application's allowance reached
// (80 % and 100 %), and, when the user asked for it, an application that
// uses the network for the first time, with an action that shows it in the
// Applications window. Where the desktop has no notification service, the
// fallback shows them (the tray's balloon or a window).

#include <QObject>
#include <functional>
#include <string>

#include "appnet/traffic_rows.h"

namespace vx {

class TDesktopNotifier;
class TUsageRecorder;

class TUsageAlerts : public QObject {
    Q_OBJECT
public:
    using TFallback = std::function<void(const QString& message, bool warning)>;
    using TShowRow = std::function<void(TRowKind kind, const std::string& id)>;

    TUsageAlerts(QObject* parent, TUsageRecorder& recorder, TDesktopNotifier& notifier, TFallback fallback,
                 TShowRow showRow);

    // Whether new applications are told (off until the user asks).
    void SetTellNewApplications(bool tell) { FTellNew = tell; }

private:
    void tell(const QString& summary, const QString& body, bool warning, const QString& key = {});

    TDesktopNotifier& FNotifier;
    TFallback FFallback;
    TShowRow FShowRow;
    bool FTellNew = false;
};

}  // namespace vx
