/*
 * Tests the Cell work card on the window that WorksScreenFixture provides. It checks the card's
 * subview order and frames, how refreshUI fills the labels and keeps the share text and preview
 * address, what the share and preview buttons do, and how cover loads behave when a card is filled
 * again. Each test starts from a new Cell at a fixed frame in the window, after the shared image
 * loader's memory cache is emptied. Works come from the sample service's JSON, looked up by id.
 * Picture checks wait until the shared session has no running transfers.
 */
#include "WorksScreenFixture.h"

#include "app/Cell.h"
#include "devservice/Images.h"
#include "devservice/SampleWorks.h"
#include "platform/components/RemoteImageLoader.h"
#include "platform/ui/controls/UILabel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

class CellTest : public WorksScreenFixture {
protected:
    void SetUp() override {
        // The fixture runs first, so the window and service_ exist before the cache is cleared and
        // the card is built.
        WorksScreenFixture::SetUp();
        // Covers of earlier tests must not be in memory, so that loads really run.
        RemoteImageLoader::sharedLoader()->imageCache().clearMemory();
        // 294 by 430.5 is the card size behind the frames checked below. Those frames are inside
        // the card, so the 40.5, 35 origin does not change them.
        card_ = std::make_shared<Cell>(CGRectMake(40.5, 35, 294, 430.5));
        window().addSubview(card_);
    }

    // Fills the model from the sample element whose "id" equals id. When nothing matches, the
    // model stays default-built. When several match, each match overwrites the last, so the final
    // one wins.
    CellModel work(const std::string& id) const {
        CellModel model;
        for (const auto& element : devservice::sampleWorksJson(service_.baseUrl())) {
            if (element.at("id") == id) {
                model.setValuesForKeysWithDictionary(element);
            }
        }
        return model;
    }

    // The same address the sample service serves the cover from, so a fetch here and the card's
    // own load ask for one resource.
    std::string coverAddress(const std::string& id) const {
        return service_.baseUrl() + devservice::coverPath(id);
    }

    // The picture of an address, fetched on its own.
    std::shared_ptr<UIImage> imageAt(const std::string& address) {
        std::shared_ptr<UIImage> image;
        bool done = false;
        // The callback writes image and done by reference, so this frame has to stay alive until
        // done is set; that is why the wait follows at once.
        RemoteImageLoader::sharedLoader()->loadImageWithURL(address, [&](auto loaded) {
            image = loaded;
            done = true;
        });
        waitFor([&] { return done; });
        return image;
    }

    // Waits for zero running transfers, then runs pending work. This lets handlers queued by
    // finished loads set their pictures before a check reads them.
    void waitForTransfers() {
        waitFor([] { return NSURLSession::sharedSession().runningTransfers() == 0; });
        runPending();
    }

    // The card under test, rebuilt by every SetUp and held shared so the window can own it as a
    // subview too.
    std::shared_ptr<Cell> card_;
};

TEST_F(CellTest, ViewsStandAtTheirFramesOnA375By667Screen) {
    // The footer label has no accessor, so it is reached as the seventh subview and identified by
    // its text further down.
    const auto views = card_->contentView()->subviews();
    ASSERT_EQ(views.size(), 7u);
    // Made in this order, so each lies above the ones before; the footer on top.
    EXPECT_EQ(views[0], card_->pictureImageView());
    EXPECT_EQ(views[1], card_->titleLabel());
    EXPECT_EQ(views[2], card_->timeLabel());
    EXPECT_EQ(views[3], card_->total());
    EXPECT_EQ(views[4], card_->previewButton());
    EXPECT_EQ(views[5], card_->shareButton());

    // Worked spacing: the title at y 301.5 sits 7.5 under the 294-high picture. The time is at
    // 301.5 + 20 + 10 = 331.5 and the count at 331.5 + 15 + 10 = 356.5. The footer's 395.5 + 35 =
    // 430.5 ends at the card's height. Share and preview are 40 points apart.
    struct Case {
        const char* name;
        std::shared_ptr<UIView> view;
        CGRect frame;
    } cases[] = {
        {"picture", card_->pictureImageView(), CGRectMake(0, 0, 294, 294)},
        {"title", card_->titleLabel(), CGRectMake(10, 301.5, 147, 20)},
        {"time", card_->timeLabel(), CGRectMake(10, 331.5, 147, 15)},
        {"visit count", card_->total(), CGRectMake(10, 356.5, 147, 15)},
        {"preview", card_->previewButton(), CGRectMake(254, 329, 22.5, 22.5)},
        {"share", card_->shareButton(), CGRectMake(214, 329, 22.5, 22.5)},
        {"footer", views[6], CGRectMake(0, 395.5, 294, 35)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.view->frame(), c.frame);
    }
    // ASSERT stops the test before a failed cast could be dereferenced.
    const auto footer = std::dynamic_pointer_cast<UILabel>(views[6]);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(), "作品数据");
    EXPECT_EQ(card_->titleLabel()->text(), "麻辣教师");
    EXPECT_EQ(card_->previewButton()->tag(), Cell::kPreviewTag);
    EXPECT_EQ(card_->shareButton()->tag(), Cell::kShareTag);

    // The shadow path must match the card's bounds exactly, and the layer is rasterized at scale
    // 2.
    ASSERT_TRUE(card_->layer()->shadowPath());
    EXPECT_EQ(card_->layer()->shadowPath()->boundingBox(), card_->bounds());
    EXPECT_TRUE(card_->layer()->shouldRasterize());
    EXPECT_EQ(card_->layer()->rasterizationScale(), 2);
}

TEST_F(CellTest, FillingShowsTheWorkAndKeepsWhatAShareCarries) {
    // A missing key and a null description both fall back to defaultShareText(). An empty string
    // is kept as it is, so only absence or null picks the default.
    struct Case {
        const char* name;
        nlohmann::json desc; // discarded: no key at all
        std::string shared;
    } cases[] = {
        {"no description", nlohmann::json::value_t::discarded, Cell::defaultShareText()},
        {"a null description", nullptr, Cell::defaultShareText()},
        {"an empty description", "", ""},
        {"a description", "新品速览", "新品速览"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built again for each case, so a description set by one case never reaches the next.
        // createtime is expected on the time label unformatted.
        nlohmann::json element = {{"id", "7"},
                                  {"name", "作品"},
                                  {"createtime", "2016-01-05T18:30:00.000Z"},
                                  {"viewcount", 42},
                                  {"previewurl", "http://example.invalid/p/7"}};
        // The discarded marker leaves the key out entirely. That is how the "no description" case
        // differs from the null one, which sends "desc": null.
        if (!c.desc.is_discarded())
            element["desc"] = c.desc;
        CellModel model;
        model.setValuesForKeysWithDictionary(element);
        card_->refreshUI(model);
        EXPECT_EQ(card_->desc(), std::optional<std::string>(c.shared));
        EXPECT_EQ(card_->titleLabel()->text(), "作品");
        EXPECT_EQ(card_->timeLabel()->text(), "2016-01-05T18:30:00.000Z");
        // The count label is the fixed prefix followed by viewcount, here 42.
        EXPECT_EQ(card_->total()->text(), "总浏览量:42");
        EXPECT_EQ(card_->previewurl(), std::optional<std::string>("http://example.invalid/p/7"));
    }
    // Pins the default text itself; the cases above compare against defaultShareText(), which
    // would stay equal to itself if it changed.
    EXPECT_EQ(Cell::defaultShareText(),
              "您的小伙伴在\"Tovira\"创作了一个新作品，快点开欣赏一下吧!");
}

TEST_F(CellTest, TheVisitCountReadsAsTheStatisticsScreenShowsIt) {
    // Worked outcomes: no key and null both print "(null)" after the prefix. An empty string
    // leaves nothing after the colon. The number 0 and the text "9021" both print as they are.
    struct Case {
        const char* name;
        nlohmann::json viewcount; // discarded: no key at all
        const char* shown;
    } cases[] = {
        {"no count", nlohmann::json::value_t::discarded, "总浏览量:(null)"},
        {"a null count", nullptr, "总浏览量:(null)"},
        {"an empty count", "", "总浏览量:"},
        {"no visits", 0, "总浏览量:0"},
        {"a count as text", "9021", "总浏览量:9021"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only id and name are present, so viewcount is the one field that varies between cases.
        nlohmann::json element = {{"id", "7"}, {"name", "作品"}};
        if (!c.viewcount.is_discarded())
            element["viewcount"] = c.viewcount;
        CellModel model;
        model.setValuesForKeysWithDictionary(element);
        card_->refreshUI(model);
        EXPECT_EQ(card_->total()->text(), c.shown);
    }
}

TEST_F(CellTest, WithoutASocialClientTheShareButtonOnlyExplains) {
    // An empty client list must make the share tap explain instead of opening a panel.
    settings().changePlatform([](auto& s) { s.installedSocialApps = {}; });
    int calls = 0;
    card_->setButtonClickBlock([&](Cell&) { ++calls; });
    card_->refreshUI(work("1042"));

    tap(*card_->shareButton());
    // No share panel exists. The only result is a one-button alert, with the flag left at 0 and
    // the callback never called.
    EXPECT_EQ(XHCustomShareViewController::shared(), nullptr);
    const auto alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), std::optional<std::string>("温馨提示"));
    EXPECT_EQ(alert->message(),
              std::optional<std::string>("您的手机安装QQ、微信、新浪微博客户端后，可以继续分享。"));
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(card_->flag(), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(CellTest, TheSharePanelGetsNameTextLinkAndTheCoverOnceItHasArrived) {
    // A non-empty client list is enough for the share tap to open the panel.
    settings().changePlatform([](auto& s) { s.installedSocialApps = {2}; });
    const CellModel model = work("1042");
    card_->refreshUI(model);

    tap(*card_->shareButton());
    auto panel = XHCustomShareViewController::shared();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->arr().title, model.name());
    EXPECT_EQ(panel->arr().text, std::optional<std::string>(Cell::defaultShareText()));
    EXPECT_EQ(panel->arr().url, model.previewurl());
    // The first tap comes before the cover loads, so the panel gets a null image rather than
    // waiting for it.
    EXPECT_EQ(panel->arr().image, nullptr) << "the cover has not arrived yet";
    // Cancelling, then advancing one second, lets the panel finish closing, so shared() is null
    // before the second tap opens a new one.
    panel->cancle();
    advance(1);
    ASSERT_EQ(XHCustomShareViewController::shared(), nullptr);

    waitFor([&] { return card_->pictureImageView()->image() != nullptr; });
    tap(*card_->shareButton());
    panel = XHCustomShareViewController::shared();
    ASSERT_NE(panel, nullptr);
    // Once the cover is shown, the panel carries that same image object.
    EXPECT_EQ(panel->arr().image, card_->pictureImageView()->image());
    EXPECT_EQ(card_->flag(), 0) << "sharing leaves the flag";
}

TEST_F(CellTest, ThePreviewButtonSetsTheFlagAndCallsTheCallbackOnceWithTheCard) {
    // Calling the action directly with no callback set: only the flag changes.
    card_->buttonClick(card_->previewButton().get());
    EXPECT_EQ(card_->flag(), Cell::kPreviewTag) << "without a callback only the flag changes";

    // Reset, so the flag check inside the callback cannot pass on the value left by the first
    // part.
    card_->setFlag(0);
    std::vector<Cell*> calls;
    card_->setButtonClickBlock([&](Cell& pressed) {
        EXPECT_EQ(pressed.flag(), Cell::kPreviewTag) << "the flag is set before the call";
        calls.push_back(&pressed);
    });
    tap(*card_->previewButton());
    // The callback runs exactly once and receives the card itself.
    EXPECT_EQ(calls, std::vector<Cell*>{card_.get()});
}

TEST_F(CellTest, AReusedCardNeverShowsThePreviousWorksCover) {
    // The first cover has to arrive, so there is a known old picture to compare against.
    card_->refreshUI(work("0"));
    waitFor([&] { return card_->pictureImageView()->image() != nullptr; });
    const auto firstCover = card_->pictureImageView()->image();

    // Refilled while the next cover is still on its way.
    RemoteImageLoader::sharedLoader()->imageCache().clearMemory();
    // Filled with work 0 and then 2077 back to back. The picture must be null at once, and work
    // 0's late load must not replace 2077's cover.
    card_->refreshUI(work("0"));
    card_->refreshUI(work("2077"));
    EXPECT_EQ(card_->pictureImageView()->image(), nullptr);
    // Fetched separately through the same loader, as the reference picture.
    const auto expected = imageAt(coverAddress("2077"));
    ASSERT_NE(expected, nullptr);
    waitForTransfers();
    const auto shown = card_->pictureImageView()->image();
    ASSERT_NE(shown, nullptr);
    // Pixels are compared rather than pointers, so the check does not depend on whether the loader
    // hands out one shared image object.
    EXPECT_EQ(shown->pixels(), expected->pixels());
    EXPECT_NE(shown->pixels(), firstCover->pixels());
}

TEST_F(CellTest, ACoverThatIsNoWebAddressLoadsNothing) {
    // A real picture on disk: only its address is wrong.
    const auto file = temporaryFolder() / "cover.png";
    // Writes the sample cover's bytes, so the file address points at a real picture; only its
    // scheme is not a web one.
    std::ofstream(file, std::ios::binary)
        << devservice::sampleImages().at(devservice::coverPath("0"));
    // Makes sure the sample service has a cover for work 0 before the loop relies on it.
    const auto cover = imageAt(coverAddress("0"));
    ASSERT_NE(cover, nullptr);
    for (const char* address : {"file://", "", "not an address"}) {
        SCOPED_TRACE(address);
        // Shows work 0's cover first, so a null picture afterwards proves the card cleared it.
        card_->refreshUI(work("0"));
        waitFor([&] { return card_->pictureImageView()->image() != nullptr; });
        // Counted after the old cover has loaded, so only requests caused by the refill would add
        // to it.
        const auto before = service_.requests().size();

        CellModel model = work("1042");
        model.setImgPath(address == std::string("file://") ? "file://" + file.string() : address);
        card_->refreshUI(model);
        waitForTransfers();
        EXPECT_EQ(card_->pictureImageView()->image(), nullptr);
        EXPECT_EQ(service_.requests().size(), before);
    }
}

} // namespace
