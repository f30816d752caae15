// The Applications window's once-a-second refresh as the user runs it, with
// 100 applications whose totals all moved: the counter's answer parsed from
// its text, the rows written, re-sorted and painted (offscreen), and each
// row's processes looked up. The socket round trip to the service is not
// included (the service is another process).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <memory>

#include "appnet/appnet_protocol.h"
#include "application_rows.h"
#include "appnet_view/applications_window.h"

namespace {

using namespace vx;

void BM_ApplicationsRefresh(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::uint64_t step = 0;
    const auto ask = [&](const std::atomic<bool>&) {
        TAppNetReply reply;
        reply.Answer = ParseAppNetAnswer(FormatAppNetAnswer("1.1", bench::ApplicationRows(count, step)));
        return reply;
    };
    TApplicationsWindow w(nullptr, ask);
    w.show();
    QApplication::processEvents();
    QEventLoop loop;
    QObject::connect(&w, &TApplicationsWindow::Answered, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        ++step;
        w.Refresh();
        loop.exec();                    // the answer comes from the asker's thread
        QApplication::processEvents();  // painted, as the event loop does
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_ApplicationsRefresh)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
