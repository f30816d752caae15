/*
 * Turns the usage recorder's signals into desktop notifications. The constructor connects three
 * recorder signals to lambdas that build a translated summary and body and pass them to tell. tell
 * adds a "Show" action when the message names an application key that splits into kind and id,
 * then hands everything to the desktop notifier together with the fallback. Messages at 100 % or
 * more are warnings, and new-application messages go out only while FTellNew is set.
 */
#include "shell/usage_alerts.h"

#include "appnet_view/traffic_row_view.h"
#include "shell/desktop_notifier.h"
#include "usage/app_usage_source.h"
#include "usage/usage_recorder.h"
#include "watcher/display_helpers.h"

namespace vx {

namespace {

// Both byte counts go through FormatSize as doubles, so the two figures are formatted the same
// way.
QString figures(quint64 used, quint64 allowance) {
    return TUsageAlerts::tr("%1 of %2").arg(QString::fromStdString(FormatSize(static_cast<double>(used))),
                                            QString::fromStdString(FormatSize(static_cast<double>(allowance))));
}

// How people read a key of the history: its row's name, else the key.
QString nameOf(const QString& key, const QString& name) {
    // A key that does not split into kind and id is shown as it stands.
    const auto parts = AppUsageKeyParts(key.toStdString());
    if (!parts) return key;
    // Only Application rows pass the recorder's name on; every other kind passes an empty name.
    return TrafficRowName(parts->first, parts->second, parts->first == TRowKind::Application ? name.toStdString() : "");
}

}  // namespace

TUsageAlerts::TUsageAlerts(QObject* parent, TUsageRecorder& recorder, TDesktopNotifier& notifier, TFallback fallback,
                           TShowRow showRow)
    : QObject(parent), FNotifier(notifier), FFallback(std::move(fallback)), FShowRow(std::move(showRow)) {
    connect(&recorder, &TUsageRecorder::AllowanceReached, this,
            [this](const QString& name, int percent, quint64 used, quint64 allowance) {
                // At 100 % or more, the wording without a percent and the warning flag are chosen.
                // Below that, the percent is an int, so it gets its own chained arg, and 80 gives
                // "used 80 % of its monthly allowance".
                tell(tr("Allowance"),
                     percent >= 100 ? tr("%1 has used its monthly allowance: %2.").arg(name, figures(used, allowance))
                                    : tr("%1 has used %2 % of its monthly allowance: %3.")
                                          .arg(name)
                                          .arg(percent)
                                          .arg(figures(used, allowance)),
                     percent >= 100);
            });
    connect(&recorder, &TUsageRecorder::ApplicationAllowanceReached, this,
            [this](const QString& key, const QString& name, bool daily, int percent, quint64 used, quint64 allowance) {
                const QString who = nameOf(key, name), what = figures(used, allowance);
                QString body;
                if (percent >= 100)
                    body = daily ? tr("%1 has used its daily allowance: %2.").arg(who, what)
                                 : tr("%1 has used its allowance for the billing period: %2.").arg(who, what);
                else
                    body = daily ? tr("%1 has used %2 % of its daily allowance: %3.").arg(who).arg(percent).arg(what)
                                 : tr("%1 has used %2 % of its allowance for the billing period: %3.")
                                       .arg(who)
                                       .arg(percent)
                                       .arg(what);
                tell(tr("Allowance"), body, percent >= 100, key);
            });
    connect(&recorder, &TUsageRecorder::NewApplications, this, [this](const QStringList& keys, const QStringList& names) {
        if (!FTellNew) return;
        // names.value(i) yields an empty name rather than reading past the end when names is
        // shorter than keys.
        for (qsizetype i = 0; i < keys.size(); ++i)
            tell(tr("New application on the network"),
                 tr("%1 is using the network for the first time.").arg(nameOf(keys[i], names.value(i))), false, keys[i]);
    });
}

// key: the application the message is about, shown by its action.
void TUsageAlerts::tell(const QString& summary, const QString& body, bool warning, const QString& key) {
    std::vector<TDesktopNotifier::TAction> actions;
    // Interface allowances pass no key and so get no action. The action's lambda holds its own
    // copies of FShowRow, the kind and the id.
    if (const auto parts = key.isEmpty() ? std::nullopt : AppUsageKeyParts(key.toStdString()))
        actions.push_back({QStringLiteral("default"), tr("Show"),
                           [show = FShowRow, kind = parts->first, id = parts->second] { show(kind, id); }});
    // The fallback is given the body and the warning flag, but not the summary.
    FNotifier.Notify(summary, body, warning, std::move(actions), [fallback = FFallback, body, warning] {
        fallback(body, warning);
    });
}

}  // namespace vx
