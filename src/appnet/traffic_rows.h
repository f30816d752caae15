#pragma once

// What the per-application counter tells a user: rows of traffic totals,
// each an application, a unit or one of three totals (other users, the
// system, and what passed the host's interfaces without a socket),
// counted since the counter started.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// Unstored: what the counter had no room for in the kernel (its table was
// full), so that no byte goes unsaid.
enum class TRowKind { Application, UserService, Session, SystemService, OtherUsers, System, Unattributed, Unstored };

struct TTrafficTotals {
    std::uint64_t ReceivedBytes = 0, SentBytes = 0, ReceivedPackets = 0, SentPackets = 0;
    TTrafficTotals& operator+=(const TTrafficTotals& o) {
        ReceivedBytes += o.ReceivedBytes;
        SentBytes += o.SentBytes;
        ReceivedPackets += o.ReceivedPackets;
        SentPackets += o.SentPackets;
        return *this;
    }
    bool operator==(const TTrafficTotals&) const = default;
};

// A row's limit, as the counter service holds it: bytes a second each way
// (0: not limited that way), and the packets it dropped since it was set.
struct TRowLimit {
    std::uint64_t ReceivedRate = 0, SentRate = 0;
    std::uint64_t DroppedReceived = 0, DroppedSent = 0;
    bool operator==(const TRowLimit&) const = default;
};

struct TTrafficRow {
    TRowKind Kind = TRowKind::System;
    std::string Id;  // the application id or unit; "" for the two totals
    TTrafficTotals Totals;
    std::vector<std::string> Cgroups;  // the live cgroups' paths, for the asker's own rows
    std::optional<TRowLimit> Limit;    // the asker's own limit on it
    bool operator==(const TTrafficRow&) const = default;
};

}  // namespace vx
