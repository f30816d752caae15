#pragma once

// What the counter service and its clients say over the Unix socket. A
// client asks with one line, "TOTALS"; the service answers
//
//     VANTRIX-APPNET 1 <instance>
//     <kind> <received bytes> <sent bytes> <received packets> <sent packets> <id>
//     cgroup <path>                  (the asker's own rows: their live cgroups)
//     ...
//     END
//
//     limit <received rate> <sent rate> <dropped received> <dropped sent>
//                                    (after a row the asker limited)
//
// kind: app, user-service, session, service, other-users, system,
// unattributed (traffic through the host's interfaces no socket of the
// host sent or received; missing where the kernel cannot tell), unstored
// (what the kernel's table had no room for; only when there was any). The
// instance changes with every start of the service: totals are counted from
// its start, so a client that sees another instance knows the counts began
// anew. Control characters in ids and paths are sent as '?'.
//
// A client limits one of its own rows (an app, user-service or session;
// root also a system service) with one line,
//
//     LIMIT <kind> <received rate|-> <sent rate|-> <id>
//     UNLIMIT <kind> <id>
//
// rates in bytes a second, '-' for a direction left alone; the service
// answers "OK" or "REFUSED <reason>", a reason from TLimitRefusal's words.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "appnet/traffic_rows.h"

namespace vx {

inline constexpr std::string_view kAppNetRequest = "TOTALS\n";
inline constexpr const char* kAppNetSocket = "/run/vantrix-appnet.sock";
inline constexpr std::size_t kMaxAppNetId = 255;  // a unit name's longest

// Why the service would not set or take away a limit.
enum class TLimitRefusal {
    Malformed,   // not a request of this form
    Rate,        // a rate that is no whole number of bytes a second in range
    Kind,        // a row of a kind that cannot be limited
    NotYours,    // a system service, asked by someone other than root
    NotRunning,  // none of the asker's rows by that kind and id is running
    TooMany,     // the asker holds as many limits as a user may
    Full,        // the service holds as many as it can
    NoLimit,     // nothing to take away
};
const char* LimitRefusalWord(TLimitRefusal refusal);
std::optional<TLimitRefusal> LimitRefusalOfWord(std::string_view word);

struct TLimitRequest {
    bool Remove = false;  // UNLIMIT
    TRowKind Kind = TRowKind::Application;
    std::string Id;
    std::uint64_t ReceivedRate = 0, SentRate = 0;  // 0: that way not limited
};
// The request line, with its '\n'.
std::string FormatLimitRequest(const TLimitRequest& request);
// The rates a limit may have, bytes a second: below 1 KB/s a connection
// can hardly be kept up; above 10 GB/s nothing is limited.
inline constexpr std::uint64_t kMinLimitRate = 1024, kMaxLimitRate = 10'000'000'000ULL;
// A LIMIT or UNLIMIT line (without its '\n'): the request, else why not.
// Nothing when the line is neither.
std::optional<std::variant<TLimitRequest, TLimitRefusal>> ParseLimitRequest(std::string_view line);
// The service's answer: nothing when it is "OK".
std::string FormatLimitAnswer(std::optional<TLimitRefusal> refusal);

struct TAppNetAnswer {
    std::string Instance;
    std::vector<TTrafficRow> Rows;
};

// The word a row's kind goes by ("app", "service", ...), and back.
const char* RowKindWord(TRowKind kind);
std::optional<TRowKind> RowKindOfWord(std::string_view word);

std::string FormatAppNetAnswer(const std::string& instance, const std::vector<TTrafficRow>& rows);
// Nothing when the text is no complete answer.
std::optional<TAppNetAnswer> ParseAppNetAnswer(std::string_view text);

}  // namespace vx
