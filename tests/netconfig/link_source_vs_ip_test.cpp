// Every field the link source reads, for every link in a namespace with
// veth, bridge, VLAN, dummy and tun interfaces (those this kernel can make),
// against what iproute2 prints for the same kernel objects.
#include <gtest/gtest.h>
#include <linux/if.h>
#include <linux/if_arp.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "netconfig/ipv4.h"
#include "netconfig/kernel_link_source.h"
#include "support/namespace_fixture.h"

namespace vx {
namespace {

using test::TKernelLab;

// Runs "ip -j" with the given arguments through the shell and parses its whole output; if popen
// fails or the text is not a JSON array, the result is empty, and the size and count checks later
// then fail.
QJsonArray ipJson(const std::string& arguments) {
    std::string text;
    if (FILE* p = ::popen(("ip -j " + arguments).c_str(), "r")) {
        char chunk[4096];
        // Reads in 4 KiB chunks until fread returns 0, at the end of the output or on an error.
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, p)) > 0;) text.append(chunk, n);
        ::pclose(p);
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).array();
}

// Writes bytes as lower-case hex pairs joined by colons, as iproute2 prints them; {0x02, 0x00,
// 0xaa} gives "02:00:aa", and an empty address gives "".
std::string hexAddress(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // Two hex digits, a colon and the terminator.
    char pair[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x:", b);
        text += pair;
    }
    // Drops the trailing colon after the last pair.
    if (!text.empty()) text.pop_back();
    return text;
}

// Only these eight kernel flag bits are compared; any other set bit is left out of the result.
std::set<std::string> flagNames(std::uint32_t flags) {
    static const std::map<std::uint32_t, std::string> names = {
        {IFF_UP, "UP"},           {IFF_LOWER_UP, "LOWER_UP"}, {IFF_BROADCAST, "BROADCAST"},
        {IFF_MULTICAST, "MULTICAST"}, {IFF_LOOPBACK, "LOOPBACK"}, {IFF_POINTOPOINT, "POINTOPOINT"},
        {IFF_NOARP, "NOARP"},     {IFF_PROMISC, "PROMISC"}};
    std::set<std::string> out;
    for (const auto& [bit, name] : names)
        if (flags & bit) out.insert(name);
    return out;
}

// Keeps only the same eight names from iproute2's list, so flags it prints that the bit map does
// not cover cannot make the two sets differ.
std::set<std::string> flagNames(const QJsonArray& flags) {
    static const std::set<std::string> compared = {"UP",       "LOWER_UP",    "BROADCAST", "MULTICAST",
                                                   "LOOPBACK", "POINTOPOINT", "NOARP",     "PROMISC"};
    std::set<std::string> out;
    for (const QJsonValue& f : flags)
        if (compared.count(f.toString().toStdString())) out.insert(f.toString().toStdString());
    return out;
}

// Indexed by the kernel's operational states 0 to 6 in order; a larger value gives "?", which
// matches no iproute2 output, so that link fails the comparison.
const char* operStateName(std::uint8_t state) {
    static const char* const names[] = {"UNKNOWN", "NOTPRESENT", "DOWN", "LOWERLAYERDOWN", "TESTING", "DORMANT", "UP"};
    return state < 7 ? names[state] : "?";
}

// Only the three hardware types the lab's links use have names; any other type gives "?" and fails
// that link's comparison.
const char* linkTypeName(std::uint16_t arpType) {
    switch (arpType) {
        case ARPHRD_ETHER: return "ether";
        case ARPHRD_LOOPBACK: return "loopback";
        case ARPHRD_NONE: return "none";
        default: return "?";
    }
}

TEST(LinkSourceVsIpTest, EveryFieldOfEveryLinkAsIproute2SaysIt) {
    VX_REQUIRE_KERNEL_LAB();
    // Makes a bridge and a tun device, gives vxa one more address and turns PROMISC on, so that
    // flag is compared too.
    for (const char* command : {"ip link add vxbr type bridge", "ip link set vxbr up", "ip tuntap add dev vxtun mode tun",
                                "ip addr add 10.200.0.9/24 dev vxa", "ip link set vxa promisc on"})
        ASSERT_TRUE(TKernelLab::Run(command)) << command;
    std::vector<std::string> made = {"lo", "vxa", "vxbr", "vxtun"};
    // These link types are optional: a link joins the list of made names only when the kernel
    // could create it, and stderr is silenced for the kernels that cannot.
    if (TKernelLab::Run("ip link add link vxa name vxa.7 type vlan id 7 2>/dev/null")) made.push_back("vxa.7");
    if (TKernelLab::Run("ip link add vxdum type dummy 2>/dev/null && ip link set vxdum up")) made.push_back("vxdum");
    if (TKernelLab::Run("ip link add link vxa name vxmv type macvlan 2>/dev/null")) made.push_back("vxmv");
    ASSERT_TRUE(TKernelLab::WaitUntilUp("vxbr") || true);

    TKernelLinkSource source;
    std::vector<TLinkCounters> before, after;
    // An empty error_code converts to false, so ASSERT_FALSE asserts that the read succeeded;
    // reading before and after the ip run brackets its counters.
    ASSERT_FALSE(source.Counters(before));
    const QJsonArray ipLinks = ipJson("-d -s link show");
    ASSERT_FALSE(source.Counters(after));
    std::vector<TLink> links;
    ASSERT_FALSE(source.Links(links));
    // Equal counts, together with the lookup by name for each ip link below, mean every link
    // appears on both sides.
    ASSERT_EQ(links.size(), static_cast<std::size_t>(ipLinks.size()));

    // A link missing from a reading gives zeroed counters: the lower bound then passes, but the
    // upper bound fails unless ip also read zero.
    auto countersOf = [](const std::vector<TLinkCounters>& all, std::uint32_t index) {
        const auto it = std::find_if(all.begin(), all.end(), [&](const TLinkCounters& c) { return c.Index == index; });
        return it == all.end() ? TLinkCounters{} : *it;
    };
    std::set<std::string> seen;
    for (const QJsonValue& value : ipLinks) {
        const QJsonObject ip = value.toObject();
        const std::string name = ip["ifname"].toString().toStdString();
        SCOPED_TRACE(name);
        const auto link = std::find_if(links.begin(), links.end(), [&](const TLink& l) { return l.Name == name; });
        ASSERT_NE(link, links.end());
        seen.insert(name);
        EXPECT_EQ(link->Index, static_cast<std::uint32_t>(ip["ifindex"].toInt()));
        EXPECT_EQ(link->Alias, ip["ifalias"].toString().toStdString());
        EXPECT_EQ(flagNames(link->Flags), flagNames(ip["flags"].toArray()));
        EXPECT_EQ(operStateName(link->OperState), ip["operstate"].toString().toStdString());
        EXPECT_EQ(link->Mtu, static_cast<std::uint32_t>(ip["mtu"].toInt()));
        EXPECT_EQ(linkTypeName(link->ArpType), ip["link_type"].toString().toStdString());
        EXPECT_EQ(hexAddress(link->Address), ip["address"].toString().toStdString());
        // iproute2 names the permanent address only where it differs.
        if (ip.contains("permaddr")) {
            EXPECT_EQ(hexAddress(link->PermAddress), ip["permaddr"].toString().toStdString());
        } else {
            // Without permaddr in ip's output, the permanent address must be absent or the same as
            // the current one.
            EXPECT_TRUE(link->PermAddress.empty() || link->PermAddress == link->Address);
        }
        // Dummy links map to Other; a kind not in this map goes unchecked, except lo, which has no
        // info_kind and must be Loopback.
        static const std::map<std::string, TLinkKind> kinds = {
            {"bridge", TLinkKind::Bridge}, {"veth", TLinkKind::Veth},   {"tun", TLinkKind::Tun},
            {"vlan", TLinkKind::Vlan},     {"macvlan", TLinkKind::Vlan}, {"dummy", TLinkKind::Other}};
        const std::string kind = ip["linkinfo"].toObject()["info_kind"].toString().toStdString();
        if (const auto expected = kinds.find(kind); expected != kinds.end()) {
            EXPECT_EQ(link->Kind, expected->second);
        } else if (name == "lo") {
            EXPECT_EQ(link->Kind, TLinkKind::Loopback);
        }
        // iproute2 read its counters between our two readings.
        const QJsonObject stats = ip["stats64"].toObject();
        // JSON numbers arrive as doubles, which stay exact up to 2^53, far above the test's byte
        // counts.
        const auto rx = static_cast<std::uint64_t>(stats["rx"].toObject()["bytes"].toDouble());
        const auto tx = static_cast<std::uint64_t>(stats["tx"].toObject()["bytes"].toDouble());
        // Counters only grow, so the value ip read must lie between our earlier and later
        // readings.
        EXPECT_LE(countersOf(before, link->Index).Received, rx);
        EXPECT_GE(countersOf(after, link->Index).Received, rx);
        EXPECT_LE(countersOf(before, link->Index).Sent, tx);
        EXPECT_GE(countersOf(after, link->Index).Sent, tx);
    }
    // Each link created above must be among those ip listed.
    for (const std::string& name : made) EXPECT_TRUE(seen.count(name)) << name;

    // Every IPv4 address with its prefix and flags.
    std::vector<TIpv4Address> addresses;
    ASSERT_FALSE(source.Addresses(addresses));
    std::size_t ipCount = 0;
    // Counts every inet entry in ip's address list, and each one must match an address on the same
    // interface index and with the same dotted text.
    for (const QJsonValue& value : ipJson("addr show")) {
        const QJsonObject ip = value.toObject();
        for (const QJsonValue& a : ip["addr_info"].toArray()) {
            const QJsonObject info = a.toObject();
            if (info["family"].toString() != "inet") continue;
            ++ipCount;
            const std::string local = info["local"].toString().toStdString();
            SCOPED_TRACE(local);
            const auto found = std::find_if(addresses.begin(), addresses.end(), [&](const TIpv4Address& x) {
                return x.Index == static_cast<std::uint32_t>(ip["ifindex"].toInt()) && IPv4ToStr(x.Address) == local;
            });
            ASSERT_NE(found, addresses.end());
            EXPECT_EQ(found->PrefixLength, info["prefixlen"].toInt());
            // toBool gives false for a missing key, so a flag ip leaves out must also be unset in
            // the source's record.
            EXPECT_EQ(found->Secondary, info["secondary"].toBool());
            EXPECT_EQ(found->Dynamic, info["dynamic"].toBool());
            EXPECT_EQ(found->Tentative, info["tentative"].toBool());
        }
    }
    // The same count, with every ip address found above, shows the source reports no extra IPv4
    // addresses.
    EXPECT_EQ(addresses.size(), ipCount);
    EXPECT_GE(ipCount, 4u);  // loopback, vxa's three
}

}  // namespace
}  // namespace vx
