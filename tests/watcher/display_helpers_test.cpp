#include <gtest/gtest.h>

#include "sysinfo/format_settings.h"
#include "watcher/display_helpers.h"
#include "watcher/interface_pictures.h"

namespace vx {
namespace {

TEST(DisplayHelpersTest, InterfacePictureChoice) {
    struct Case {
        std::uint32_t type, status;
        int image;
    };
    const Case cases[] = {
        {6, 2, 0},  {6, 4, 7},    {6, 5, 7},    {9, 5, 7},    {71, 5, 8},  {237, 5, 8}, {1, 5, 1},
        {23, 5, 2}, {37, 5, 3},   {144, 5, 4},  {15, 5, 9},   {24, 5, 10}, {131, 5, 11}, {243, 5, 12},
        {244, 4, 12}, {53, 5, 0}, {24, 3, 0},   {0, 5, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetInterfaceImageIndex(c.type, c.status), c.image) << c.type << "/" << c.status;
}

struct ValueCase {
    int units;
    double value;
    const char* text;
};

class FormatValueTest : public ::testing::Test {
protected:
    TFormatSettings saved = FormatSettings;
    void TearDown() override { FormatSettings = saved; }
};

TEST_F(FormatValueTest, StepsAndRounding) {
    FormatSettings.DecimalSeparator = ".";
    const ValueCase cases[] = {
        {0, 0, "0.00 B"},
        {1, 0, "0.00 bps"},
        {0, 1023.4, "1023.40 B"},        // rounds down: still bytes
        {0, 1023.5, "1.00 KB"},          // the half rounds to the even 1024
        {0, 1536, "1.50 KB"},
        {0, 1048575.0, "1024.00 KB"},
        {0, 1048576.0, "1.00 MB"},
        {0, 1073741824.0, "1.00 GB"},
        {0, 5.5 * 1073741824.0, "5.50 GB"},
        {0, -1, "0.00 GB"},
        {0, -2e9, "-1.86 GB"},
        {1, 125, "1.00 Kbps"},
        {1, 124.9, "999.20 bps"},
        {1, 125000, "1.00 Mbps"},
        {1, 125000000, "1.00 Gbps"},
        {1, -10, "-80.00 bps"},
        {2, 10, ""},
        {-1, 10, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatValue(c.units, c.value), c.text) << c.units << " " << c.value;
    EXPECT_EQ(FormatSize(1536), "1.50 KB");
}

TEST_F(FormatValueTest, UserDecimalSeparator) {
    FormatSettings.DecimalSeparator = ",";
    EXPECT_EQ(FormatValue(0, 1536), "1,50 KB");
    EXPECT_EQ(FormatValue(1, 124.9), "999,20 bps");
    FormatSettings.ThousandSeparator = ".";
    EXPECT_EQ(FormatThousands(1500), "1.500");
    EXPECT_EQ(FormatThousands(65535), "65.535");
    EXPECT_EQ(FormatThousands(999), "999");
    EXPECT_EQ(FormatThousands(-1234567), "-1.234.567");
}

TEST(InterfacePicturesTest, SizesAndEmptyPictures) {
    ASSERT_EQ(InterfacePictures16().size(), 15u);
    ASSERT_EQ(InterfacePictures32().size(), 15u);
    auto opaquePixels = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
        return n;
    };
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(InterfacePictures16()[i].size(), QSize(16, 16));
        EXPECT_EQ(InterfacePictures32()[i].size(), QSize(32, 32));
        EXPECT_GT(opaquePixels(InterfacePictures32()[i]), 20) << i;
        const bool empty16 = i == 0 || i == 8 || i == 14;
        EXPECT_EQ(opaquePixels(InterfacePictures16()[i]) == 0, empty16) << i;
    }
}

}  // namespace
}  // namespace vx

#include <QPainter>

#include "support/wcag_contrast.h"
#include "watcher/interface_pictures.h"

namespace vx {
namespace {

// How the program icon's edge stands out from a panel: for each pixel on
// the shape's outer edge, the best contrast to the panel among the pixels
// of the shape within `depth` of it (0: the edge itself); the median.
double edgeContrast(const QImage& icon, const QColor& panel, int depth) {
    QImage shown(icon.size(), QImage::Format_ARGB32);
    shown.fill(panel);
    {
        QPainter p(&shown);
        QImage plain = icon;
        plain.setDevicePixelRatio(1);
        p.drawImage(0, 0, plain);
    }
    const auto inside = [&icon](int x, int y) {
        return x >= 0 && y >= 0 && x < icon.width() && y < icon.height() && qAlpha(icon.pixel(x, y)) > 128;
    };
    std::vector<double> edge;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            if (!inside(x, y) || (inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1))) continue;
            double best = 0;
            for (int dy = -depth; dy <= depth; ++dy)
                for (int dx = -depth; dx <= depth; ++dx)
                    if (inside(x + dx, y + dy)) best = std::max(best, test::Contrast(shown.pixelColor(x + dx, y + dy), panel));
            edge.push_back(best);
        }
    std::sort(edge.begin(), edge.end());
    return edge.empty() ? 0 : edge[edge.size() / 2];
}

// The program icon keeps an edge of at least 3:1 (a control's minimum) on a
// dark panel (its light halo) and on a light one (its dark outline, just
// inside the halo).
TEST(DisplayHelpersTest, TheProgramIconStandsOutOnDarkAndLightPanels) {
    for (const int size : {16, 22, 32}) {
        SCOPED_TRACE(size);
        const QImage icon = DrawProgramIcon(size);
        const int halo = std::max(1, size / 16) + 1;
        EXPECT_GE(edgeContrast(icon, Qt::black, 0), 3.0);
        EXPECT_GE(edgeContrast(icon, QColor(0x2b, 0x2b, 0x2b), 0), 3.0);  // a desktop's dark panel
        EXPECT_GE(edgeContrast(icon, Qt::white, halo), 3.0);
    }
    // The picture alone (as the interface list shows network cards): its
    // dark outline is lost on a black panel.
    EXPECT_LT(edgeContrast(DrawInterfacePicture(kProgramIconPicture, 16), Qt::black, 0), 3.0);
}

}  // namespace
}  // namespace vx
