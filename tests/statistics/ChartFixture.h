#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WindowRenderer.h"
#include "statistics/charts/ChartRules.h"
#include "tests/support/ScopedSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Readable geometry and colours in failure messages.
namespace platform {
inline void PrintTo(const CGPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const CGRect& r, std::ostream* os) {
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height
        << ")";
}
inline void PrintTo(const UIColor& c, std::ostream* os) {
    *os << "rgba(" << c.red() * 255 << ", " << c.green() * 255 << ", " << c.blue() * 255 << ", "
        << c.alpha() << ")";
}
} // namespace platform

// Chart tests: the manual clock, a time zone without daylight saving, an "iPhone" with a
// 375 x 667 screen at scale 2, and helpers to make points, run a drawing pass and look at
// the layers it left.
class ChartFixture : public ::testing::Test {
protected:
    static constexpr double kStart = 1'000'000;
    static constexpr double kW = 330;
    static constexpr double kH = 440;

    void SetUp() override {
        if (const char* zone = std::getenv("TZ"))
            savedZone_ = zone;
        ::setenv("TZ", "Asia/Shanghai", 1);
        ::tzset();
        settings_.changePlatform([](auto& s) {
            s.deviceModel = "iPhone";
            s.screenWidth = 375;
            s.screenHeight = 667;
            s.screenScale = 2;
        });
        platform::RunLoop::main().useManualClock(kStart);
    }

    void TearDown() override {
        platform::RunLoop::main().useRealClock();
        if (savedZone_)
            ::setenv("TZ", savedZone_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    ScopedSettings settings_;

    static platform::CGRect chartFrame() { return platform::CGRectMake(0, 0, kW, kH); }

    // A local moment written "yyyy-MM-dd HH".
    static platform::NSDate at(const std::string& stamp) {
        return *platform::NSDateFormatter("yyyy-MM-dd HH").dateFromString(stamp);
    }

    using Pair = std::pair<std::optional<std::string>, std::optional<std::string>>;
    static chart::CoordinateItems points(const std::vector<Pair>& pairs) {
        std::vector<std::shared_ptr<CoordinateItem>> items;
        for (const auto& [x, y] : pairs)
            items.push_back(CoordinateItem::coordinateItemWithXValue(x, y));
        return items;
    }
    // Points whose hour stamps do not matter (bars read only the values).
    static chart::CoordinateItems values(const std::vector<std::string>& ys) {
        std::vector<Pair> pairs;
        for (const auto& y : ys)
            pairs.emplace_back("x", y);
        return points(pairs);
    }

    // One drawing pass of the view, recorded.
    static platform::RecordingContext drawn(platform::UIView& view) {
        platform::RecordingContext context;
        view.drawRect(context, view.bounds());
        return context;
    }

    static std::vector<std::shared_ptr<platform::CAShapeLayer>> shapes(platform::UIView& view) {
        std::vector<std::shared_ptr<platform::CAShapeLayer>> found;
        for (const auto& layer : view.layer()->sublayers())
            if (auto shape = std::dynamic_pointer_cast<platform::CAShapeLayer>(layer))
                found.push_back(shape);
        return found;
    }

    // Geometry that goes through divisions compares within a hair.
    static ::testing::AssertionResult near(const platform::CGRect& a, const platform::CGRect& b) {
        const auto close = [](double p, double q) { return std::abs(p - q) < 1e-9; };
        if (close(a.origin.x, b.origin.x) && close(a.origin.y, b.origin.y) &&
            close(a.size.width, b.size.width) && close(a.size.height, b.size.height))
            return ::testing::AssertionSuccess();
        std::ostringstream out;
        platform::PrintTo(a, &out);
        out << " is not ";
        platform::PrintTo(b, &out);
        return ::testing::AssertionFailure() << out.str();
    }

    static void advance(double seconds) { platform::RunLoop::main().advance(seconds); }

    static std::vector<platform::CGPoint> pathPoints(const platform::CGPath& path) {
        std::vector<platform::CGPoint> all;
        for (const auto& element : path.elements())
            all.push_back(element.points[0]);
        return all;
    }

    // Texts of the pass in drawing order, and those drawn at a point or into a rectangle.
    static std::vector<std::string> texts(const platform::RecordingContext& context) {
        std::vector<std::string> all;
        for (const auto& text : context.texts())
            all.push_back(text.text);
        return all;
    }

    // Renders the view alone in a window of its size to TOVIRA_BINARY_DIR/screenshots.
    static platform::WindowRenderer::Surface render(const std::shared_ptr<platform::UIView>& view,
                                                    const std::string& name) {
        auto window = std::make_shared<platform::UIWindow>(view->frame());
        window->setHidden(false);
        window->addSubview(view);
        EXPECT_TRUE(platform::WindowRenderer::writePNG(
            *window, std::string(TOVIRA_BINARY_DIR) + "/screenshots/" + name + ".png"));
        auto surface = platform::WindowRenderer::renderToSurface(*window);
        view->removeFromSuperview();
        return surface;
    }

private:
    std::optional<std::string> savedZone_;
};
