#pragma once

// Messages through the desktop's notification service
// (org.freedesktop.Notifications on the session bus, which every desktop
// provides). A message may carry actions: the one the user picks is
// called back. Where the desktop has no such service, or it refuses, the
// message's fallback is called instead (the tray's balloon or a window),
// so nothing is lost and nothing fails.

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QDBusPendingCallWatcher;

namespace vx {

class TDesktopNotifier : public QObject {
    Q_OBJECT
public:
    struct TAction {
        QString Key;    // what the service hands back
        QString Label;  // what the user reads
        std::function<void()> Run;
    };

    explicit TDesktopNotifier(QObject* parent = nullptr);

    // Shows `body` under `summary`; `fallback` runs when the service is not
    // there or refuses. Names from outside are escaped: the service may
    // take the body for markup.
    void Notify(const QString& summary, const QString& body, bool warning, std::vector<TAction> actions,
                std::function<void()> fallback);

    // Messages the service took and has not closed.
    std::size_t Open() const { return FActions.size(); }

private slots:
    void actionInvoked(uint id, const QString& key);
    void closed(uint id, uint reason);

private:
    std::map<uint, std::vector<TAction>> FActions;  // by the service's id, while open
    bool FMarkup = true;  // whether the service reads bodies as markup (until it says, assumed)
};

}  // namespace vx
