/*
 * Works out who owns a cgroup from the systemd unit names along its path, and finds where cgroup2
 * is mounted from mountinfo text. OwnerOfCgroup splits the path into units and takes a uid only
 * from the second unit under user.slice. The unit nearest the leaf that applicationOf recognises
 * then wins. Failing that, it checks the user manager, session scopes and system.slice in turn,
 * and falls back to Other with the path. UnescapeUnitName undoes \xNN escapes in the ids it
 * returns, while CgroupV2Root decodes mountinfo's octal escapes on its own.
 */
#include "appnet/cgroup_owner.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace vx {
namespace {

// Keeps empty pieces: "a--b" on '-' gives "a", "", "b", and text without the separator gives one
// piece, so the result is never empty.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string_view::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

bool strip(std::string_view& text, std::string_view prefix, std::string_view suffix) {
    // Something must lie between prefix and suffix, so "app-.scope" or "user-.slice" match
    // nothing.
    if (text.size() <= prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix))
        return false;
    text = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    return true;
}

// The application id an app-* unit names; nothing for another unit.
std::optional<std::string> applicationOf(std::string_view unit) {
    // Example: "app-gnome-org.gnome.Terminal-1234.scope" splits into gnome, org.gnome.Terminal and
    // 1234 and yields the second to last piece; "app-foo.scope" has one piece and names nothing.
    std::string_view name = unit;
    if (strip(name, "app-", ".scope")) {
        // [launcher-]id-random
        const auto parts = split(name, '-');
        if (parts.size() < 2) return std::nullopt;
        return UnescapeUnitName(parts[parts.size() - 2]);
    }
    if (strip(name, "app-", ".service")) {
        // [launcher-]id[@random]
        const auto parts = split(name.substr(0, name.find('@')), '-');
        return UnescapeUnitName(parts.back());
    }
    if (strip(name, "app-", ".slice")) return UnescapeUnitName(split(name, '-').back());
    return std::nullopt;
}

std::optional<uid_t> userOfSlice(std::string_view unit) {
    std::string_view digits = unit;
    if (!strip(digits, "user-", ".slice")) return std::nullopt;
    uid_t uid = 0;
    // from_chars into the unsigned uid_t takes no sign, fails on overflow, and the end check
    // rejects trailing text, so "user-1000x.slice" gives nothing.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), uid);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return uid;
}

}  // namespace

std::string UnescapeUnitName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned value = 0;
        // Decodes only when two hex digits follow "\x" inside the name; a lone backslash or "\xZ9"
        // is copied unchanged.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::from_chars(name.data() + i + 2, name.data() + i + 4, value, 16).ptr == name.data() + i + 4) {
            out.push_back(static_cast<char>(value));
            i += 3;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

TCgroupOwner OwnerOfCgroup(std::string_view path) {
    std::vector<std::string_view> units;
    for (std::string_view part : split(path, '/'))
        if (!part.empty()) units.push_back(part);
    TCgroupOwner owner;
    // The user is whoever systemd made the slice for: /user.slice/user-N.slice,
    // the delegation boundary. Below it the user may name folders as they
    // like (a user-M.slice of their own claims nothing for M).
    if (units.size() >= 2 && units[0] == "user.slice") owner.Uid = userOfSlice(units[1]);
    // The unit nearest the leaf that names an application decides.
    for (auto it = units.rbegin(); it != units.rend(); ++it)
        if (auto id = applicationOf(*it)) {
            owner.Kind = TOwnerKind::Application;
            owner.Id = std::move(*id);
            return owner;
        }
    // Reached only when no unit named an application; with fewer than three units, as
    // "/user.slice/user-1000.slice" itself, the cgroup becomes Other but keeps its uid.
    if (owner.Uid && units.size() >= 3) {
        const std::string_view unit = units[2];
        if (unit == "user@" + std::to_string(*owner.Uid) + ".service") {
            owner.Kind = TOwnerKind::UserService;
            // The service's own unit below the manager (app.slice and
            // session.slice hold them); the manager itself otherwise.
            owner.Id = std::string(unit);
            for (std::size_t j = 3; j < units.size(); ++j)
                if (!units[j].ends_with(".slice")) {
                    owner.Id = UnescapeUnitName(units[j]);
                    break;
                }
            return owner;
        }
        if (unit.starts_with("session-") && unit.ends_with(".scope")) {
            owner.Kind = TOwnerKind::Session;
            owner.Id = std::string(unit);
            return owner;
        }
    } else if (!owner.Uid && units.size() >= 2 && units[0] == "system.slice") {
        owner.Kind = TOwnerKind::SystemService;
        // "/system.slice/ssh.service" gives "ssh.service"; a path of slices only, as
        // "/system.slice/foo.slice", names its last slice.
        for (std::size_t j = 1; j < units.size(); ++j)
            if (!units[j].ends_with(".slice")) {
                owner.Id = UnescapeUnitName(units[j]);
                return owner;
            }
        owner.Id = UnescapeUnitName(units.back());
        return owner;
    }
    owner.Kind = TOwnerKind::Other;
    // An empty path is the root and reads as "/".
    owner.Id = path.empty() ? "/" : std::string(path);
    return owner;
}

std::optional<std::string> CgroupV2Root(std::string_view mountinfo) {
    // id parent major:minor root mount-point options [optional...] - fstype source super-options
    std::istringstream lines{std::string(mountinfo)};
    for (std::string line; std::getline(lines, line);) {
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        std::istringstream tail(line.substr(dash + 3));
        std::string type;
        tail >> type;
        if (type != "cgroup2") continue;
        std::istringstream head(line.substr(0, dash));
        std::string id, parent, device, root, mountPoint;
        if (!(head >> id >> parent >> device >> root >> mountPoint)) continue;
        // Blanks and other bytes in a mount point come as octal escapes.
        std::string unescaped;
        for (std::size_t i = 0; i < mountPoint.size(); ++i) {
            // An escape is a backslash and three octal digits, as "\040" for a blank; a backslash
            // without them is kept.
            if (mountPoint[i] == '\\' && i + 3 < mountPoint.size()) {
                unsigned value = 0;
                if (std::from_chars(mountPoint.data() + i + 1, mountPoint.data() + i + 4, value, 8).ptr ==
                    mountPoint.data() + i + 4) {
                    unescaped.push_back(static_cast<char>(value));
                    i += 3;
                    continue;
                }
            }
            unescaped.push_back(mountPoint[i]);
        }
        return unescaped;
    }
    return std::nullopt;
}

}  // namespace vx
