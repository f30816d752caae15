// Every window and dialog, rendered: each text fits its widget (the test
// runs at 96 and at 120 DPI) in English and in each translation, and each
// text keeps readable contrast on its background with the light and with a
// dark palette, and with the desktop's own (run_with_colour_scheme.sh gives
// it the KDE colour schemes through the platform theme).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QPalette>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

#include "about/about_dialog.h"
#include "persistence/ini_storage.h"
#include "shell/interface_tree.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell/translations.h"
#include "support/fake_link_source.h"
#include "support/temp_dir.h"
#include "support/wcag_contrast.h"
#include "sysinfo/version_info.h"
#include "usage_view/app_usage_pane.h"
#include "usage_view/usage_window.h"
#include "watcher/adapter_info_dialog.h"
#include "watcher/watcher_panel.h"
#include "support/named_child.h"

namespace vx {
namespace {

using test::Contrast;

// What is painted behind a widget: the nearest widget (itself included)
// that fills its background, else its window's. A widget that paints every
// pixel of itself (a watcher's value cell) fills it with its own background.
QColor backgroundOf(const QWidget* w) {
    // The opaque-paint attribute counts only for w itself, so a child of a widget that paints
    // opaquely still looks further up the chain. The first parent that fills its background, or
    // any window, ends the walk.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow() || (p == w && p->testAttribute(Qt::WA_OpaquePaintEvent)))
            return p->palette().color(p->backgroundRole());
    return w->palette().color(QPalette::Window);
}

// The colours are set on a default-constructed QPalette, so any role not set here, such as Link or
// PlaceholderText, keeps QPalette's default.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    p.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    p.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
    p.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Highlight, QColor(0x3D, 0x7A, 0xD6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::ToolTipText, QColor(0xEE, 0xEE, 0xEE));
    return p;
}

// The palette: the style's light one, a dark one set by the program, or the
// desktop's (what the platform theme gives).
enum class TPalette { Light, Dark, System };

// One parameter of the suite: the palette SetUp installs and the language whose translations it
// loads.
struct TLook {
    TPalette palette;
    const char* language;  // "en": the source texts
};

// This is declared ahead because PrintTo, which Google Test uses to print the parameter in failure
// messages, needs it before its definition.
const char* paletteName(TPalette palette);

void PrintTo(const TLook& look, std::ostream* out) { *out << paletteName(look.palette) << ", " << look.language; }

// The default branch serves TPalette::System.
const char* paletteName(TPalette palette) {
    switch (palette) {
    case TPalette::Light: return "Light";
    case TPalette::Dark: return "Dark";
    default: return "System";
    }
}

// Where a text does not fit or cannot be read: one line per fault.
std::vector<std::string> faultsIn(QWidget* top) {
    std::vector<std::string> faults;
    auto name = [](const QWidget* w, const QString& text) {
        return (w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString()) +
               " \"" + text.toStdString() + "\"";
    };
    // findChildren searches recursively, so every descendant is checked but not top itself.
    // isVisibleTo(top) skips widgets that would stay hidden even with top shown.
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || w->width() == 0) continue;
        QString text;
        // Combo boxes and buttons leave both heights at 0, so only their widths are compared.
        int needed = 0, available = 0, neededHeight = 0, availableHeight = 0;
        // A label showing a pixmap, or with empty text, leaves text empty and is passed over by
        // the fit and contrast checks.
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->pixmap().isNull()) {
            text = l->text();
            // A label with a buddy shows its access key underlined, not the &.
            if (l->buddy() && l->textFormat() != Qt::RichText) text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            const QFontMetrics fm(l->font());
            // This is the area inside the frame, shrunk by the label's margin on every side.
            const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            // With word wrap, needed and available both stay 0, so only the height is judged: the
            // height the label asks for at its current width against the height it has.
            if (l->wordWrap()) {
                needed = 0;
                neededHeight = l->heightForWidth(l->width());
                availableHeight = l->height();
            } else {
                // A single line is judged in both directions: the advance of the whole text
                // against the room's width, and one line's height against the room's height.
                needed = fm.horizontalAdvance(text);
                available = room.width();
                neededHeight = fm.height();
                availableHeight = room.height();
            }
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(c);
            option.editable = c->isEditable();
            // The editable flag goes into the option because it changes the edit field rect the
            // style returns.
            const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
            // This keeps the widest item, and its text for the message. In a combo with no items,
            // or only empty ones, text stays empty and the combo is not checked.
            for (int i = 0; i < c->count(); ++i)
                if (c->fontMetrics().horizontalAdvance(c->itemText(i)) > needed) {
                    needed = c->fontMetrics().horizontalAdvance(c->itemText(i));
                    text = c->itemText(i);
                }
            available = field.width();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            text = b->text();
            // Every '&' is stripped before measuring, so "&Open" is measured as "Open".
            needed = b->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&')));
            // For buttons other than push buttons, the room is the width less the style's button
            // margin on both sides.
            available = b->width() - 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
            if (qobject_cast<QPushButton*>(b)) {
                // Where the style draws a push button's label.
                QStyleOptionButton option;
                option.initFrom(b);
                option.text = b->text();
                // A push button's room comes from the style's contents rect instead, replacing the
                // margin estimate above.
                available = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b).width();
            }
        }
        // This check is separate from the text checks and runs for every QTreeWidget, even one
        // that measured no text.
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            // A check box in the list must show against the list's
            // background, checked or not (3:1, as for any control's edge).
            const QImage shot = tree->viewport()->grab().toImage();
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QStyleOptionViewItem option;
                option.initFrom(tree);
                // The option describes the item's visual rect with a check indicator, so the style
                // returns the rect where the box is drawn. Intersecting that rect with the grabbed
                // image keeps the pixel reads inside it.
                option.rect = tree->visualItemRect(tree->topLevelItem(i));
                option.features |= QStyleOptionViewItem::HasCheckIndicator;
                const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree)
                                      .intersected(shot.rect());
                const QColor base = tree->palette().color(QPalette::Base);
                // The ratio starts at 1, the lowest there is, and keeps the highest over the box's
                // pixels. One pixel at 3:1 or more against Base is enough to pass, while an empty
                // box stays at 1 and is reported.
                double best = 1;
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x)
                        best = std::max(best, Contrast(shot.pixelColor(x, y), base));
                if (best < 3.0)
                    faults.push_back(name(w, tree->topLevelItem(i)->text(0)) + " check box contrast " +
                                     std::to_string(best));
            }
        }
        // Widgets without measured text stop here, after the tree check.
        if (text.isEmpty()) continue;
        // An overflow in either direction is a fault. For example, a label needing 130x17 in a
        // room of 120x20 is reported as "needs 130x17, has 120x20".
        if (needed > available || neededHeight > availableHeight)
            faults.push_back(name(w, text) + " needs " + std::to_string(needed) + "x" + std::to_string(neededHeight) +
                             ", has " + std::to_string(available) + "x" + std::to_string(availableHeight));
        // Buttons and drop-down lists paint their own face.
        const bool ownFace = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w);
        const QColor fg = w->palette().color(w->foregroundRole());
        // Buttons and combo boxes are judged against the Button role. Every other widget is judged
        // against what backgroundOf finds behind it.
        const QColor bg = ownFace ? w->palette().color(QPalette::Button) : backgroundOf(w);
        const double ratio = Contrast(fg, bg);
        // Text needs 4.5:1, while the check boxes above need only 3:1.
        if (ratio < 4.5)
            faults.push_back(name(w, text) + " contrast " + std::to_string(ratio) + " (" + fg.name().toStdString() +
                             " on " + bg.name().toStdString() + ")");
    }
    return faults;
}

// One screen to check. name labels the trace and the saved image, and make builds the widget,
// shows it and hands over its ownership.
struct TScene {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

class LooksTest : public ::testing::TestWithParam<TLook> {
protected:
    // A function-local static is initialised on its first call only. Because SetUp calls this
    // before installing any palette, it holds the palette the application started with, which
    // System runs keep and TearDown puts back.
    static const QPalette& desktopPalette() {
        static const QPalette palette = QApplication::palette();
        return palette;
    }
    test::TTempDir dir;
    void SetUp() override {
        LoadProgramVersionInfo();
        LayoutStorage = std::make_shared<TLayoutManagerINIStorage>();
        // The layout storage writes to an INI file in this test's temporary folder.
        LayoutStorage->SetFileName(dir.file("vantrix.ini"));
        desktopPalette();  // taken before any test sets one
        // Dark installs the program's palette and Light the style's standard one. System sets
        // nothing and keeps the palette restored by the previous TearDown.
        if (GetParam().palette == TPalette::Dark) QApplication::setPalette(darkPalette());
        if (GetParam().palette == TPalette::Light) QApplication::setPalette(QApplication::style()->standardPalette());
        const QString language = QString::fromLatin1(GetParam().language);
        // English is the source text and needs no translation. For other languages, the fatal
        // assertion ends SetUp if InstallTranslations does not return the requested language, and
        // Google Test then skips the test body.
        if (language != QLatin1String("en")) {
            ASSERT_EQ(InstallTranslations(QLocale(language)), language);
        }
    }
    // The translations go first, then the palette is set back to the desktop's, so each parameter
    // starts from the same state.
    void TearDown() override {
        RemoveTranslations();
        QApplication::setPalette(desktopPalette());
        LayoutStorage.reset();
    }
};

std::shared_ptr<test::TFakeLinkSource> network() {
    auto fake = std::make_shared<test::TFakeLinkSource>();
    // Link 2 has driver details and counters, and is the link the first scene checks in the list.
    TLink& a = fake->AddLink(2, "enp0s31f6");
    a.Driver = "e1000e";
    a.DhcpServer = "192.168.100.200";
    TLink& b = fake->AddLink(3, "wlp3s0");  // a second one, never watched: an unchecked box
    b.Driver = "iwlwifi";
    b.Wireless = true;
    b.DhcpServer = "192.168.100.200";
    fake->SetCounters(2, 987654321098ull, 123456789012ull);
    // 192.168.100.200/24 on both, handed out by DHCP
    fake->addresses = {{2, 0xC0A864C8, 24, false, true}, {3, 0xC0A864C8, 24, false, true}};
    fake->gateways = {{2, 0xC0A864C8}, {3, 0xC0A864C8}};
    fake->neighbours = {TNeighbour{}};
    fake->route = 2;
    return fake;
}

TEST_P(LooksTest, EveryTextFitsAndCanBeRead) {
    const TScene scenes[] = {
        {"main window with a watcher",
         [] {
             // The window is shown before the interface view is opened and the first row is
             // checked. Each watcher's timer handler is then called directly, so its cells hold
             // values when measured.
             auto w = std::make_unique<TMainWindow>(network());
             w->show();
             test::Action(*w, "acIntfView")->trigger();
             w->List().Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
             w->UpdateTraffic();
             for (Tfrm_vx_Watcher* watcher : w->Watchers()) watcher->TimerTimer();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"main window, nothing watched",
         [] {
             auto w = std::make_unique<TMainWindow>(network());
             w->show();
             test::Action(*w, "acIntfView")->trigger();  // the list with an unchecked box
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"adapter properties",
         [] {
             auto d = std::make_unique<Tdlg_vx_AdapterInfo>();
             // The configuration is local and refreshed from the fake before the dialog is filled
             // from adapter 0. Only the dialog is returned.
             TNetworkConfiguration config(network());
             config.RefreshData();
             d->Fill(config.Adapter(0));
             d->show();
             return std::unique_ptr<QWidget>(std::move(d));
         }},
        {"usage",
         [] {
             // One recorder for the whole run, over a history with an allowance.
             static test::TTempDir folder;
             // These statics are built on the first call only, so every parameter's run of this
             // scene reuses the same folder, fake links and recorder.
             static auto links = std::make_shared<test::TFakeLinkSource>();
             static TUsageRecorder* recorder = [] {
                 links->AddLink(2, "enp0s31f6").PermAddress = {0x00, 0x16, 0x3e, 0x00, 0x00, 0x01};
                 auto* r = new TUsageRecorder(folder.file("u.sqlite"), std::make_unique<TUsageCounterSource>(links));
                 r->Start(3600000);
                 // The counters are set after Start and before Record, so the one recorded reading
                 // holds these totals.
                 links->SetCounters(2, 7340032000ull, 734003200ull);
                 r->Record();
                 // at(0) throws if no interface has been stored, so this relies on the Record call
                 // above.
                 r->Store().SetAllowance(r->Store().Interfaces().at(0).Id, 50, 31);
                 return r;
             }();
             // The window holds the recorder by reference, and the static keeps the recorder alive
             // past the window.
             auto w = std::make_unique<TUsageWindow>(*recorder);
             w->SelectInterface(QStringLiteral("enp0s31f6"));
             w->show();
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"usage applications",
         [] {
             // Named applications, a system service and the two totals.
             static test::TTempDir folder;
             static auto links = std::make_shared<test::TFakeLinkSource>();
             static TUsageRecorder* recorder = [] {
                 links->AddLink(2, "enp0s31f6");
                 auto* r = new TUsageRecorder(folder.file("u.sqlite"), std::make_unique<TUsageCounterSource>(links));
                 // The source returns the same fixed answer each time it is asked.
                 r->SetApplicationSource([]() -> std::optional<TAppUsageAnswer> {
                     return TAppUsageAnswer{"i1",
                                            {{"app:org.example.Browser", "Web Browser", {2254857830ull, 104857600ull}},
                                             {"app:org.example.Mail", "Mail", {52428800ull, 10485760ull}},
                                             {"service:systemd-timesyncd.service", "systemd-timesyncd.service", {4096, 4096}},
                                             {"other-users:", "Other users", {1048576, 0}},
                                             {"system:", "The system", {65536, 65536}}}};
                 });
                 r->Start(3600000);
                 r->Record();
                 r->Store().SetApplicationAllowance("app:org.example.Browser", 3, false, 1);
                 return r;
             }();
             auto w = std::make_unique<TUsageWindow>(*recorder);
             w->Tabs->setCurrentWidget(w->Applications);
             w->show();
             // The first row is selected after show, with the Applications tab already current.
             w->Applications->List->setCurrentItem(w->Applications->List->topLevelItem(0));  // its allowance below
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"about",
         [] {
             auto d = std::make_unique<TdlgAbout>(nullptr);
             // Fill receives lngEn whatever the run's language.
             d->Fill(ProgramVersionInfo, lngEn);
             d->show();
             return std::unique_ptr<QWidget>(std::move(d));
         }},
    };
    // Each scene's widget is destroyed at the end of its iteration, before the next scene is
    // built.
    for (const TScene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const std::unique_ptr<QWidget> top = scene.make();
        // qWait processes events while it waits, so pending layouts and paints run before anything
        // is measured.
        QTest::qWait(20);
        // Each fault is a non-fatal failure, so every fault of every scene is reported in one run.
        for (const std::string& fault : faultsIn(top.get())) ADD_FAILURE() << fault;
        if (const char* folder = std::getenv("VX_SAVE_PNG")) {
            // The three string arguments fill %1 to %3, then the DPI and the language fill %4 and
            // %5. For example, "usage applications" in a Light, German run at 120 DPI is saved as
            // "usage-applications-Light-120-de.png".
            const QString file = QStringLiteral("%1/%2-%3-%4-%5.png")
                                     .arg(QString::fromLocal8Bit(folder), QString::fromLatin1(scene.name).replace(' ', '-'),
                                          QString::fromLatin1(paletteName(GetParam().palette)))
                                     .arg(top->logicalDpiY())
                                     .arg(QString::fromLatin1(GetParam().language));
            top->grab().save(file);
        }
    }
}

// There are seven combinations, named by the lambda below as "Light_en", "Dark_de", "System_en"
// and so on. Czech runs only with the light palette.
INSTANTIATE_TEST_SUITE_P(Looks, LooksTest,
                         ::testing::Values(TLook{TPalette::Light, "en"}, TLook{TPalette::Dark, "en"},
                                           TLook{TPalette::Light, "de"}, TLook{TPalette::Light, "cs"},
                                           TLook{TPalette::Dark, "de"}, TLook{TPalette::System, "en"},
                                           TLook{TPalette::System, "de"}),
                         [](const auto& param) {
                             return std::string(paletteName(param.param.palette)) + "_" + param.param.language;
                         });

}  // namespace
}  // namespace vx
