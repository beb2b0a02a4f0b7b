/*
 * Tests the web preview screen, which is given an optional title and an optional address before it
 * is pushed. One test checks that a served preview page fills the view, loads once and cannot be
 * scrolled. Another checks that file, empty, absent and script addresses load nothing. The last
 * opens a preview from a works card and returns with the back item.
 */
#include "WorksScreenFixture.h"

#include "app/Cell.h"
#include "app/PreviewController.h"
#include "devservice/SampleWorks.h"
#include "platform/ui/UIBarButtonItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

class PreviewControllerTest : public WorksScreenFixture {
protected:
    // Replaces navigation_ with a new stack whose root is a blank screen, so the preview is second
    // and has a screen to go back to; advance(1) lets the push animation finish.
    std::shared_ptr<PreviewController> showPreview(std::optional<std::string> title,
                                                   std::optional<std::string> address) {
        navigation_ = UINavigationController::initWithRootViewController(
            std::make_shared<UIViewController>());
        window().setRootViewController(navigation_);
        auto preview = std::make_shared<PreviewController>();
        preview->setTitle1(std::move(title));
        preview->setWebViewUrl(std::move(address));
        navigation_->pushViewController(preview, true);
        advance(1);
        return preview;
    }

    void waitForTransfers() {
        waitFor([] { return NSURLSession::sharedSession().runningTransfers() == 0; });
        // A short extra advance after the transfers stop lets their completion work run on the
        // main loop.
        advance(0.1);
    }

    std::size_t previewRequests() const {
        std::size_t count = 0;
        for (const auto& request : service_.requests())
            count += request.path.rfind("/preview/", 0) == 0 ? 1 : 0;
        return count;
    }
};

// The title must appear both in the navigation item and as visible text. Scrolling is off, so a
// 300-point drag leaves the offset at zero even though the page has content height.
TEST_F(PreviewControllerTest, ShowsThePageOverTheWholeViewWithoutScrolling) {
    const auto preview =
        showPreview("年终答谢晚宴", service_.baseUrl() + devservice::previewPath("2077"));
    EXPECT_EQ(preview->navigationItem()->title(), "年终答谢晚宴");
    EXPECT_NE(findViewByText("年终答谢晚宴"), nullptr);
    const auto web = preview->webView();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->frame(), preview->view()->bounds());
    EXPECT_EQ(web->delegate(), preview);
    EXPECT_FALSE(web->scrollView()->isScrollEnabled());

    waitFor([&] { return !web->isLoading(); });
    EXPECT_EQ(previewRequests(), 1u);
    EXPECT_GT(web->scrollView()->contentSize().height, 0);
    drag(*web, 0, -300);
    EXPECT_EQ(web->scrollView()->contentOffset(), CGPointMake(0, 0));
}

TEST_F(PreviewControllerTest, AnAddressThatIsNoWebPageLoadsNothing) {
    const auto page = temporaryFolder() / "page.html";
    std::ofstream(page) << "<html><body><h1>local</h1></body></html>";
    // A local file that exists, no address, an empty one and a script address.
    const std::optional<std::string> addresses[] = {"file://" + page.string(), std::nullopt, "",
                                                    "javascript:alert(1)"};
    for (const auto& address : addresses) {
        SCOPED_TRACE(address.value_or("(absent)"));
        const auto preview = showPreview(std::nullopt, address);
        waitForTransfers();
        EXPECT_EQ(preview->navigationItem()->title(), "");
        const auto web = preview->webView();
        ASSERT_NE(web, nullptr);
        EXPECT_FALSE(web->isLoading());
        EXPECT_EQ(web->scrollView()->contentSize(), CGSizeMake(0, 0)) << "the view stays blank";
    }
    // Counted after all four cases, so none of them reached the service.
    EXPECT_EQ(service_.requests().size(), 0u);
}

// Opens a preview from the first card, goes back with the custom back item, and checks that the
// works screen is on top, has not fetched the list again and still holds every sample work. After
// transfers drain, the weak pointer must expire, so nothing still holds the popped preview.
TEST_F(PreviewControllerTest, TheBackItemReturnsToTheWorksScreenWithItsList) {
    signIn();
    showWorksScreen();
    waitForList();
    const auto card = std::dynamic_pointer_cast<Cell>(cards().at(0));
    ASSERT_NE(card, nullptr);
    tap(*card->previewButton());
    advance(1);
    std::weak_ptr<PreviewController> weak =
        std::dynamic_pointer_cast<PreviewController>(topScreen());
    ASSERT_FALSE(weak.expired());

    const auto back = weak.lock()->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    tap(*back->customView());
    advance(1);
    EXPECT_EQ(topScreen(), scene_);
    EXPECT_EQ(worksListRequests(), 1u);
    ASSERT_TRUE(grid()->dataArray());
    EXPECT_EQ(grid()->dataArray()->size(), devservice::sample::workIds.size());
    waitForTransfers();
    EXPECT_TRUE(weak.expired()) << "a popped preview keeps nothing";
}

} // namespace
