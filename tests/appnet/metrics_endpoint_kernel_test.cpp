// The counter service as a Prometheus exporter: the real vantrix-appnet
// handed its metrics socket (127.0.0.1, in the lab's namespace) as the
// metrics socket unit would. A unit's traffic is exact, a user is only
// their slice's total, the text is clean for promtool, and hostile
// clients (wrong, huge, slow, many, fast) are bounded while others are
// still served. Needs root and BPF.
#include <netinet/in.h>

#include <array>

#include "appnet/metrics_endpoint.h"
#include "appnet_service_fixture.h"

namespace vx {
namespace {

// A TCP socket connected from `from` to the exporter, or -1.
int connectFrom(const char* from, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    timeval wait{8, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return fd;
}

// Everything the exporter says until it closes (or 8 s pass).
std::string readAll(int fd) {
    std::string text;
    char buffer[8192];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

std::string request(const std::string& text, int port, const char* from = "127.0.0.1") {
    const int fd = connectFrom(from, port);
    if (fd < 0) return "";
    ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    std::string answer = readAll(fd);
    ::close(fd);
    return answer;
}

class MetricsEndpointTest : public AppNetServiceFixture {
protected:
    void SetUp() override {
        VX_REQUIRE_KERNEL_LAB();
        if (::geteuid() != 0) GTEST_SKIP() << "the counter service needs root; skipped";
        FMetrics = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &at.sin_addr);
        ASSERT_EQ(::bind(FMetrics, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        ASSERT_EQ(::listen(FMetrics, 64), 0);
        socklen_t size = sizeof at;
        ::getsockname(FMetrics, reinterpret_cast<sockaddr*>(&at), &size);
        FPort = ntohs(at.sin_port);
        FMetricsListener = FMetrics;
        AppNetServiceFixture::SetUp();
    }
    void TearDown() override {
        AppNetServiceFixture::TearDown();
        if (FMetrics >= 0) ::close(FMetrics);
    }
    // The fixture starts the service; here with the metrics socket too.
    std::string metrics() { return request("GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n", FPort); }

    int FMetrics = -1;
    int FPort = 0;
};

TEST_F(MetricsEndpointTest, AUnitsTrafficIsExactAndAUserIsOnlyTheirSlice) {
    // A system service, root's application, and another user's.
    const std::string service = FRoot + "/system.slice/vantrix-test-" + std::to_string(::getpid()) + ".service";
    const std::string other = FRoot + "/user.slice/user-4242.slice/app-test-secretapp-1.scope";
    ASSERT_TRUE(makeCgroup(service));
    ASSERT_TRUE(makeCgroup(other));
    runInCgroup(service, [] { sendUdp(1000, 1111); });
    runInCgroup(other, [] { sendUdp(10, 100); });
    runIn("app-test-alpha-1.scope", [] { sendUdp(5, 100); });
    std::this_thread::sleep_for(150ms);
    const std::string answer = metrics();
    ASSERT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
    EXPECT_NE(answer.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
    const std::string body = answer.substr(answer.find("\r\n\r\n") + 4);
    EXPECT_NE(body.find("vantrix_unit_sent_bytes_total{unit=\"vantrix-test-" + std::to_string(::getpid()) + ".service\"} " +
                        std::to_string(1000 * (1111 + 28)) + "\n"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("vantrix_unit_sent_bytes_total{unit=\"user-4242.slice\"} " + std::to_string(10 * 128) + "\n"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("{unit=\"user-0.slice\"}"), std::string::npos);
    for (const char* kept : {"secretapp", "alpha", "app-test"}) EXPECT_EQ(body.find(kept), std::string::npos) << kept;
    if (::access("/usr/bin/promtool", X_OK) == 0) {
        std::ofstream(FDir.file("scraped.txt")) << body;
        const std::string command = "/usr/bin/promtool check metrics < " + FDir.file("scraped.txt") + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

TEST_F(MetricsEndpointTest, HostileRequestsAreBoundedAndOthersStillServed) {
    struct {
        const char* Name;
        std::string Request;
        std::string Status;  // the answer's first line
    } const cases[] = {
        {"another method", "POST /metrics HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"another path", "GET /etc/passwd HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"no version", "GET /metrics\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"no HTTP at all", "\x16\x03\x01 hello\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a huge head", "GET /metrics HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"a query", "GET /metrics?name[]=x HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string answer = request(c.Request, FPort);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.Status);
    }

    // Slow: half a request, then nothing; dropped within the time a request has.
    const int slow = connectFrom("127.0.0.2", FPort);
    ASSERT_GE(slow, 0);
    ::send(slow, "GET /met", 8, MSG_NOSIGNAL);
    // Many from one address: two are held, the rest closed at once.
    std::vector<int> many;
    int closedAtOnce = 0;
    for (int i = 0; i < 30; ++i) {
        const int fd = connectFrom("127.0.0.3", FPort);
        if (fd < 0) continue;
        many.push_back(fd);
        pollfd p{fd, POLLIN, 0};
        char byte;
        if (::poll(&p, 1, 200) > 0 && ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0) ++closedAtOnce;
    }
    EXPECT_EQ(closedAtOnce, 30 - TMetricsEndpoint::kMaxClientsPerPeer);
    // Meanwhile another address is served, and so is the local socket.
    EXPECT_TRUE(request("GET /metrics HTTP/1.1\r\n\r\n", FPort, "127.0.0.4").starts_with("HTTP/1.1 200 OK"));
    EXPECT_TRUE(ParseAppNetAnswer(ask(FSocket)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readAll(slow), "");  // closed without an answer
    EXPECT_LT(std::chrono::steady_clock::now() - start, 7s);
    ::close(slow);
    for (const int fd : many) ::close(fd);

    // Fast: more than kMaxRequestsPerSecond a second from one address.
    int tooMany = 0;
    for (int i = 0; i < 25; ++i)
        tooMany += request("GET /metrics HTTP/1.1\r\n\r\n", FPort, "127.0.0.5").starts_with("HTTP/1.1 429");
    EXPECT_GE(tooMany, 25 - 3 * TMetricsEndpoint::kMaxRequestsPerSecond);
    EXPECT_GT(tooMany, 0);
    int status = 0;
    EXPECT_EQ(::waitpid(FService, &status, WNOHANG), 0);  // still running
}

}  // namespace
}  // namespace vx
