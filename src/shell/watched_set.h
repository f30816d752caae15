#pragma once

// Which interfaces are watched: the one owner of that fact. The list's
// check boxes, the Monitor menu's checks, the snapshot's marks and the open
// panels are brought in step with it after each change; this machine's
// watched interfaces are stored by name in the settings file's values, a
// remote host's with the host.
// Names are compared without regard to case, as the settings file does.

#include <map>
#include <string>
#include <vector>

#include "meter/traffic_meter.h"

namespace vx {

class TWatchedSet {
public:
    bool Contains(TTrafficMeter::THost host, const std::string& name) const;
    // Watches `name` of `host` or stops.
    void Set(TTrafficMeter::THost host, const std::string& name, bool watched);
    // The names watched on `host`, in the order they were added.
    const std::vector<std::string>& Of(TTrafficMeter::THost host) const;
    // The hosts from `first` on are forgotten (their panels go with them).
    void ForgetHostsFrom(TTrafficMeter::THost first);

private:
    std::map<TTrafficMeter::THost, std::vector<std::string>> FNames;
};

// Whether two interface names are the same without regard to case.
bool SameInterfaceName(const std::string& a, const std::string& b);

}  // namespace vx
