// Names from outside the program (interfaces, hosts, applications, units)
// through every view that shows them: never taken for markup (an <img> in
// a name would make the view read the file it names: here a FIFO, which
// would block whoever opens it), and bidirectional controls shown, not
// obeyed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QHelpEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>
#include <atomic>
#include <mutex>
#include <thread>

#include "appnet_view/applications_window.h"
#include "shell/interface_tree.h"
#include "support/fake_link_source.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "sysinfo/outside_text.h"
#include "usage_view/usage_bar_chart.h"
#include "watcher/adapter_info_dialog.h"
#include "watcher/watcher_panel.h"

namespace vx {
namespace {

// A FIFO that notices being opened for reading: whoever opens it would
// wait for a writer, so a watcher thread plays the writer (and says so).
class TFifoTrap {
public:
    // FDir is declared before FPath, so the temporary directory exists when FPath is built from
    // it; each fixture gets a fresh FIFO of its own.
    TFifoTrap() : FPath(FDir.file("trap")) {
        ::mkfifo(FPath.c_str(), 0600);
        // The watcher loops until the destructor sets FStop, retrying every 10 ms; a view that
        // opened the FIFO for reading would meet this writer, and Opened records that it happened.
        FWatch = std::thread([this] {
            while (!FStop) {
                // With O_NONBLOCK, opening a FIFO for writing fails at once when no reader has it
                // open, so the watcher never blocks on its own.
                const int fd = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK);  // succeeds only with a reader
                if (fd >= 0) {
                    Opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    // FStop must be set before join, or the thread would never leave its loop and the destructor
    // would hang.
    ~TFifoTrap() {
        FStop = true;
        FWatch.join();
    }
    const std::string& Path() const { return FPath; }
    // Atomic because the watcher thread writes it while the test thread reads it in TearDown.
    std::atomic<bool> Opened{false};

private:
    test::TTempDir FDir;
    std::string FPath;
    std::atomic<bool> FStop{false};
    std::thread FWatch;
};

// What a tooltip shows a person, read as Qt reads it.
QString shownToolTip() {
    // Without a visible tooltip, a sentinel is returned, so contains and equality checks fail
    // instead of passing on empty text.
    if (!QToolTip::isVisible()) return "(no tooltip)";
    const QString tip = QToolTip::text();
    // Text that Qt would treat as rich is rendered through a QTextDocument as the tooltip itself
    // would be, so checks compare what is seen, not the raw string.
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

void hover(QWidget* widget, const QPoint& at) {
    QCoreApplication::processEvents();  // the views lay their rows out
    // A synthetic ToolTip help event at a widget-local point, with its global position mapped,
    // stands in for a real hover.
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &help);
}

class OutsideNamesTest : public ::testing::Test {
protected:
    TFifoTrap trap;
    std::vector<std::string> names;
    void SetUp() override {
        // Each name aims at one hazard: an img tag naming the FIFO, font markup, a right-to-left
        // override, isolate and mark controls, then mixed tags, an ampersand, quotes and a link.
        names = {"<img src=\"" + trap.Path() + "\">eth0",
                 "<font size=7>big</font>",
                 "rtl\u202Eflipped.exe",
                 "a\u2066b\u2069c\u200F",
                 "<b>bold</b> & \"quoted\" <a href=x>link</a>"};
    }
    void TearDown() override {
        QToolTip::hideText();
        // TearDown runs after every test, so each one also checks that no view read the FIFO.
        EXPECT_FALSE(trap.Opened) << "a view took a name for markup and read the file it names";
    }
};

TEST_F(OutsideNamesTest, VisibleTextShowsBidiControls) {
    // Bidi controls come back as bracketed code points, while ordinary non-ASCII text such as ä
    // passes through unchanged.
    EXPECT_EQ(VisibleText(std::string("rtl\u202Eflipped.exe")), "rtl[U+202E]flipped.exe");
    EXPECT_EQ(VisibleText(std::string("a\u2066b\u2069c\u200F\u061C")), "a[U+2066]b[U+2069]c[U+200F][U+061C]");
    EXPECT_EQ(VisibleText(std::string("plain ärger")), QString::fromUtf8("plain ärger"));
    EXPECT_EQ(PlainToolTip(""), "");
    QTextDocument document;
    // Rendering PlainToolTip's output as HTML gives back the literal tags, the entity and the line
    // break, so its output is escaped text that survives rich display.
    document.setHtml(PlainToolTip("<b>x</b> &amp;\nline"));
    EXPECT_EQ(document.toPlainText(), "<b>x</b> &amp;\nline");
}

TEST_F(OutsideNamesTest, TheApplicationsWindow) {
    std::vector<TTrafficRow> rows;
    for (const std::string& name : names) {
        // Each name appears as both an application row and a system service row, so both kinds are
        // found and hovered.
        rows.push_back({TRowKind::Application, name, {1, 1, 1, 1}, {}, {}});
        rows.push_back({TRowKind::SystemService, name, {1, 1, 1, 1}, {}, {}});
    }
    // The fetch callback ignores its cancel flag and answers at once with every row.
    TApplicationsWindow w(nullptr, [&](const std::atomic<bool>&) { return TAppNetReply{TAppNetAnswer{"1", rows}}; });
    QSignalSpy shown(&w, &TApplicationsWindow::Answered);
    w.show();
    ASSERT_TRUE(shown.wait(5000));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        QTreeWidgetItem* app = w.RowOf(TRowKind::Application, name);
        ASSERT_TRUE(app);
        EXPECT_EQ(app->text(0), VisibleText(name));
        for (QTreeWidgetItem* item : {app, w.RowOf(TRowKind::SystemService, name)}) {
            // Scrolling first puts the row inside the viewport, so the centre of visualRect lands
            // on the item.
            w.List->scrollToItem(item);
            hover(w.List->viewport(), w.List->visualRect(w.List->indexFromItem(item, 0)).center());
            EXPECT_TRUE(shownToolTip().contains(VisibleText(name))) << shownToolTip().toStdString();
        }
    }
    // Grabbing forces a paint, so the trap also catches any read that happens while names are
    // drawn.
    w.grab();  // painted
}

TEST_F(OutsideNamesTest, TheInterfaceList) {
    TInterfaceTree tree;
    tree.setColumnCount(3);
    // The tree is only 120 px wide, so the long names are cut off in their column.
    tree.resize(120, 400);
    tree.show();
    for (const std::string& name : names) {
        auto* item = new QTreeWidgetItem(&tree);
        item->setText(TInterfaceTree::colInterface, VisibleText(name + " with a long tail that the column cuts"));
        auto* remote = new QTreeWidgetItem(&tree);
        remote->setText(TInterfaceTree::colInterface, "host");
        remote->setToolTip(TInterfaceTree::colInterface, "Not reached: " + VisibleText(name));
    }
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree.topLevelItem(i);
        SCOPED_TRACE(item->text(0).toStdString());
        hover(tree.viewport(), tree.visualRect(tree.indexFromItem(item, 0)).center());
        // Rows with a tooltip of their own expect that tooltip; the others expect their full,
        // cut-off text to be shown as the tooltip.
        const QString expected = item->toolTip(0).isEmpty() ? item->text(0) : item->toolTip(0);
        EXPECT_EQ(shownToolTip(), expected);
    }
    tree.grab();
}

TEST_F(OutsideNamesTest, AWatcherAndItsProperties) {
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TAdapter a;
        a.Name = name;
        a.Alias = name;
        a.MACAddress = name;
        a.IntfIdx = 3;
        Tfrm_vx_Watcher panel(nullptr, std::make_shared<test::TFakeLinkSource>(), std::make_shared<test::TManualClock>());
        panel.SetAdapter(a);
        panel.show();
        panel.grab();
        EXPECT_TRUE(panel.accessibleName().contains(VisibleText(name)));
        // The gradient bar's tooltip is shown directly, without hovering, and then read back the
        // same way.
        QToolTip::showText(panel.mapToGlobal(QPoint(5, 5)), panel.findChild<TGradientBar*>()->toolTip(), &panel);
        EXPECT_EQ(shownToolTip(), VisibleText(name));

        Tdlg_vx_AdapterInfo properties;
        properties.Fill(a);
        properties.grab();
        for (QLabel* label : {properties.eAlias, properties.eMAC}) {
            // Plain-text format makes markup in the alias or MAC show up as characters.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->text(), VisibleText(name));
        }
    }
}

TEST_F(OutsideNamesTest, TheUsageCharts) {
    TUsageBarChart chart("Applications");
    std::vector<TUsageBar> bars;
    for (const std::string& name : names) bars.push_back({VisibleText(name), VisibleText(name), {100, 100}});
    chart.SetBars(bars);
    chart.resize(600, 200);
    chart.show();
    chart.grab();
    bool found = false;
    // Every other pixel along the middle row is probed; BarAt returns a negative value between
    // bars.
    for (int x = 0; x < chart.width(); x += 2) {
        const int bar = chart.BarAt(QPoint(x, chart.height() / 2));
        if (bar < 0) continue;
        hover(&chart, QPoint(x, chart.height() / 2));
        // The tooltip must begin with the bar's caption, followed by a line break.
        EXPECT_TRUE(shownToolTip().startsWith(bars[static_cast<std::size_t>(bar)].Caption + "\n"));
        found = true;
    }
    // Without this check, a chart that laid out no bars would pass having checked nothing.
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vx
