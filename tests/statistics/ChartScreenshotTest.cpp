/*
 * Renders the three hourly views, the week bars and the spread bars into PNGs under the build's
 * screenshots folder, and checks chosen pixels of the rendered surfaces. The manual clock advances
 * between the display pass and each render, so animations are caught midway or finished. After the
 * points are cleared and a redraw is requested, the same pixels must show the background. The last
 * test checks the hour and date label lines of every hourly view twice: by the ink of the texts a
 * recorded pass drew, and by scanning rows of a rendered window.
 */
#include "statistics/charts/ChartView.h"
#include "statistics/charts/XHBarChatView.h"
#include "statistics/charts/XHReadingQuantityChartView.h"
#include "statistics/charts/XHShareChartView.h"

#include "platform/graphics/TextLayout.h"
#include "platform/ui/WindowRenderer.h"

#include "ChartFixture.h"

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace platform;

namespace {

class ChartScreenshotTest : public ChartFixture {
protected:
    // A day of hourly values from 08-15 00 to 08-15 23, shaped like a working day.
    static chart::CoordinateItems day(double scale) {
        // The midnight value is 2 and the peak is 27 at 19:00, which the dot-pixel check below
        // depends on. The scale multiplies every value.
        static const double shape[24] = {2,  1,  0,  0,  0,  1,  4,  9,  15, 18, 16, 14,
                                         17, 13, 12, 11, 14, 19, 24, 27, 22, 15, 8,  4};
        std::vector<Pair> pairs;
        for (int hour = 0; hour < 24; ++hour) {
            char stamp[16];
            // The stamps "08-15 00" to "08-15 23" all fall on the day set by at("2023-08-15 10"),
            // so every point has a slot.
            std::snprintf(stamp, sizeof stamp, "08-15 %02d", hour);
            pairs.emplace_back(stamp, std::to_string(shape[hour] * scale));
        }
        return points(pairs);
    }

    // A day step of 1 gives hourly slots on the 15 August axis.
    template <typename View> static std::shared_ptr<View> hourly(chart::CoordinateItems items) {
        auto view = std::make_shared<View>(chartFrame());
        view->setCurrTime(at("2023-08-15 10"));
        view->setDay(1);
        view->setCoordinateItems(std::move(items));
        return view;
    }

    // The colour of the pixel under a point of a surface at scale 2.
    static UIColor pixel(cairo_surface_t* surface, CGPoint point) {
        // Surfaces are rendered at scale 2, so point (x, y) reads the pixel (2x, 2y), truncated.
        // Rows are stride bytes apart and pixels 4 bytes, read as a native 32-bit ARGB word as
        // cairo stores it. Alpha is dropped and the colour comes back opaque.
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        std::uint32_t argb = 0;
        std::memcpy(&argb,
                    data + static_cast<int>(point.y * 2) * stride +
                        static_cast<int>(point.x * 2) * 4,
                    sizeof argb);
        return UIColor::colorWithRed(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                     (argb & 0xFF) / 255.0, 1);
    }
};

TEST_F(ChartScreenshotTest, HourlyChartsWithAndWithoutData) {
    const std::vector<std::pair<std::string, std::shared_ptr<XHHourlyChart>>> charts = {
        {"reading", hourly<XHReadingQuantityChartView>(day(1))},
        {"share", hourly<XHShareChartView>(day(0.01))},
        {"heat", hourly<ChartView>(day(0.137))},
    };
    for (const auto& [name, view] : charts) {
        SCOPED_TRACE(name);
        view->layer()->displayIfNeeded(); // the drawing pass starts the line
        advance(0.5);
        render(view, "chart-" + name + "-growing");
        advance(2.0);
        const auto surface = render(view, "chart-" + name);
        // The midnight dot (value 2 of 27) lies in the line colour.
        const double x = name == "reading" ? 62 : 55;
        EXPECT_EQ(pixel(surface.get(), {x, (1 - 2.0 / 27) * 400 + 20}), chart::lineColor());

        // With the points cleared, the redraw leaves no dot, so the same pixel shows the
        // background.
        view->setCoordinateItems(std::nullopt);
        view->setNeedsDisplay();
        const auto empty = render(view, "chart-" + name + "-empty");
        EXPECT_EQ(pixel(empty.get(), {x, (1 - 2.0 / 27) * 400 + 20}), chart::backgroundColor());
    }
}

TEST_F(ChartScreenshotTest, WeekAndSpreadBars) {
    auto week = std::make_shared<XHReadingQuantityChartView>(chartFrame());
    week->setCurrTime(at("2023-08-07 10"));
    // A day step of 8 makes the reading view draw the week as day bars.
    week->setDay(8);
    week->setCoordinateItems(values({"312.000000", "280.000000", "0.000000", "147.000000",
                                     "405.000000", "377.000000", "96.000000"}));
    week->layer()->displayIfNeeded();
    advance(0.5);
    render(week, "chart-week-growing");
    advance(1.0);
    auto surface = render(week, "chart-week");
    // Inside the highest bar, halfway up.
    EXPECT_EQ(pixel(surface.get(), {40 + 4 * 290.0 / 7 + 10, 300}), chart::barColor());
    week->setCoordinateItems(std::nullopt);
    week->setNeedsDisplay();
    render(week, "chart-week-empty");

    auto spread = std::make_shared<XHBarChatView>(chartFrame());
    spread->setCoordinateItems(values({"120", "30", "0", "64", "7", "300"}));
    spread->layer()->displayIfNeeded();
    advance(1.0);
    surface = render(spread, "chart-spread");
    // The spread view's bar position comes from its first shape layer. The check reads 5 points
    // right of that layer's left edge, just above the baseline.
    EXPECT_EQ(pixel(surface.get(), {shapes(*spread).at(0)->path().boundingBox().origin.x + 5, 400}),
              chart::barColor());
    spread->setCoordinateItems(std::nullopt);
    spread->setNeedsDisplay();
    render(spread, "chart-spread-empty");

    // With an iPad model the bar labels fall back to size 7. Rendering before any clock advance
    // captures the bars at their start.
    settings_.changePlatform([](auto& s) { s.deviceModel = "iPad"; });
    spread->setCoordinateItems(values({"120", "30", "0", "64", "7"}));
    spread->setNeedsDisplay();
    render(spread, "chart-spread-ipad-growing"); // the bars start on the baseline
}

// Every hourly page, with and without points: the glyphs of the hour and date lines lie
// inside the chart (the page's size, 335 x 287), and the two lines do not touch. Looked at
// twice: by the ink extents of the drawn texts, and in pixels of the chart rendered with
// room around it.
TEST_F(ChartScreenshotTest, HourAndDateLinesShowWholeInsideTheChart) {
    // The page sits 10 points inside a 355 x 307 window, leaving room on every side for ink that
    // strays.
    const CGRect page = CGRectMake(10, 10, 335, 287);
    // The ink rect of the laid-out text, moved to where the text was drawn.
    const auto inkOf = [](const TextOp& text) {
        const CGRect ink = cachedTextLayout(text.text, text.attributes).inkRect();
        return CGRectOffset(ink, text.rect.origin.x, text.rect.origin.y);
    };
    const std::vector<std::pair<std::string, std::shared_ptr<XHHourlyChart>>> charts = {
        {"reading", std::make_shared<XHReadingQuantityChartView>(page)},
        {"share", std::make_shared<XHShareChartView>(page)},
        {"heat", std::make_shared<ChartView>(page)},
    };
    for (const auto& [name, view] : charts) {
        for (const bool withPoints : {true, false}) {
            SCOPED_TRACE(name + (withPoints ? " with points" : " without points"));
            view->setCurrTime(at("2023-08-15 10"));
            view->setDay(1);
            view->setCoordinateItems(withPoints ? day(1) : std::nullopt);

            const auto labels = drawn(*view).texts();
            std::vector<CGRect> hours;
            std::vector<CGRect> dates;
            // Only the axis lines are drawn at a point. Hour texts contain "点" and the others are
            // dates.
            for (const auto& text : labels)
                if (text.atPoint)
                    (text.text.find("点") != std::string::npos ? hours : dates)
                        .push_back(inkOf(text));
            ASSERT_EQ(hours.size(), 7u);
            ASSERT_EQ(dates.size(), 7u);
            for (std::size_t i = 0; i < 7; ++i) {
                const CGRect& hour = hours[i];
                const CGRect& date = dates[i];
                EXPECT_GE(hour.origin.y, 0);
                EXPECT_GE(hour.origin.x, 0);
                EXPECT_LE(date.origin.y + date.size.height, page.size.height) << i;
                EXPECT_LE(date.origin.x + date.size.width, page.size.width) << i;
                // The hour ink must end above the start of the date ink under the same tick.
                EXPECT_LT(hour.origin.y + hour.size.height, date.origin.y) << i;
                // Below the baseline of the grid.
                EXPECT_GT(hour.origin.y, chart::valueY(0, 1, page.size.height,
                                                       chart::sectionHeight(page.size.height)));
            }

            // In pixels: the chart alone on a white window 20 points larger, unclipped.
            auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 355, 307));
            window->setBackgroundColor(UIColor::whiteColor());
            window->setHidden(false);
            window->addSubview(view);
            view->layer()->displayIfNeeded();
            advance(2.0);
            EXPECT_TRUE(WindowRenderer::writePNG(
                *window, std::string(TOVIRA_BINARY_DIR) + "/screenshots/chart-" + name +
                             (withPoints ? "" : "-empty") + "-page.png"));
            const auto surface = WindowRenderer::renderToSurface(*window);
            view->removeFromSuperview();
            const UIColor white = UIColor::whiteColor();
            const UIColor back = chart::backgroundColor();
            // Half-point steps offset by a quarter hit each scale-2 pixel once. Every row from the
            // page's bottom edge at 297 to the window's edge must be white.
            for (double y = 297.25; y < 307; y += 0.5)
                for (double x = 0.25; x < 355; x += 0.5)
                    ASSERT_EQ(pixel(surface.get(), {x, y}), white) << x << ", " << y;
            // Under each tick, the rows with ink below the dots that sit on the baseline:
            // two runs (the hour line, then the date line), with a blank row between them
            // and none at the chart's last row.
            const double baseline =
                10 + chart::valueY(0, 1, page.size.height, chart::sectionHeight(page.size.height));
            for (int i = 0; i < 7; ++i) {
                const double left = 10 + chart::tickX(i, page.size.width);
                std::vector<bool> inked;
                // Starting 5.25 below the baseline clears the 4-point radius of a dot on the
                // baseline. The scan stops at the page's last row.
                for (double y = baseline + 5.25; y < 297; y += 0.5) {
                    bool any = false;
                    // A 20-point column starting at the tick's x covers the start of both label
                    // lines.
                    for (double x = left; x < left + 20; x += 0.5)
                        any = any || !(pixel(surface.get(), {x, y}) == back);
                    inked.push_back(any);
                }
                // A run begins at an inked row that follows a blank row or starts the scan.
                int runs = 0;
                for (std::size_t r = 0; r < inked.size(); ++r)
                    if (inked[r] && (r == 0 || !inked[r - 1]))
                        ++runs;
                EXPECT_EQ(runs, 2) << "tick " << i;
                // The chart's last row, 296.75, must carry no ink.
                EXPECT_FALSE(inked.back()) << "tick " << i;
            }
        }
    }
}

} // namespace
