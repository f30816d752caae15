#include "meter/application_links.h"

#include <algorithm>
#include <cerrno>

namespace vx {

std::uint32_t TApplicationLinks::IndexOf(TRowKind kind, const std::string& id) {
    // Numbered from 1: a link number 0 is no link to the meter's readers.
    const auto [at, added] = FIndexes.try_emplace({kind, id}, static_cast<std::uint32_t>(FIndexes.size() + 1));
    return at->second;
}

void TApplicationLinks::Take(const TAppNetAnswer& answer, std::uint32_t tick) {
    FLatest.clear();
    FNames.clear();
    for (const TTrafficRow& row : answer.Rows) {
        FLatest.push_back({IndexOf(row.Kind, row.Id), row.Totals.ReceivedBytes, row.Totals.SentBytes, tick});
        FNames.push_back(row.Id);
    }
}

void TApplicationLinks::Clear() {
    FLatest.clear();
    FNames.clear();
}

std::error_code TApplicationLinks::Links(std::vector<TLink>& out) {
    out.clear();
    for (std::size_t i = 0; i < FLatest.size(); ++i) {
        TLink link;
        link.Index = FLatest[i].Index;
        link.Name = FNames[i];
        out.push_back(std::move(link));
    }
    return {};
}

std::error_code TApplicationLinks::Counters(std::vector<TLinkCounters>& out) {
    out.assign(FLatest.begin(), FLatest.end());
    return {};
}

std::error_code TApplicationLinks::CountersOf(std::uint32_t index, TLinkCounters& out) {
    const auto it = std::find_if(FLatest.begin(), FLatest.end(), [index](const TLinkCounters& c) { return c.Index == index; });
    if (it == FLatest.end()) return std::make_error_code(std::errc::no_such_device);
    out = *it;
    return {};
}

}  // namespace vx
