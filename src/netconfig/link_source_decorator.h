#pragma once

// A link source that stands in front of another and passes every question
// on to it; the sources that change some answers (the uplink total, the
// counters read once a beat) override just those.

#include <memory>
#include <utility>

#include "netconfig/link_source.h"

namespace vx {

class TLinkSourceDecorator : public ILinkSource {
public:
    explicit TLinkSourceDecorator(std::shared_ptr<ILinkSource> inner) : FInner(std::move(inner)) {}

    std::error_code Links(std::vector<TLink>& out) override { return FInner->Links(out); }
    std::error_code Counters(std::vector<TLinkCounters>& out) override { return FInner->Counters(out); }
    std::error_code CountersOf(std::uint32_t index, TLinkCounters& out) override {
        return FInner->CountersOf(index, out);
    }
    std::error_code Addresses(std::vector<TIpv4Address>& out) override { return FInner->Addresses(out); }
    std::error_code Gateways(std::vector<TGateway>& out) override { return FInner->Gateways(out); }
    std::error_code Neighbours(std::vector<TNeighbour>& out) override { return FInner->Neighbours(out); }
    std::optional<std::uint32_t> RouteTo(std::uint32_t destination) override { return FInner->RouteTo(destination); }
    THostFacts Host() override { return FInner->Host(); }

protected:
    std::shared_ptr<ILinkSource> FInner;
};

}  // namespace vx
