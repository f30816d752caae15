#pragma once

#include <memory>

#include "meter/traffic_meter.h"

namespace vx::test {

// A traffic meter over a source and a clock the test owns (and keeps alive
// longer than the meter): this machine is host 0.
inline std::unique_ptr<TTrafficMeter> MeterOver(ILinkSource& source, IClock& clock) {
    auto meter = std::make_unique<TTrafficMeter>(std::shared_ptr<IClock>(&clock, [](IClock*) {}));
    meter->AddHost(std::shared_ptr<ILinkSource>(&source, [](ILinkSource*) {}));
    return meter;
}

}  // namespace vx::test
