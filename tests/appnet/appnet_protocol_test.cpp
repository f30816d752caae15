// The limit requests as the service reads them: every malformed or
// out-of-range line is refused with its reason, and what a client writes
// reads back the same; a row's limit travels with the row.
#include <gtest/gtest.h>

#include "appnet/appnet_protocol.h"

namespace vx {
namespace {

TEST(AppNetProtocolTest, LimitRequestsAreReadStrictly) {
    struct {
        const char* Line;
        std::optional<TLimitRefusal> Refusal;  // nothing: taken
        bool Limit = false;                    // not a limit request at all
    } const cases[] = {
        {"LIMIT app 1048576 524288 org.example.App", std::nullopt},
        {"LIMIT service - 1024 ssh.service", std::nullopt},
        {"UNLIMIT session session-2.scope", std::nullopt},
        {"LIMIT app 1023 - a", TLimitRefusal::Rate},                   // below 1 KB/s
        {"LIMIT app 10000000001 - a", TLimitRefusal::Rate},            // above 10 GB/s
        {"LIMIT app 18446744073709551616 - a", TLimitRefusal::Rate},   // 2^64
        {"LIMIT app -1 - a", TLimitRefusal::Rate},
        {"LIMIT app +2048 - a", TLimitRefusal::Rate},
        {"LIMIT app 0x800 - a", TLimitRefusal::Rate},
        {"LIMIT app - - a", TLimitRefusal::Rate},                      // nothing limited
        {"LIMIT app 2048 -", TLimitRefusal::Malformed},                // no id
        {"LIMIT app 2048 - ", TLimitRefusal::Malformed},               // an empty id
        {"LIMIT app 2048 - /user.slice", TLimitRefusal::Malformed},    // a path
        {"LIMIT app 2048 - a b", TLimitRefusal::Malformed},            // a blank in it
        {"LIMIT app 2048 - a\tb", TLimitRefusal::Malformed},
        {"LIMIT cgroup 2048 - a", TLimitRefusal::Malformed},           // no such kind
        {"TOTALS", std::nullopt, true},
        {"limit app 2048 - a", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const auto parsed = ParseLimitRequest(c.Line);
        if (c.Limit) {
            EXPECT_FALSE(parsed);
            continue;
        }
        ASSERT_TRUE(parsed);
        if (c.Refusal) {
            ASSERT_TRUE(std::holds_alternative<TLimitRefusal>(*parsed));
            EXPECT_EQ(std::get<TLimitRefusal>(*parsed), *c.Refusal);
        } else {
            ASSERT_TRUE(std::holds_alternative<TLimitRequest>(*parsed));
            const TLimitRequest& r = std::get<TLimitRequest>(*parsed);
            EXPECT_EQ(FormatLimitRequest(r), std::string(c.Line) + "\n");  // reads back the same
        }
    }
    const std::string longest(kMaxAppNetId, 'a');
    EXPECT_TRUE(std::holds_alternative<TLimitRequest>(*ParseLimitRequest("UNLIMIT app " + longest)));
    EXPECT_EQ(std::get<TLimitRefusal>(*ParseLimitRequest("UNLIMIT app " + longest + "a")), TLimitRefusal::Malformed);
}

TEST(AppNetProtocolTest, ARowsLimitTravelsWithIt) {
    TTrafficRow limited{TRowKind::Application, "a", {1, 2, 3, 4}, {"/user.slice/user-1.slice/app-a-1.scope"}, TRowLimit{2048, 0, 7, 0}};
    TTrafficRow free{TRowKind::SystemService, "ssh.service", {5, 6, 7, 8}, {}, {}};
    const auto back = ParseAppNetAnswer(FormatAppNetAnswer("i", {limited, free}));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Rows.size(), 2u);
    EXPECT_EQ(back->Rows[0], limited);
    EXPECT_EQ(back->Rows[1], free);
    for (const std::string refused : {"OK", "REFUSED too-many"})
        EXPECT_EQ(FormatLimitAnswer(refused == "OK" ? std::nullopt : std::optional(TLimitRefusal::TooMany)), refused + "\n");
    // A limit line before any row is no answer.
    EXPECT_FALSE(ParseAppNetAnswer("VANTRIX-APPNET 1 i\nlimit 1 2 3 4\nEND\n"));
}

}  // namespace
}  // namespace vx
