#include "usage/app_usage_source.h"

#include <map>
#include <memory>

#include "appnet/appnet_client.h"

namespace vx {

std::string AppUsageKey(TRowKind kind, const std::string& id) { return std::string(RowKindWord(kind)) + ':' + id; }

std::optional<std::pair<TRowKind, std::string>> AppUsageKeyParts(std::string_view key) {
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
                                                              : std::string();
        if (name.empty()) name = row.Id;
        out.push_back({AppUsageKey(row.Kind, row.Id), std::move(name),
                       {row.Totals.ReceivedBytes, row.Totals.SentBytes}});
    }
    return out;
}

TAppUsageSource CounterServiceSource(std::string socketPath, int timeoutMs, std::chrono::seconds retryAfter) {
    struct TNames {
        std::vector<std::string> DataDirs = DesktopDataDirs();
        std::map<std::string, std::string> Known;
        std::chrono::steady_clock::time_point QuietUntil{};
    };
    auto names = std::make_shared<TNames>();
    return [socketPath = std::move(socketPath), timeoutMs, retryAfter, names]() -> std::optional<TAppUsageAnswer> {
        const auto now = std::chrono::steady_clock::now();
        if (now < names->QuietUntil) return std::nullopt;
        const TAppNetReply reply = AskAppNet(socketPath, timeoutMs);
        if (!reply.Answer) {
            if (reply.Problem != TAppNetProblem::NotInstalled) names->QuietUntil = now + retryAfter;
            return std::nullopt;
        }
        const auto nameOf = [&names](const std::string& id) {
            auto [it, fresh] = names->Known.try_emplace(id);
            if (fresh) it->second = DesktopEntryOf(id, names->DataDirs).Name;
            return it->second;
        };
        return TAppUsageAnswer{reply.Answer->Instance, AppUsageReadingsOf(*reply.Answer, nameOf)};
    };
}

}  // namespace vx
