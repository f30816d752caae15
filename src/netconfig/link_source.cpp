/*
 * Gives every counters-only source empty answers for addresses, gateways and neighbours, no route,
 * and default host facts, each without an error, so subclasses supply just links and counters.
 */
#include "netconfig/link_source.h"

namespace vx {

std::error_code TCountersOnlySource::Addresses(std::vector<TIpv4Address>& out) {
    out.clear();
    return {};
}

std::error_code TCountersOnlySource::Gateways(std::vector<TGateway>& out) {
    out.clear();
    return {};
}

std::error_code TCountersOnlySource::Neighbours(std::vector<TNeighbour>& out) {
    out.clear();
    return {};
}

std::optional<std::uint32_t> TCountersOnlySource::RouteTo(std::uint32_t) { return std::nullopt; }

THostFacts TCountersOnlySource::Host() { return {}; }

}  // namespace vx
