#include "appnet/cgroup_counter.h"

#include <bpf/bpf.h>
#include <bpf/libbpf.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <linux/magic.h>
#include <map>

#include "appnet.skel.h"
#include "appnet_map.h"

namespace vx {

struct TCgroupTrafficCounter::TState {
    vx_appnet_bpf* Skeleton = nullptr;
    bpf_link* Ingress = nullptr;
    bpf_link* Egress = nullptr;
    int Cpus = 1;
    bool CountsLinks = false;

    ~TState() {
        if (Egress) bpf_link__destroy(Egress);
        if (Ingress) bpf_link__destroy(Ingress);
        if (Skeleton) vx_appnet_bpf__destroy(Skeleton);
    }
};

namespace {

// libbpf reports through its print callback; the caller gets one sentence.
int quietLibbpf(libbpf_print_level, const char*, va_list) { return 0; }

std::string errnoText(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

#ifndef SO_NETNS_COOKIE
#define SO_NETNS_COOKIE 71
#endif

// This process's network namespace cookie (the one packets of the host
// carry), or 0 when the kernel cannot say it or cannot check it in a
// cgroup_skb program.
std::uint64_t hostNetnsCookie() {
    if (libbpf_probe_bpf_helper(BPF_PROG_TYPE_CGROUP_SKB, BPF_FUNC_get_netns_cookie, nullptr) != 1) return 0;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    std::uint64_t cookie = 0;
    socklen_t size = sizeof cookie;
    if (::getsockopt(fd, SOL_SOCKET, SO_NETNS_COOKIE, &cookie, &size) != 0) cookie = 0;
    ::close(fd);
    return cookie;
}

}  // namespace

TCgroupTrafficCounter::TCgroupTrafficCounter() : F(std::make_unique<TState>()) {}
TCgroupTrafficCounter::~TCgroupTrafficCounter() = default;

bool TCgroupTrafficCounter::Attached() const { return F->Egress != nullptr; }

std::string TCgroupTrafficCounter::Attach(const std::string& root) {
    if (Attached()) return {};
    struct statfs fs {};
    if (::statfs(root.c_str(), &fs) != 0) return errnoText(root.c_str(), errno);
    if (fs.f_type != CGROUP2_SUPER_MAGIC) return root + " is not a cgroup v2 hierarchy";
    libbpf_set_print(quietLibbpf);
    const int cpus = libbpf_num_possible_cpus();
    if (cpus <= 0) return errnoText("the number of CPUs", -cpus);
    auto state = std::make_unique<TState>();
    state->Cpus = cpus;
    state->Skeleton = vx_appnet_bpf__open();
    if (!state->Skeleton) return errnoText("opening the counter program", errno);
    state->Skeleton->rodata->vx_host_netns = hostNetnsCookie();
    state->CountsLinks = state->Skeleton->rodata->vx_host_netns != 0;
    if (const int rc = vx_appnet_bpf__load(state->Skeleton); rc != 0)
        return errnoText("loading the counter program", rc < 0 ? -rc : errno);
    const int directory = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return errnoText(root.c_str(), errno);
    state->Ingress = bpf_program__attach_cgroup(state->Skeleton->progs.vx_appnet_ingress, directory);
    const int ingressError = state->Ingress ? 0 : errno;
    if (state->Ingress) state->Egress = bpf_program__attach_cgroup(state->Skeleton->progs.vx_appnet_egress, directory);
    const int egressError = state->Egress ? 0 : errno;
    ::close(directory);
    if (!state->Ingress) return errnoText("attaching to the cgroup root", ingressError);
    if (!state->Egress) return errnoText("attaching to the cgroup root", egressError);
    F = std::move(state);
    return {};
}

namespace {

// Walks a per-CPU map of counts: each key with the CPUs' shares added up.
template <typename Key, typename Each>
void forEachSummed(int map, int cpus, Each each) {
    std::vector<vx_appnet_count> perCpu(static_cast<std::size_t>(cpus));
    Key key{}, next{};
    bool first = true;
    while (bpf_map_get_next_key(map, first ? nullptr : &key, &next) == 0) {
        first = false;
        key = next;
        if (bpf_map_lookup_elem(map, &key, perCpu.data()) != 0) continue;  // removed meanwhile
        vx_appnet_count sum{0, 0};
        for (const vx_appnet_count& c : perCpu) {
            sum.bytes += c.bytes;
            sum.packets += c.packets;
        }
        each(key, sum);
    }
}

// Adds a direction's count to a record with Received/Sent fields.
template <typename Record>
void addCount(Record& r, std::uint32_t direction, const vx_appnet_count& c) {
    if (direction == VX_APPNET_IN) {
        r.ReceivedBytes += c.bytes;
        r.ReceivedPackets += c.packets;
    } else {
        r.SentBytes += c.bytes;
        r.SentPackets += c.packets;
    }
}

}  // namespace

std::vector<TCgroupTraffic> TCgroupTrafficCounter::Read() const {
    std::vector<TCgroupTraffic> out;
    if (!Attached()) return out;
    std::map<std::uint64_t, TCgroupTraffic> byCgroup;
    forEachSummed<vx_appnet_key>(bpf_map__fd(F->Skeleton->maps.counts), F->Cpus,
                                 [&byCgroup](const vx_appnet_key& key, const vx_appnet_count& c) {
                                     TCgroupTraffic& t = byCgroup[key.cgroup];
                                     t.Cgroup = key.cgroup;
                                     addCount(t, key.direction, c);
                                 });
    out.reserve(byCgroup.size());
    for (auto& [id, t] : byCgroup) out.push_back(t);
    return out;
}

void TCgroupTrafficCounter::Forget(std::uint64_t cgroup) {
    if (!Attached()) return;
    const int map = bpf_map__fd(F->Skeleton->maps.counts);
    for (const std::uint32_t direction : {VX_APPNET_IN, VX_APPNET_OUT}) {
        const vx_appnet_key key{cgroup, direction, 0};
        bpf_map_delete_elem(map, &key);
    }
}

std::optional<std::vector<TSocketLinkTraffic>> TCgroupTrafficCounter::ReadLinks() const {
    if (!Attached() || !F->CountsLinks) return std::nullopt;
    std::map<std::uint32_t, TSocketLinkTraffic> byLink;
    forEachSummed<vx_appnet_link_key>(bpf_map__fd(F->Skeleton->maps.links), F->Cpus,
                                      [&byLink](const vx_appnet_link_key& key, const vx_appnet_count& c) {
                                          TSocketLinkTraffic& t = byLink[key.ifindex];
                                          t.Index = key.ifindex;
                                          addCount(t, key.direction, c);
                                      });
    std::vector<TSocketLinkTraffic> out;
    out.reserve(byLink.size());
    for (auto& [index, t] : byLink) out.push_back(t);
    return out;
}

}  // namespace vx
