/*
 * Sends messages to the session bus's notification service and keeps, under the id the service
 * returns, the actions each message carries until the service reports it closed. The constructor
 * subscribes to ActionInvoked and NotificationClosed and asks GetCapabilities without waiting, so
 * FMarkup changes only once that reply arrives; messages sent before it use the assumed value.
 * Notify calls its fallback either at once, when there is no bus, or later from the reply, when
 * the call fails.
 */
#include "shell/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <cstdio>

namespace vx {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kTimeoutMs = 15000;  // as the tray's balloon

}  // namespace

TDesktopNotifier::TDesktopNotifier(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing is subscribed and FMarkup stays true; Notify then takes its
    // fallback path on every call.
    if (!bus.isConnected()) return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
    auto* capabilities = new QDBusPendingCallWatcher(
        bus.asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"))), this);
    connect(capabilities, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        // On an error reply FMarkup keeps its assumed true, so bodies go on being escaped.
        if (!reply.isError()) FMarkup = reply.value().contains(QStringLiteral("body-markup"));
    });
}

void TDesktopNotifier::Notify(const QString& summary, const QString& body, bool warning, std::vector<TAction> actions,
                              std::function<void()> fallback) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (fallback) fallback();
        return;
    }
    QStringList actionList;
    // The spec's action list is flat: key, label, key, label, and so on.
    for (const TAction& a : actions) actionList << a.Key << a.Label;
    QVariantMap hints;
    // The spec's urgency byte: 2 (critical) for a warning, 1 (normal) otherwise.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(warning ? 2 : 1));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("vantrix"));
    // Arguments in the spec's order: application name, replaces id 0 (a new message), icon,
    // summary, body, actions, hints, timeout.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // A service that reads markup gets names from outside escaped.
    call << QStringLiteral("Vantrix") << uint{0} << QStringLiteral("vantrix") << summary
         << (FMarkup ? body.toHtmlEscaped() : body)
         << actionList << hints << kTimeoutMs;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // The lambda takes ownership of the actions and the fallback, so they live until the reply
    // comes, whenever that is.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, actions = std::move(actions), fallback = std::move(fallback)](QDBusPendingCallWatcher* w) mutable {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    std::fprintf(stderr, "Vantrix: no desktop notification (%s)\n", qPrintable(reply.error().message()));
                    if (fallback) fallback();
                    return;
                }
                // Only messages with actions are kept, under the id the service returned, so
                // Open() counts just those.
                if (!actions.empty()) FActions[reply.value()] = std::move(actions);
            });
}

void TDesktopNotifier::actionInvoked(uint id, const QString& key) {
    const auto it = FActions.find(id);
    if (it == FActions.end()) return;  // another program's, or one already closed
    for (const TAction& a : it->second)
        if (a.Key == key && a.Run) {
            a.Run();
            break;
        }
}

// The close reason is ignored; erasing drops the message's actions, so a later ActionInvoked for
// that id finds nothing.
void TDesktopNotifier::closed(uint id, uint) { FActions.erase(id); }

}  // namespace vx
