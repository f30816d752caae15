#pragma once

// The user's limits of applications: kept by this program in the settings
// file's own section by application (kind and id, never a cgroup), and
// set in the counter service, which holds a limit only while its
// application runs. So they are set again whenever an application starts
// again or the service restarts: while any limit is kept, the feed is
// asked every kCheckMs, and each answer that shows a running row without
// its kept limit has it sent again. Requests go on a thread of their own.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "appnet/limit_sender.h"
#include "meter/application_feed.h"

namespace vx {

class ILayoutManagerStorage;

class TApplicationLimits : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSection = "ApplicationLimits";
    static constexpr int kCheckMs = 2000;
    static constexpr std::size_t kMaxKept = 64;  // what the service holds for one user

    struct TLimit {
        std::uint64_t ReceivedRate = 0, SentRate = 0;  // bytes a second; 0: not limited that way
        bool operator==(const TLimit&) const = default;
    };

    // send: how a request reaches the service (the installed one's socket
    // when empty).
    TApplicationLimits(QObject* parent, TApplicationFeed& feed, std::string socket,
                       TLimitSender::TSend send = {});
    ~TApplicationLimits() override;

    void Load(ILayoutManagerStorage* storage);
    // Keeps a row's limit (stored at once) and sets it in the service.
    void Set(TRowKind kind, const std::string& id, TLimit limit);
    // Forgets it and takes it away in the service.
    void Remove(TRowKind kind, const std::string& id);
    std::optional<TLimit> Of(TRowKind kind, const std::string& id) const;
    // The feed took an answer in: sets again what the service lacks.
    void Check();

signals:
    // Why a limit the user set could not be set, in one sentence.
    void Problem(const QString& sentence);
    // A limit was set or taken away in the service.
    void Changed();

private:
    using TKey = std::pair<TRowKind, std::string>;
    void send(const TKey& key, bool fromUser);
    void replied(const TLimitRequest& request, const TLimitReply& reply, bool fromUser);
    void store();
    void updateChecking();

    TApplicationFeed& FFeed;
    ILayoutManagerStorage* FStorage = nullptr;
    std::map<TKey, TLimit> FKept;
    std::set<TKey> FSending;                  // a request under way
    std::map<TKey, std::string> FRefusedIn;  // refused by this instance of the service: not asked again
    // Not sent again before then: an answer asked just before a limit took
    // effect does not send it again, nor does a system service's row (whose
    // answer does not say whether it runs) that is not running.
    std::map<TKey, std::chrono::steady_clock::time_point> FNextTry;
    QTimer FCheckTimer;
    std::unique_ptr<TLimitSender> FSender;  // last: it ends first
};

// The sentence a user is told for a refusal or a missing service.
QString LimitRefusalText(const TLimitReply& reply, const QString& name);

}  // namespace vx
