/*
 * Defines the text spoken over the service's socket. An answer is a header line with the instance,
 * one line per row (kind word, four totals, id), each optionally followed by a limit line and
 * cgroup lines, then END. A limit request is one line, and its reply is OK or REFUSED with a word.
 * Kind and refusal words map both ways through fixed tables. Formatting replaces control
 * characters in free text, so no field can break the line structure the parser depends on.
 */
#include "appnet/appnet_protocol.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace vx {
namespace {

// Searched linearly both ways, one word per kind.
constexpr std::pair<TRowKind, const char*> kKinds[] = {
    {TRowKind::Application, "app"},     {TRowKind::UserService, "user-service"},
    {TRowKind::Session, "session"},     {TRowKind::SystemService, "service"},
    {TRowKind::OtherUsers, "other-users"}, {TRowKind::System, "system"},
    {TRowKind::Unattributed, "unattributed"}, {TRowKind::Unstored, "unstored"},
};

constexpr std::pair<TLimitRefusal, const char*> kRefusals[] = {
    {TLimitRefusal::Malformed, "malformed"},    {TLimitRefusal::Rate, "rate"},
    {TLimitRefusal::Kind, "kind"},              {TLimitRefusal::NotYours, "not-yours"},
    {TLimitRefusal::NotRunning, "not-running"}, {TLimitRefusal::TooMany, "too-many"},
    {TLimitRefusal::Full, "full"},              {TLimitRefusal::NoLimit, "no-limit"},
};

// A rate field: "-" is 0 (not limited); anything but digits, or out of
// range, is no rate.
std::optional<std::uint64_t> rateOf(std::string_view field) {
    // "-" reads as 0 (not limited), matching FormatLimitRequest.
    if (field == "-") return 0;
    std::uint64_t rate = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), rate);
    // Digits only: "12x" fails the end check, "" and "+5" are rejected.
    if (error != std::errc() || end != field.data() + field.size() || field.empty() || field[0] == '+') return std::nullopt;
    if (rate < kMinLimitRate || rate > kMaxLimitRate) return std::nullopt;
    return rate;
}

// The next word of `line` (up to a blank), taken off it.
std::string_view nextWord(std::string_view& line) {
    const std::size_t end = line.find(' ');
    const std::string_view word = line.substr(0, end);
    // With no blank left, the whole rest is the word and `line` empties; "LIMIT app 5 - x" yields
    // "LIMIT" and leaves "app 5 - x".
    line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
    return word;
}

std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

}  // namespace

const char* RowKindWord(TRowKind kind) {
    for (const auto& [k, word] : kKinds)
        if (k == kind) return word;
    // Fallback for a value missing from the table.
    return "system";
}

std::optional<TRowKind> RowKindOfWord(std::string_view word) {
    for (const auto& [k, w] : kKinds)
        if (word == w) return k;
    return std::nullopt;
}

std::string FormatAppNetAnswer(const std::string& instance, const std::vector<TTrafficRow>& rows) {
    std::ostringstream out;
    // The parser takes everything after this 17-character prefix as the instance.
    out << "VANTRIX-APPNET 1 " << printable(instance) << '\n';
    for (const TTrafficRow& r : rows) {
        out << RowKindWord(r.Kind) << ' ' << r.Totals.ReceivedBytes << ' ' << r.Totals.SentBytes << ' ' << r.Totals.ReceivedPackets
            << ' ' << r.Totals.SentPackets << ' ' << printable(r.Id) << '\n';
        // Limit and cgroup lines follow their row; the parser attaches them to the last row read.
        if (r.Limit)
            out << "limit " << r.Limit->ReceivedRate << ' ' << r.Limit->SentRate << ' ' << r.Limit->DroppedReceived << ' '
                << r.Limit->DroppedSent << '\n';
        for (const std::string& path : r.Cgroups) out << "cgroup " << printable(path) << '\n';
    }
    out << "END\n";
    return out.str();
}

std::optional<TAppNetAnswer> ParseAppNetAnswer(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string line;
    if (!std::getline(in, line) || !line.starts_with("VANTRIX-APPNET 1 ")) return std::nullopt;
    TAppNetAnswer answer;
    answer.Instance = line.substr(17);
    while (std::getline(in, line)) {
        if (line == "END") return answer;
        if (line.starts_with("cgroup ")) {
            // A limit or cgroup line before any row invalidates the whole answer.
            if (answer.Rows.empty()) return std::nullopt;
            answer.Rows.back().Cgroups.push_back(line.substr(7));
            continue;
        }
        if (line.starts_with("limit ")) {
            if (answer.Rows.empty()) return std::nullopt;
            std::istringstream fields(line.substr(6));
            TRowLimit limit;
            // Fewer than four numbers, or non-numeric ones, invalidate the whole answer.
            if (!(fields >> limit.ReceivedRate >> limit.SentRate >> limit.DroppedReceived >> limit.DroppedSent))
                return std::nullopt;
            answer.Rows.back().Limit = limit;
            continue;
        }
        std::istringstream fields(line);
        std::string word;
        TTrafficRow row;
        if (!(fields >> word >> row.Totals.ReceivedBytes >> row.Totals.SentBytes >> row.Totals.ReceivedPackets >>
              row.Totals.SentPackets))
            return std::nullopt;
        const std::optional<TRowKind> kind = RowKindOfWord(word);
        if (!kind) return std::nullopt;
        row.Kind = *kind;
        // The id is the rest of the line after one blank, blanks included; "app 10 20 1 2
        // org.example.App0" gives totals 10, 20, 1, 2 and id "org.example.App0".
        fields.get();  // the blank before the id
        std::getline(fields, row.Id);
        answer.Rows.push_back(std::move(row));
    }
    // Rows already read are dropped when the END line is missing.
    return std::nullopt;  // no END: cut short
}

const char* LimitRefusalWord(TLimitRefusal refusal) {
    for (const auto& [r, word] : kRefusals)
        if (r == refusal) return word;
    return "malformed";
}

std::optional<TLimitRefusal> LimitRefusalOfWord(std::string_view word) {
    for (const auto& [r, w] : kRefusals)
        if (word == w) return r;
    return std::nullopt;
}

std::string FormatLimitRequest(const TLimitRequest& request) {
    // 0 is written as "-", the form rateOf reads back as 0.
    const auto rate = [](std::uint64_t r) { return r ? std::to_string(r) : std::string("-"); };
    // UNLIMIT carries no rate fields.
    if (request.Remove) return std::string("UNLIMIT ") + RowKindWord(request.Kind) + ' ' + request.Id + '\n';
    return std::string("LIMIT ") + RowKindWord(request.Kind) + ' ' + rate(request.ReceivedRate) + ' ' +
           rate(request.SentRate) + ' ' + request.Id + '\n';
}

std::optional<std::variant<TLimitRequest, TLimitRefusal>> ParseLimitRequest(std::string_view line) {
    std::string_view rest = line;
    const std::string_view verb = nextWord(rest);
    // A line that is no limit request at all gives nullopt; a malformed one gives a refusal.
    if (verb != "LIMIT" && verb != "UNLIMIT") return std::nullopt;
    TLimitRequest request;
    request.Remove = verb == "UNLIMIT";
    const std::optional<TRowKind> kind = RowKindOfWord(nextWord(rest));
    if (!kind) return TLimitRefusal::Malformed;
    request.Kind = *kind;
    if (!request.Remove) {
        const std::optional<std::uint64_t> received = rateOf(nextWord(rest));
        const std::optional<std::uint64_t> sent = rateOf(nextWord(rest));
        // "- -" (both 0) is refused as Rate, since it would limit nothing.
        if (!received || !sent || (*received == 0 && *sent == 0)) return TLimitRefusal::Rate;
        request.ReceivedRate = *received;
        request.SentRate = *sent;
    }
    // An id as the service names rows: no path, no blank, nothing unprintable.
    const bool plain = std::all_of(rest.begin(), rest.end(), [](char c) {
        return static_cast<unsigned char>(c) > 0x20 && c != 0x7F && c != '/';
    });
    // What remains after the rates is the id: 1 to kMaxAppNetId bytes, none blank, unprintable or
    // '/'.
    if (rest.empty() || rest.size() > kMaxAppNetId || !plain) return TLimitRefusal::Malformed;
    request.Id = std::string(rest);
    return request;
}

std::string FormatLimitAnswer(std::optional<TLimitRefusal> refusal) {
    // SendLimitRequest matches exactly these two forms.
    return refusal ? std::string("REFUSED ") + LimitRefusalWord(*refusal) + '\n' : std::string("OK\n");
}

}  // namespace vx
