/*
 * Loads and saves the remote-host list as numbered sections of the layout storage, with a Count
 * entry saying how many there are. WithoutCredentials strips user information from addresses and
 * names before anything is stored, and those credentials fill in a user name or password left
 * empty. Passwords go to the secret store when one is given and accepts them, keyed by address and
 * user name. Otherwise the cipherer scrambles them, after they are widened to Latin-1 text;
 * reading narrows them back. Writing first records which keys the store held, rewrites every
 * section, then removes store entries no listed host uses.
 */
#include "remote/remote_host_settings.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>

namespace vx {
namespace {

constexpr const char* kSection = "RemoteHosts";
constexpr const char* kKey = "Vantrix remote host";

// Sections are numbered from 1: host 3 lives in RemoteHosts\3.
std::string hostSection(std::size_t number) { return std::string(kSection) + "\\" + std::to_string(number); }

// Each byte as the character of the same number (U+0000..U+00FF, in UTF-8):
// the scrambler's 8-bit form of that text is the bytes themselves.
std::string bytesAsLatin1(const std::string& bytes) {
    std::string text;
    for (const unsigned char b : bytes) {
        if (b < 0x80) {
            text.push_back(static_cast<char>(b));
        } else {
            // A byte 0x80..0xFF becomes two UTF-8 bytes. For example, 0xE9 gives 0xC3 0xA9, from
            // 0xC0|3 and 0x80|0x29.
            text.push_back(static_cast<char>(0xC0 | (b >> 6)));
            text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return text;
}

std::string latin1AsBytes(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Only the lead bytes 0xC2 and 0xC3, which bytesAsLatin1 produces, are folded back: 0xC3
        // 0xA9 gives (3<<6)|0x29 = 0xE9. Every other byte passes through unchanged.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            bytes.push_back(static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(c));
        }
    }
    return bytes;
}

// The secret store's key of a host's password: its address and user.
std::string secretKey(const TRemoteHost& host) { return "remote host " + host.Url + " " + host.UserName; }
constexpr const char* kInSecretService = "secret-service";

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        // A percent sign takes the next two characters as a hex byte only when both parse, so %40
        // gives '@'. A trailing "%4" or "%zz" is copied literally.
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
            out.push_back(static_cast<char>(value));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

TUrlParts WithoutCredentials(const std::string& url) {
    TUrlParts parts{url, {}, {}};
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return parts;
    const std::size_t from = scheme + 3;
    const std::size_t end = std::min(url.find_first_of("/?#", from), url.size());
    const std::size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
    // With no @ in the authority, the address comes back unchanged with empty credentials.
    if (at == std::string::npos || at < from) return parts;
    const std::string_view info(url.data() + from, at - from);
    const std::size_t colon = info.find(':');
    parts.UserName = percentDecoded(info.substr(0, colon));
    if (colon != std::string_view::npos) parts.Password = percentDecoded(info.substr(colon + 1));
    parts.Url = url.substr(0, from) + url.substr(at + 1);
    return parts;
}

std::vector<TRemoteHost> ReadRemoteHosts(ILayoutManagerStorage& storage, ILayoutManagerCipherer& cipherer,
                                         ISecretStore* secrets) {
    std::vector<TRemoteHost> hosts;
    // A negative or oversized stored count is clamped, so at most kMaxRemoteHosts sections are
    // read.
    const auto count =
        static_cast<std::size_t>(std::clamp<std::int64_t>(storage.ReadInteger(kSection, "Count", 0), 0, kMaxRemoteHosts));
    for (std::size_t n = 1; n <= count; ++n) {
        const std::string section = hostSection(n);
        TRemoteHost host;
        const TUrlParts url = WithoutCredentials(storage.ReadString(section, "URL", ""));
        host.Url = url.Url;
        // A section without an address is skipped but still uses up its number, so the list can be
        // shorter than Count.
        if (host.Url.empty()) continue;
        // A name that was an address with credentials (an earlier default) loses them too.
        host.Name = WithoutCredentials(storage.ReadString(section, "Name", "")).Url;
        if (host.Name.empty()) host.Name = host.Url;
        host.UserName = storage.ReadString(section, "UserName", "");
        // The store is asked only when the section says the password was kept there. Otherwise the
        // file's scrambled field is decrypted and narrowed back to bytes.
        if (storage.ReadString(section, "PasswordKept", "") == kInSecretService && secrets)
            host.Password = secrets->Read(secretKey(host)).value_or("");
        else
            host.Password = latin1AsBytes(cipherer.DecryptText(storage.ReadString(section, "Password", ""), kKey));
        // Credentials taken from the stored address fill only empty fields, so separately stored
        // values win.
        if (host.UserName.empty()) host.UserName = url.UserName;
        if (host.Password.empty()) host.Password = url.Password;
        host.CaFile = storage.ReadString(section, "CAFile", "");
        std::istringstream watched(storage.ReadString(section, "Watched", ""));
        // Stream extraction splits the list on whitespace and skips empty pieces.
        for (std::string device; watched >> device;) host.Watched.push_back(device);
        hosts.push_back(std::move(host));
    }
    return hosts;
}

bool WriteRemoteHosts(ILayoutManagerStorage& storage, ILayoutManagerCipherer& cipherer,
                      const std::vector<TRemoteHost>& hosts, ISecretStore* secrets) {
    bool allKept = true;
    const auto before = static_cast<std::size_t>(
        std::clamp<std::int64_t>(storage.ReadInteger(kSection, "Count", 0), 0, kMaxRemoteHosts));
    const std::size_t count = std::min(hosts.size(), kMaxRemoteHosts);
    // The passwords of hosts no longer listed leave the secret store.
    std::vector<std::string> keptBefore;
    // The old sections alone record which passwords lived in the store, so their keys are gathered
    // before the sections are overwritten.
    for (std::size_t n = 1; secrets && n <= before; ++n) {
        const std::string section = hostSection(n);
        if (storage.ReadString(section, "PasswordKept", "") != kInSecretService) continue;
        TRemoteHost old;
        old.Url = WithoutCredentials(storage.ReadString(section, "URL", "")).Url;
        old.UserName = storage.ReadString(section, "UserName", "");
        keptBefore.push_back(secretKey(old));
    }
    // Every write of this call falls between Open and Close; the reads above come before Open.
    storage.Open(false);
    storage.WriteInteger(kSection, "Count", static_cast<std::int64_t>(count));
    for (std::size_t n = 1; n <= count; ++n) {
        TRemoteHost host = hosts[n - 1];
        const TUrlParts url = WithoutCredentials(host.Url);
        host.Url = url.Url;
        if (host.UserName.empty()) host.UserName = url.UserName;
        if (host.Password.empty()) host.Password = url.Password;
        host.Name = WithoutCredentials(host.Name).Url;
        const std::string section = hostSection(n);
        storage.WriteString(section, "Name", host.Name);
        storage.WriteString(section, "URL", host.Url);
        storage.WriteString(section, "UserName", host.UserName);
        // The store is tried only for a nonempty password. If it is skipped or refuses, any entry
        // under this key is removed, so the store and the file never both hold one.
        const bool inSecrets = !host.Password.empty() && secrets && secrets->Write(secretKey(host), host.Password);
        if (!inSecrets && secrets) secrets->Remove(secretKey(host));
        // When no store is given, any nonempty password makes the result false.
        allKept = allKept && (inSecrets || host.Password.empty());
        storage.WriteString(section, "PasswordKept", inSecrets ? kInSecretService : "");
        storage.WriteString(section, "Password",
                            inSecrets ? std::string() : cipherer.EncryptText(bytesAsLatin1(host.Password), kKey));
        storage.WriteString(section, "CAFile", host.CaFile);
        std::string watched;
        for (const std::string& device : host.Watched)
            if (!device.empty() && device.find_first_of(" \t") == std::string::npos)
                watched += (watched.empty() ? "" : " ") + device;
        storage.WriteString(section, "Watched", watched);
    }
    // Sections past the new count, up to the old one, are deleted. With 5 hosts before and 3 now,
    // sections 4 and 5 go.
    for (std::size_t n = count + 1; n <= before; ++n) storage.DeleteSection(hostSection(n));
    storage.Close();
    // An old key is removed only when none of the written hosts maps to it. Each host is cleaned
    // the same way as when it was written.
    for (const std::string& key : keptBefore)
        if (std::none_of(hosts.begin(), hosts.begin() + static_cast<std::ptrdiff_t>(count), [&](const TRemoteHost& h) {
                TRemoteHost clean = h;
                clean.Url = WithoutCredentials(h.Url).Url;
                if (clean.UserName.empty()) clean.UserName = WithoutCredentials(h.Url).UserName;
                return secretKey(clean) == key;
            }))
            secrets->Remove(key);
    return allKept;
}

}  // namespace vx
