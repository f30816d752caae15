/*
 * Keeps per-application rate limits, saves them, and pushes them to the counter service through a
 * TLimitSender. Set and Remove change FKept, store it at once and send. Replies arrive on the
 * sender's thread and are posted to this object's thread, where replied decides what comes next.
 * Check, run after each feed answer, resends a kept limit that a running row lacks. FSending,
 * FNextTry and FRefusedIn keep a key from being sent while a request is out, too soon after one,
 * or again to a service instance that refused it.
 */
#include "shell/application_limits.h"

#include <sstream>

#include "meter/application_links.h"
#include "persistence/layout_storage.h"
#include "usage/app_usage_source.h"

namespace vx {

TApplicationLimits::TApplicationLimits(QObject* parent, TApplicationFeed& feed, std::string socket,
                                       TLimitSender::TSend send)
    : QObject(parent), FFeed(feed),
      FSender(std::make_unique<TLimitSender>(
          send ? std::move(send)
               : TLimitSender::TSend([socket = std::move(socket)](const TLimitRequest& r) { return SendLimitRequest(r, socket); }))) {
    FCheckTimer.setObjectName(QStringLiteral("LimitCheckTimer"));
    // The timer only asks; the comparison happens in Check, once the answer has arrived.
    connect(&FCheckTimer, &QTimer::timeout, this, [this] { FFeed.Ask(); });
}

TApplicationLimits::~TApplicationLimits() = default;

void TApplicationLimits::Load(ILayoutManagerStorage* storage) {
    FStorage = storage;
    if (!storage) return;
    // A negative Count reads nothing, and a larger one reads at most kMaxKept lines.
    const std::int64_t count = std::clamp<std::int64_t>(storage->ReadInteger(kSection, "Count", 0), 0, kMaxKept);
    for (std::int64_t n = 1; n <= count; ++n) {
        // "<received rate> <sent rate> <kind>:<id>"
        std::istringstream line(storage->ReadString(kSection, std::to_string(n), ""));
        TLimit limit;
        std::string key;
        if (!(line >> limit.ReceivedRate >> limit.SentRate) || !std::getline(line >> std::ws, key)) continue;
        const auto parts = AppUsageKeyParts(key);
        const auto valid = [](std::uint64_t r) { return r == 0 || (r >= kMinLimitRate && r <= kMaxLimitRate); };
        // A rate of 0 means "not limited", and any other rate must lie within
        // kMinLimitRate..kMaxLimitRate. A line with both rates at 0, or with a key that does not
        // parse, is skipped. A repeated key keeps its last line.
        if (!parts || !valid(limit.ReceivedRate) || !valid(limit.SentRate) || limit == TLimit{}) continue;
        FKept[*parts] = limit;
    }
    updateChecking();
    // Asks at once, so kept limits are checked without waiting for the first tick.
    if (!FKept.empty()) FFeed.Ask();
}

std::optional<TApplicationLimits::TLimit> TApplicationLimits::Of(TRowKind kind, const std::string& id) const {
    const auto found = FKept.find({kind, id});
    return found == FKept.end() ? std::nullopt : std::optional(found->second);
}

void TApplicationLimits::Set(TRowKind kind, const std::string& id, TLimit limit) {
    // An all-zero limit means no limit, so it is a removal.
    if (limit == TLimit{}) {
        Remove(kind, id);
        return;
    }
    const TKey key{kind, id};
    FKept[key] = limit;
    // A limit the user sets again clears an earlier refusal and wait, so it is tried against the
    // current service at once.
    FRefusedIn.erase(key);
    FNextTry.erase(key);
    store();
    updateChecking();
    send(key, true);
}

void TApplicationLimits::Remove(TRowKind kind, const std::string& id) {
    const TKey key{kind, id};
    if (FKept.erase(key) == 0) return;
    FRefusedIn.erase(key);
    store();
    updateChecking();
    FSending.insert(key);
    // A removal request carries zero rates. Its reply counts as the user's, so a refusal is
    // reported.
    FSender->Send({true, kind, id, 0, 0}, [this, key](const TLimitRequest& request, const TLimitReply& reply) {
        QMetaObject::invokeMethod(this, [this, key, request, reply] {
            FSending.erase(key);
            replied(request, reply, true);
        }, Qt::QueuedConnection);
    });
}

void TApplicationLimits::send(const TKey& key, bool fromUser) {
    // The key must be kept: at() throws otherwise.
    const TLimit& limit = FKept.at(key);
    FSending.insert(key);
    // Check skips the key for kCheckMs / 2 = 1000 ms, so an answer gathered before the service
    // applied the limit does not trigger a resend.
    FNextTry[key] = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCheckMs / 2);
    FSender->Send({false, key.first, key.second, limit.ReceivedRate, limit.SentRate},
                  [this, key, fromUser](const TLimitRequest& request, const TLimitReply& reply) {
                      // Back on the owner's thread; a reply after the owner went is dropped with it.
                      QMetaObject::invokeMethod(this, [this, key, request, reply, fromUser] {
                          FSending.erase(key);
                          replied(request, reply, fromUser);
                      }, Qt::QueuedConnection);
                  });
}

void TApplicationLimits::replied(const TLimitRequest& request, const TLimitReply& reply, bool fromUser) {
    const TKey key{request.Kind, request.Id};
    // A removal of a limit the service did not hold counts as done too.
    if (reply.Done() || (request.Remove && reply.Refusal == TLimitRefusal::NoLimit)) {
        emit Changed();
        FFeed.Ask();  // the rows show the limit as the service holds it
        return;
    }
    if (request.Remove) return;  // a service that is not there holds no limit either
    if (reply.Refusal == TLimitRefusal::NotRunning) {  // kept: set when it starts
        // Waits 30 s before trying again, rather than every check.
        FNextTry[key] = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        return;
    }
    // A reply with no refusal records nothing, so only the 1 s wait from send delays the next try.
    if (reply.Refusal) FRefusedIn[key] = FFeed.Links().Instance();
    // Resends started by Check stay silent; only the user's own sends are reported.
    if (fromUser) emit Problem(LimitRefusalText(reply, QString::fromStdString(request.Id)));
}

void TApplicationLimits::Check() {
    const TAppNetReply& latest = FFeed.Latest();
    if (!latest.Answer) return;
    for (const auto& [key, limit] : FKept) {
        // Skips keys with a request out, keys inside their wait, and keys refused by the instance
        // that gave this answer.
        if (FSending.contains(key)) continue;
        if (const auto next = FNextTry.find(key); next != FNextTry.end() && std::chrono::steady_clock::now() < next->second)
            continue;
        if (const auto refused = FRefusedIn.find(key); refused != FRefusedIn.end()) {
            if (refused->second == latest.Answer->Instance) continue;
            FRefusedIn.erase(refused);  // a new service: worth asking again
        }
        for (const TTrafficRow& row : latest.Answer->Rows) {
            // Only the first running row of that kind and id is compared. A kept limit with no
            // running row is not sent.
            if (row.Kind != key.first || row.Id != key.second || !RowIsRunning(row)) continue;
            if (!row.Limit || row.Limit->ReceivedRate != limit.ReceivedRate || row.Limit->SentRate != limit.SentRate)
                send(key, false);
            break;
        }
    }
}

void TApplicationLimits::updateChecking() {
    if (FKept.empty())
        FCheckTimer.stop();
    else if (!FCheckTimer.isActive())
        FCheckTimer.start(kCheckMs);
}

void TApplicationLimits::store() {
    if (!FStorage) return;
    try {
        FStorage->Open(false);
        // The whole section is rewritten, numbered from 1 in FKept's order, so removed limits
        // leave no lines behind. A throw skips Close and becomes a Problem.
        FStorage->DeleteSection(kSection);
        FStorage->WriteInteger(kSection, "Count", static_cast<std::int64_t>(FKept.size()));
        std::int64_t n = 0;
        for (const auto& [key, limit] : FKept)
            FStorage->WriteString(kSection, std::to_string(++n),
                                  std::to_string(limit.ReceivedRate) + ' ' + std::to_string(limit.SentRate) + ' ' +
                                      AppUsageKey(key.first, key.second));
        FStorage->Close();
    } catch (const std::exception& e) {
        emit Problem(tr("The limits could not be stored: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

QString LimitRefusalText(const TLimitReply& reply, const QString& name) {
    // Each refusal returns its own text. Without a refusal, the text depends on whether the
    // service is missing or just not answering.
    if (reply.Refusal) switch (*reply.Refusal) {
            case TLimitRefusal::Rate:
                return TApplicationLimits::tr("A limit must lie between 1 KB/s and 10 GB/s.");
            case TLimitRefusal::Kind:
                return TApplicationLimits::tr("Only an application, a service or a session can be limited.");
            case TLimitRefusal::NotYours:
                return TApplicationLimits::tr("Only the system's administrator can limit %1.").arg(name);
            case TLimitRefusal::NotRunning:
                return TApplicationLimits::tr("%1 is not running: its limit is set when it starts.").arg(name);
            case TLimitRefusal::TooMany:
                return TApplicationLimits::tr("You hold as many limits as a user may (64): remove one first.");
            case TLimitRefusal::Full:
                return TApplicationLimits::tr("The counter service holds as many limits as it can.");
            case TLimitRefusal::Malformed:
            case TLimitRefusal::NoLimit:
                return TApplicationLimits::tr("The counter service did not take the limit of %1.").arg(name);
        }
    if (reply.Problem == TAppNetProblem::NotInstalled)
        return TApplicationLimits::tr("Limits need Vantrix's counter service, which is not installed here.");
    return TApplicationLimits::tr("The counter service does not answer: the limit is kept and set when it runs.");
}

}  // namespace vx
