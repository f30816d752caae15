#include "shell/usage_part.h"

#include <QTimer>

#include "shell/startup.h"
#include "usage/usage_recorder.h"
#include "usage_view/usage_window.h"
#include "watcher/display_helpers.h"

namespace vx {

TUsagePart::TUsagePart(QWidget* window, const std::string& settingsFile, std::shared_ptr<ILinkSource> links,
                       int intervalMs, std::string socket, std::shared_ptr<IClock> clock, TNotify notify)
    : QObject(window), FWindow(window), FSocket(std::move(socket)), FClock(std::move(clock)) {
    if (settingsFile.empty()) return;
    FRecorder = new TUsageRecorder(UsageDatabasePathFor(settingsFile), std::make_unique<TUsageCounterSource>(std::move(links)),
                                   {}, this);
    // The applications' traffic goes into the history where the counter
    // service answers; without it, the history keeps interfaces only.
    // Readings are dated by the history's own clock.
    FRecorder->SetApplicationSource(CounterServiceSource(FSocket, 5000, std::chrono::minutes(30),
                                                         [recorder = FRecorder] { return recorder->NowTime(); }));
    connect(FRecorder, &TUsageRecorder::Problem, this, [notify](const QString& message) { notify(message, true); });
    // Opening the history and the first reading wait until the window is up
    // and painted: they are no part of a start the user waits for.
    QTimer::singleShot(kDeferredStartDelayMs, FRecorder, [this, intervalMs] { FRecorder->Start(intervalMs); });
}

TUsagePart::~TUsagePart() {
    if (!FRecorder) return;
    FRecorder->disconnect(this);  // nothing to tell a closing window
    FRecorder->Flush();           // the traffic since the last write
}

TUsageWindow* TUsagePart::ShowUsage(const QString& interfaceName) {
    if (!FRecorder) return nullptr;
    FRecorder->Record();  // today's figures up to this moment
    if (FUsageWindow)
        FUsageWindow->Refresh();
    else
        FUsageWindow = new TUsageWindow(*FRecorder, FWindow);  // reads the history as it is made
    if (!interfaceName.isEmpty()) FUsageWindow->SelectInterface(interfaceName);
    FUsageWindow->show();
    FUsageWindow->raise();
    FUsageWindow->activateWindow();
    return FUsageWindow;
}

}  // namespace vx
