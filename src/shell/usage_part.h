#pragma once

// The main window's usage part: the recorder that keeps the usage history
// of this machine's interfaces, the remote hosts' and the applications'
// (where the counter service answers), and the Usage window.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "netconfig/link_source.h"
#include "sysinfo/clock.h"

namespace vx {

class TUsageRecorder;
class TUsageWindow;

class TUsagePart : public QObject {
    Q_OBJECT
public:
    using TNotify = std::function<void(const QString& message, bool warning)>;

    // settingsFile: the history lives beside it (none: no history).
    // intervalMs: how often the history is written; socket: the counter
    // service's. The recorder starts once the window is up.
    TUsagePart(QWidget* window, const std::string& settingsFile, std::shared_ptr<ILinkSource> links, int intervalMs,
               std::string socket, std::shared_ptr<IClock> clock, TNotify notify);
    ~TUsagePart() override;

    // The usage history; null when no settings location is known.
    TUsageRecorder* Recorder() const { return FRecorder; }
    // Opens (or raises) the Usage window, on `interfaceName` when given.
    TUsageWindow* ShowUsage(const QString& interfaceName);

private:
    QWidget* FWindow;
    std::string FSocket;
    std::shared_ptr<IClock> FClock;
    TUsageRecorder* FRecorder = nullptr;
    QPointer<TUsageWindow> FUsageWindow;
};

}  // namespace vx
