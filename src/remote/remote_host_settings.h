#pragma once

// The remote hosts as the settings file keeps them:
//
//     [RemoteHosts]
//     Count=2
//     [RemoteHosts\1]
//     Name=NAS
//     URL=http://nas.lan:9100/metrics
//     UserName=
//     PasswordKept=secret-service   (the password is in the desktop's Secret Service)
//     Password=            (only where no Secret Service runs: scrambled, and
//                           the file is the user's alone)
//     CAFile=
//     Watched=eth0 wlan0   (devices whose watchers are open)
//
// A user name and password written into the address ("http://dave:pw@nas/")
// are taken out of it: an address, a name or a history key never holds them.
//
// A password kept in the file is scrambled over its UTF-8 bytes, so that every character
// comes back (the scrambler itself keeps 8-bit text only). Reading skips a
// host without an address and keeps at most kMaxRemoteHosts. A device
// whose name holds a blank is not kept among the watched (names are
// separated by blanks; Linux allows none in an interface name).

#include <cstddef>
#include <vector>

#include "persistence/cipherer.h"
#include "persistence/layout_storage.h"
#include "remote/exporter_scrape.h"
#include "remote/secret_store.h"

namespace vx {

inline constexpr std::size_t kMaxRemoteHosts = 64;

struct TUrlParts {
    std::string Url;  // without the user information
    std::string UserName, Password;
};
TUrlParts WithoutCredentials(const std::string& url);

// secrets: where passwords are kept (none: in the file).
std::vector<TRemoteHost> ReadRemoteHosts(ILayoutManagerStorage& storage, ILayoutManagerCipherer& cipherer,
                                         ISecretStore* secrets = nullptr);
// Replaces the stored list (sections of hosts no longer listed go); the
// writes land together. False when a password had to be kept in the file
// (no Secret Service took it).
bool WriteRemoteHosts(ILayoutManagerStorage& storage, ILayoutManagerCipherer& cipherer,
                      const std::vector<TRemoteHost>& hosts, ISecretStore* secrets = nullptr);

}  // namespace vx
