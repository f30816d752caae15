/*
 * Keeps live cgroups by id (path, owner, latest totals) in FLive, and the totals of ended cgroups
 * by owner key in FGone. Take folds in each counter reading. Unknown ids are resolved through
 * FResolve. Ids it cannot place, and live cgroups missing from the reading or whose directory no
 * longer matches, move into FGone. Those still present in the reading are returned so that the
 * counter forgets them. Rows, LiveByRow and SystemWide only read both maps and group them per
 * asker, per row or per unit. ResolveCgroups and CgroupExists are the filesystem versions of the
 * two callbacks.
 */
#include "appnet/traffic_book.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

namespace vx {

namespace {

TTrafficTotals totalsOf(const TCgroupTraffic& t) {
    return {t.ReceivedBytes, t.SentBytes, t.ReceivedPackets, t.SentPackets};
}

// The row a cgroup's traffic goes to, for `asker`.
std::pair<TRowKind, std::string> rowOf(const TCgroupOwner& owner, uid_t asker) {
    // Any cgroup carrying another user's uid collapses into the single OtherUsers row.
    if (owner.Uid && *owner.Uid != asker) return {TRowKind::OtherUsers, {}};
    switch (owner.Kind) {
        case TOwnerKind::Application:
            if (owner.Uid) return {TRowKind::Application, owner.Id};
            return {TRowKind::System, {}};  // an application outside any user's slice
        case TOwnerKind::UserService: return {TRowKind::UserService, owner.Id};
        case TOwnerKind::Session: return {TRowKind::Session, owner.Id};
        case TOwnerKind::SystemService: return {TRowKind::SystemService, owner.Id};
        case TOwnerKind::Other:
            // The asker's own slice outside any unit, else the system's.
            if (owner.Uid) return {TRowKind::UserService, owner.Id.substr(owner.Id.rfind('/') + 1)};
            return {TRowKind::System, {}};
    }
    // Reached only for a kind value outside the enum.
    return {TRowKind::System, {}};
}

}  // namespace

TTrafficBook::TTrafficBook(std::string root, TResolver resolve, TExists exists)
    : FRoot(std::move(root)), FResolve(resolve), FExists(exists) {}

// Uses the same last-segment reduction as rowOf for Other, so the key matches the row its totals
// show in.
TTrafficBook::TKey TTrafficBook::keyOf(const TCgroupOwner& owner) {
    // Kept by what its row shows, not by the cgroup's path: the paths of
    // cgroups that ended are forgotten.
    if (owner.Kind == TOwnerKind::Other)
        return {static_cast<int>(owner.Kind), owner.Uid ? owner.Id.substr(owner.Id.rfind('/') + 1) : std::string(),
                owner.Uid};
    return {static_cast<int>(owner.Kind), owner.Id, owner.Uid};
}

void TTrafficBook::bookGone(const TCgroupOwner& owner, const TTrafficTotals& totals) {
    FGone[keyOf(owner)] += totals;
    // Merging starts only above kMaxEndedNames entries.
    if (FGone.size() <= kMaxEndedNames) return;
    // Many ended units of their own names (transient units, a user making
    // cgroups in a loop): the smaller half keep only their owner.
    std::vector<std::pair<std::uint64_t, TKey>> bySize;
    bySize.reserve(FGone.size());
    // Ranked by bytes in both directions; packets do not count.
    for (const auto& [key, t] : FGone) bySize.emplace_back(t.ReceivedBytes + t.SentBytes, key);
    const auto middle = bySize.begin() + static_cast<std::ptrdiff_t>(bySize.size() / 2);
    // Puts the median at middle with the smaller sums before it; for example, 4097 entries give
    // 2048 to fold.
    std::nth_element(bySize.begin(), middle, bySize.end());
    for (auto it = bySize.begin(); it != middle; ++it) {
        const auto node = FGone.extract(it->second);
        const TKey& key = node.key();
        // Each folded entry goes to an Other key with an empty id and the same uid. rowOf shows
        // that as the owner's UserService row with an empty name, or as System when there is no
        // uid.
        const TKey rest{static_cast<int>(TOwnerKind::Other), std::string(), std::get<2>(key)};
        FGone[rest] += node.mapped();
    }
    ::malloc_trim(0);  // give the freed names back to the system
}

std::vector<std::uint64_t> TTrafficBook::Take(const std::vector<TCgroupTraffic>& reading) {
    std::vector<std::uint64_t> forget;
    std::vector<std::uint64_t> unknown;
    for (const TCgroupTraffic& t : reading)
        if (!FLive.contains(t.Cgroup)) unknown.push_back(t.Cgroup);
    const std::map<std::uint64_t, std::string> found =
        unknown.empty() ? std::map<std::uint64_t, std::string>{} : FResolve(FRoot, unknown);
    std::set<std::uint64_t> seen;
    for (const TCgroupTraffic& t : reading) {
        seen.insert(t.Cgroup);
        if (auto live = FLive.find(t.Cgroup); live != FLive.end()) {
            live->second.Totals = totalsOf(t);
            continue;
        }
        if (const auto path = found.find(t.Cgroup); path != found.end()) {
            FLive[t.Cgroup] = {path->second, OwnerOfCgroup(path->second), totalsOf(t)};
            continue;
        }
        // Gone before it could be named: the system's, as nobody's.
        bookGone(TCgroupOwner{}, totalsOf(t));
        forget.push_back(t.Cgroup);
    }
    for (auto it = FLive.begin(); it != FLive.end();) {
        // Forgotten by the kernel map (a counter that started anew) or gone.
        if (seen.contains(it->first) && FExists(FRoot, it->second.Path, it->first)) {
            ++it;
            continue;
        }
        bookGone(it->second.Owner, it->second.Totals);
        // Only ids still present in the reading are returned for forgetting.
        if (seen.contains(it->first)) forget.push_back(it->first);
        it = FLive.erase(it);
    }
    return forget;
}

std::vector<TTrafficRow> TTrafficBook::Rows(uid_t asker) const {
    // Keyed by kind and then id, so the output comes sorted that way and several owners mapping to
    // one row sum into it.
    std::map<std::pair<TRowKind, std::string>, TTrafficRow> rows;
    const auto row = [&](const std::pair<TRowKind, std::string>& at) -> TTrafficRow& {
        TTrafficRow& r = rows[at];
        r.Kind = at.first;
        r.Id = at.second;
        return r;
    };
    for (const auto& [id, live] : FLive) {
        const auto at = rowOf(live.Owner, asker);
        TTrafficRow& r = row(at);
        r.Totals += live.Totals;
        // Paths are listed only for the asker's own kinds; OtherUsers, System and SystemService
        // rows carry none.
        if (at.first == TRowKind::Application || at.first == TRowKind::UserService || at.first == TRowKind::Session)
            r.Cgroups.push_back(live.Path);
    }
    for (const auto& [key, totals] : FGone) {
        // Ended totals are rebuilt into an owner from the key, so they pass the same rowOf rules
        // as live ones.
        const TCgroupOwner owner{static_cast<TOwnerKind>(std::get<0>(key)), std::get<1>(key), std::get<2>(key)};
        row(rowOf(owner, asker)).Totals += totals;
    }
    std::vector<TTrafficRow> out;
    for (auto& [at, r] : rows) out.push_back(std::move(r));
    return out;
}

std::map<TRowKey, std::vector<std::uint64_t>> TTrafficBook::LiveByRow() const {
    std::map<TRowKey, std::vector<std::uint64_t>> rows;
    for (const auto& [id, live] : FLive) {
        // Each user's cgroups are placed as that user would see them, so none fall into OtherUsers
        // here.
        if (live.Owner.Uid) {
            auto [kind, name] = rowOf(live.Owner, *live.Owner.Uid);
            if (kind == TRowKind::Application || kind == TRowKind::UserService || kind == TRowKind::Session)
                rows[{live.Owner.Uid, kind, std::move(name)}].push_back(id);
        } else if (live.Owner.Kind == TOwnerKind::SystemService) {
            // Live cgroups without a uid and of any other kind are left out.
            rows[{std::nullopt, TRowKind::SystemService, live.Owner.Id}].push_back(id);
        }
    }
    return rows;
}

TSystemWideTraffic TTrafficBook::SystemWide() const {
    TSystemWideTraffic wide;
    const auto add = [&wide](const TCgroupOwner& owner, const TTrafficTotals& totals) {
        // For example, uid 1000 is summed under "user-1000.slice".
        if (owner.Uid)
            wide.Units["user-" + std::to_string(*owner.Uid) + ".slice"] += totals;
        else if (owner.Kind == TOwnerKind::SystemService)
            wide.Units[owner.Id] += totals;
        else
            wide.System += totals;
    };
    for (const auto& [id, live] : FLive) add(live.Owner, live.Totals);
    for (const auto& [key, totals] : FGone) add({static_cast<TOwnerKind>(std::get<0>(key)), std::get<1>(key), std::get<2>(key)}, totals);
    return wide;
}

std::map<std::uint64_t, std::string> ResolveCgroups(const std::string& root, const std::vector<std::uint64_t>& ids) {
    std::map<std::uint64_t, std::string> found;
    const std::set<std::uint64_t> wanted(ids.begin(), ids.end());
    struct stat st {};
    // The root itself is checked first, since the walk only stats entries inside folders.
    if (::lstat(root.c_str(), &st) == 0 && wanted.contains(st.st_ino)) found[st.st_ino] = "/";
    // Folders come and go while they are walked (other programs make and
    // remove cgroups all the time): one that vanished, or cannot be read,
    // is passed over, and the walk goes on.
    std::vector<std::string> pending{""};
    // Depth-first over an explicit stack; it stops early once every wanted id is found.
    while (!pending.empty() && found.size() < wanted.size()) {
        const std::string relative = std::move(pending.back());
        pending.pop_back();
        // O_NOFOLLOW here and AT_SYMLINK_NOFOLLOW below keep the walk from following symlinks.
        const int fd = ::open((root + relative).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            // DT_UNKNOWN entries are kept and settled by fstatat, for filesystems that leave
            // d_type unset.
            if (name == "." || name == ".." || (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)) continue;
            if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
            std::string path = relative + '/' + std::string(name);
            // Cgroup ids are matched against directory inode numbers.
            if (wanted.contains(st.st_ino)) found[st.st_ino] = path;
            pending.push_back(std::move(path));
        }
        ::closedir(dir);
    }
    return found;
}

bool CgroupExists(const std::string& root, const std::string& path, std::uint64_t id) {
    struct stat st {};
    // A missing path and a path now holding a different inode both count as gone.
    return ::lstat((root + path).c_str(), &st) == 0 && st.st_ino == id;
}

}  // namespace vx
