#pragma once

#include "config/Settings.h"
#include "devservice/DevService.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/collections/UICollectionView.h"
#include "platform/ui/controls/UIActivityIndicatorView.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "service/HHWebState.h"
#include "statistics/XHCustomSelectViewController.h"
#include "statistics/XHHeatPropagetionViewCell.h"
#include "statistics/XHReadingQuantityChartViewCell.h"
#include "statistics/XHShareChartViewCell.h"
#include "statistics/XHSpreadLevelPropagetionViewCell.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/RunUntilIdle.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using testsupport::waitFor;

// Screen tests of the statistics screen, its pager and its picker: the headless app with
// a navigation stack in the test's window, the stand-in service with the settings pointed
// at it, an "iPhone" in Shanghai time, and the manual clock stopped at the real present
// so that the service has statistics for the days asked. The shared picker is moved into
// this test's window and closed: the app has one window for its run, the tests one each.
class StatisticsScreenFixture : public HeadlessTest {
protected:
    static constexpr const char* kWork = "1042";

    void SetUp() override {
        HeadlessTest::SetUp();
        if (const char* zone = std::getenv("TZ"))
            savedZone_ = zone;
        ::setenv("TZ", "Asia/Shanghai", 1);
        ::tzset();
        settings().changePlatform([](auto& s) { s.deviceModel = "iPhone"; });
        ASSERT_NE(service_.start(0), 0);
        config::settings().statsBaseUrl = service_.baseUrl();
        config::settings().worksBaseUrl = service_.baseUrl();
        HHWebState::webState().setType(0);
        platform::RunLoop::main().useManualClock(static_cast<double>(std::time(nullptr)));

        root_ = std::make_shared<platform::UIViewController>();
        stack_ = platform::UINavigationController::initWithRootViewController(root_);
        window().setRootViewController(stack_);

        picker_ = XHCustomSelectViewController::customShareView();
        if (picker_->view()->superview().get() != &window())
            window().addSubview(picker_->view());
        picker_->setReturnClickBtn({});
        picker_->cancle();
        advance(1);
    }

    void TearDown() override {
        root_.reset();
        stack_.reset();
        picker_.reset();
        service_.stop();
        HHWebState::webState().setType(0);
        HeadlessTest::TearDown();
        if (savedZone_)
            ::setenv("TZ", savedZone_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    // Runs the main loop until nothing is left to run, for things that must not happen.
    static void settle() { EXPECT_TRUE(testsupport::runUntilIdle()); }

    std::vector<devservice::RecordedRequest> statisticsRequests() const {
        std::vector<devservice::RecordedRequest> found;
        for (auto& request : service_.requests())
            if (request.path.rfind("/analysis/", 0) == 0)
                found.push_back(std::move(request));
        return found;
    }
    void waitForRequests(std::size_t count) {
        waitFor([&] { return statisticsRequests().size() >= count; });
    }

    // publishTime of a request for `days` days ago.
    static std::string publishTime(int days) {
        return platform::NSDateFormatter("yyyy-MM-dd")
                   .stringFromDate(platform::dateByAddingDays(platform::NSDate::now(), -days)) +
               " 00";
    }

    // The spinner and the chart of a page cell, whatever its kind.
    static std::shared_ptr<platform::UIActivityIndicatorView>
    spinnerOf(const std::shared_ptr<platform::UICollectionViewCell>& cell) {
        if (auto c = std::dynamic_pointer_cast<XHReadingQuantityChartViewCell>(cell))
            return c->activityIndicator();
        if (auto c = std::dynamic_pointer_cast<XHShareChartViewCell>(cell))
            return c->activityIndicator();
        if (auto c = std::dynamic_pointer_cast<XHHeatPropagetionViewCell>(cell))
            return c->activityIndicator();
        if (auto c = std::dynamic_pointer_cast<XHSpreadLevelPropagetionViewCell>(cell))
            return c->activityIndicator();
        return nullptr;
    }
    static std::shared_ptr<platform::UIView>
    chartOf(const std::shared_ptr<platform::UICollectionViewCell>& cell) {
        if (auto c = std::dynamic_pointer_cast<XHReadingQuantityChartViewCell>(cell))
            return c->readingQuantityView();
        if (auto c = std::dynamic_pointer_cast<XHShareChartViewCell>(cell))
            return c->shareView();
        if (auto c = std::dynamic_pointer_cast<XHHeatPropagetionViewCell>(cell))
            return c->heartView();
        if (auto c = std::dynamic_pointer_cast<XHSpreadLevelPropagetionViewCell>(cell))
            return c->levelView();
        return nullptr;
    }

    // The shown cell of page `page`, once its answer has been drawn.
    std::shared_ptr<platform::UICollectionViewCell> loadedPage(platform::UICollectionView& pages,
                                                               long page) {
        runPending();
        std::shared_ptr<platform::UICollectionViewCell> cell;
        waitFor([&] {
            cell = pages.cellForItemAtIndexPath(platform::NSIndexPath{0, page});
            const auto spinner = spinnerOf(cell);
            return spinner && !spinner->isAnimating();
        });
        return cell;
    }

    static bool near(double a, double b) { return std::abs(a - b) < 0.01; }

    devservice::DevService service_;
    std::shared_ptr<platform::UIViewController> root_;
    std::shared_ptr<platform::UINavigationController> stack_;
    std::shared_ptr<XHCustomSelectViewController> picker_;

private:
    std::optional<std::string> savedZone_;
};
