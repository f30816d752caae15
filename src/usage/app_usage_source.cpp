/*
 * Turns answers from the per-application counter service into usage readings keyed by row kind and
 * id, and wraps the service in a polling source. Each call of the source returns the answer that
 * arrived since the previous call and starts a new asynchronous ask. Repeated failures to get any
 * answer pause the asking for a while.
 */
#include "usage/app_usage_source.h"

#include <map>
#include <memory>
#include <mutex>

#include "appnet/appnet_asker.h"
#include "appnet/appnet_client.h"

namespace vx {

std::string AppUsageKey(TRowKind kind, const std::string& id) { return std::string(RowKindWord(kind)) + ':' + id; }

std::optional<std::pair<TRowKind, std::string>> AppUsageKeyParts(std::string_view key) {
    // Only the first colon separates, so an id that contains colons comes back whole. A key
    // without a colon, or with an unknown word, yields nullopt.
    const auto colon = key.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<TRowKind> kind = RowKindOfWord(key.substr(0, colon));
    if (!kind) return std::nullopt;
    return std::make_pair(*kind, std::string(key.substr(colon + 1)));
}

std::vector<TAppUsageReading> AppUsageReadingsOf(const TAppNetAnswer& answer,
                                                 const std::function<std::string(const std::string&)>& nameOf) {
    std::vector<TAppUsageReading> out;
    out.reserve(answer.Rows.size());
    for (const TTrafficRow& row : answer.Rows) {
        // Kept in the history as written here (the window shows its own
        // words for the two totals).
        std::string name = row.Kind == TRowKind::Application ? nameOf(row.Id)
                           : row.Kind == TRowKind::OtherUsers ? "Other users"
                           : row.Kind == TRowKind::System     ? "The system"
                           : row.Kind == TRowKind::Unattributed ? "No program"
                           : row.Kind == TRowKind::Unstored   ? "Could not be attributed"
                                                              : std::string();
        // An application whose looked-up name is empty, or a kind not listed above, is named by
        // its id.
        if (name.empty()) name = row.Id;
        out.push_back({AppUsageKey(row.Kind, row.Id), std::move(name),
                       {row.Totals.ReceivedBytes, row.Totals.SentBytes}});
    }
    return out;
}

TAppUsageSource CounterServiceSource(std::string socketPath, int timeoutMs, std::chrono::seconds retryAfter,
                                     std::function<std::time_t()> now) {
    // Shared by every copy of the returned callable, and it lives as long as the last of them.
    struct TState {
        // The asker's thread alone looks names up.
        std::vector<std::string> DataDirs = DesktopDataDirs();
        // Names already looked up, by id and including empty ones, so each id's desktop entry is
        // read once.
        std::map<std::string, std::string> Known;
        std::mutex Lock;  // guards what follows
        std::optional<TAppUsageAnswer> Ready;
        int Failures = 0;
        std::chrono::steady_clock::time_point QuietUntil{};
        std::function<std::time_t()> Now;
        TAppNetAsker Asker;  // last: it ends first
        TState(std::string path, int timeout, std::function<std::time_t()> now)
            : Now(now ? std::move(now) : [] { return std::time(nullptr); }),
              Asker([path = std::move(path), timeout](const std::atomic<bool>& cancelled) {
                  return AskAppNet(path, timeout, &cancelled);
              }) {}
    };
    auto state = std::make_shared<TState>(std::move(socketPath), timeoutMs, std::move(now));
    return [state, retryAfter]() -> std::optional<TAppUsageAnswer> {
        std::optional<TAppUsageAnswer> ready;
        {
            std::lock_guard lock(state->Lock);
            // Swapping empties Ready, so an answer is handed out at most once.
            ready.swap(state->Ready);
            // During a pause no new ask starts, but an answer that arrived before the pause is
            // still returned.
            if (std::chrono::steady_clock::now() < state->QuietUntil) return ready;
        }
        TState* s = state.get();  // the asker ends with the state, before it
        s->Asker.Ask([s, retryAfter](TAppNetReply reply) {
            const std::time_t readAt = s->Now();
            std::optional<TAppUsageAnswer> answer;
            if (reply.Answer) {
                const auto nameOf = [s](const std::string& id) {
                    auto [it, fresh] = s->Known.try_emplace(id);
                    if (fresh) it->second = DesktopEntryOf(id, s->DataDirs).Name;
                    return it->second;
                };
                answer = TAppUsageAnswer{reply.Answer->Instance, AppUsageReadingsOf(*reply.Answer, nameOf), readAt};
            }
            // Only Ready, Failures and QuietUntil are shared with the caller's thread, so only
            // this part runs under the lock.
            std::lock_guard lock(s->Lock);
            if (answer) {
                s->Ready = std::move(answer);
                s->Failures = 0;
            } else if (reply.Problem == TAppNetProblem::NoAnswer && ++s->Failures >= kFailuresBeforePause) {
                s->QuietUntil = std::chrono::steady_clock::now() + retryAfter;
                s->Failures = 0;
            }
        });
        return ready;
    };
}

}  // namespace vx
