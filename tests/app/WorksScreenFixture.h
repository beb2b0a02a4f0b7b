#pragma once

#include "app/ExcellentCaseCollectionViewController.h"
#include "app/MySceneController.h"
#include "app/XHCustomShareViewController.h"
#include "config/Settings.h"
#include "devservice/DevService.h"
#include "devservice/Sample.h"
#include "platform/components/SocialClient.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/controls/UIAlertView.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "service/HHWebState.h"
#include "service/XHVemaroApi.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/RunUntilIdle.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using testsupport::waitFor;

// The headless app against the stand-in service: the settings pointed at it (the banner
// host too), the network flag up, the social client fresh, and helpers that sign in and
// show the works screen on a navigation stack as the sign-in screen does.
class WorksScreenFixture : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The service takes only time stamps of the present (13 digits of milliseconds).
        platform::RunLoop::main().useManualClock(static_cast<double>(std::time(nullptr)));
        ASSERT_NE(service_.start(0), 0);
        auto& settings = config::settings();
        settings.worksBaseUrl = service_.baseUrl();
        settings.statsBaseUrl = service_.baseUrl();
        settings.imageHost = service_.baseUrl();
        settings.homePageUrl = "http://www.tovira.example:8080/home";
        this->settings().changePlatform([](auto& p) { p.installedSocialApps = {1, 2, 3}; });
        HHWebState::webState().setType(0);
        platform::SocialClient::shared().reset();
        platform::SocialShareData::defaultData().clear();
    }

    void TearDown() override {
        if (XHCustomShareViewController::shared()) {
            XHCustomShareViewController::shared()->cancle();
            advance(1);
        }
        navigation_.reset();
        window().setRootViewController(nullptr);
        testsupport::runUntilIdle();
        service_.stop();
        HHWebState::webState().setType(0);
        HeadlessTest::TearDown();
    }

    void signIn(std::string_view account = config::settings().demoAccount) {
        XHLoginModel model;
        model.setUserName(std::string(account));
        model.setPwd(config::settings().demoPassword);
        bool done = false;
        XHVemaroApi::apiLoginWithLoginModel(model, 0, [&](auto, auto) { done = true; });
        waitFor([&] { return done; });
        service_.clearRequests();
    }

    // A navigation stack (its root a plain screen with the bar hidden, as the sign-in
    // screen leaves it) in the test's window, with a new works screen pushed on it.
    std::shared_ptr<MySceneController> showWorksScreen() {
        auto root = std::make_shared<platform::UIViewController>();
        navigation_ = platform::UINavigationController::initWithRootViewController(root);
        window().setRootViewController(navigation_);
        navigation_->setNavigationBarHidden(true, false);
        runPending();
        scene_ = std::make_shared<MySceneController>();
        navigation_->pushViewController(scene_, false);
        runPending();
        return scene_;
    }

    std::shared_ptr<ExcellentCaseCollectionViewController> grid() const {
        return scene_ ? scene_->collectionViewController() : nullptr;
    }

    // Until the grid holds a list and shows its cards.
    void waitForList() {
        const auto works = grid();
        ASSERT_NE(works, nullptr);
        waitFor([&] { return works->dataArray().has_value(); });
        runPending();
    }

    // The cards on screen, left to right.
    std::vector<std::shared_ptr<platform::UICollectionViewCell>> cards() const {
        auto shown = grid()->collectionView()->visibleCells();
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
            return a->frame().origin.x < b->frame().origin.x;
        });
        return shown;
    }

    std::size_t worksListRequests() const {
        const auto requests = service_.requests();
        return static_cast<std::size_t>(
            std::count_if(requests.begin(), requests.end(),
                          [](const auto& r) { return r.path == "/api/app/applist"; }));
    }

    // The alert shown over the test's window, if any.
    std::shared_ptr<platform::UIAlertView> shownAlert() {
        for (const auto& view : window().subviews())
            if (auto alert = std::dynamic_pointer_cast<platform::UIAlertView>(view))
                return alert;
        return nullptr;
    }

    std::shared_ptr<platform::UIViewController> topScreen() const {
        return navigation_ ? navigation_->topViewController() : nullptr;
    }

    devservice::DevService service_;
    std::shared_ptr<platform::UINavigationController> navigation_;
    std::shared_ptr<MySceneController> scene_;
};
