/*
 * Keeps, per host, the interface names being watched, with no two names equal apart from ASCII
 * case. Set adds or drops one name, Of reads a host's names, and ForgetHostsFrom drops whole
 * hosts.
 */
#include "shell/watched_set.h"

#include <algorithm>

namespace vx {

bool SameInterfaceName(const std::string& a, const std::string& b) {
    // The four-iterator std::equal makes names of different lengths unequal. Only A to Z are
    // folded, by adding 32, so "ETH0" matches "eth0" but other letters must match exactly.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
    });
}

bool TWatchedSet::Contains(TTrafficMeter::THost host, const std::string& name) const {
    const auto names = FNames.find(host);
    return names != FNames.end() && std::any_of(names->second.begin(), names->second.end(),
                                                [&name](const std::string& n) { return SameInterfaceName(n, name); });
}

void TWatchedSet::Set(TTrafficMeter::THost host, const std::string& name, bool watched) {
    // Returning early keeps a name from being added twice, and keeps an unwatched host from
    // getting an empty map entry.
    if (Contains(host, name) == watched) return;
    std::vector<std::string>& names = FNames[host];
    if (watched)
        names.push_back(name);
    else
        std::erase_if(names, [&name](const std::string& n) { return SameInterfaceName(n, name); });
}

const std::vector<std::string>& TWatchedSet::Of(TTrafficMeter::THost host) const {
    static const std::vector<std::string> none;
    const auto names = FNames.find(host);
    return names == FNames.end() ? none : names->second;
}

void TWatchedSet::ForgetHostsFrom(TTrafficMeter::THost first) {
    std::erase_if(FNames, [first](const auto& entry) { return entry.first >= first; });
}

}  // namespace vx
