#pragma once

// The counter's rows for `count` desktop applications at step `step` of a
// run: every total grows each step, each row has its application scope.

#include <cstdint>
#include <string>
#include <vector>

#include "appnet/appnet_protocol.h"

namespace vx::bench {

inline std::vector<TTrafficRow> ApplicationRows(int count, std::uint64_t step) {
    std::vector<TTrafficRow> rows;
    for (int i = 0; i < count; ++i) {
        TTrafficRow r;
        r.Kind = TRowKind::Application;
        r.Id = "org.example.App" + std::to_string(i);
        r.Totals = {step * 1000 * static_cast<std::uint64_t>(i + 1), step * 300, step * 10, step * 5};
        r.Cgroups = {"/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.example.App" +
                     std::to_string(i) + "-1.scope"};
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace vx::bench
