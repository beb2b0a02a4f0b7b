/*
 * Drives the works grid from one optional list. dataArray() is the single entry point; it starts a
 * load when no list is held and none runs. startLoad shows the overlay while HHWebState's type is
 * 0, and the service's answer goes through loadFinished. loadFinished replaces the list, or puts
 * one reload item in its place on failure, clears the loading flag and reloads the grid. reload
 * drops the list and asks again, so a reload during a running load only empties the list until
 * that load answers. Card callbacks hold the controller weakly, so a card that outlives the screen
 * does nothing.
 */
#include "app/ExcellentCaseCollectionViewController.h"

#include "app/Cell.h"
#include "app/PreviewController.h"
#include "app/XHDefaultCell.h"
#include "app/XHReloadCollectionViewCell.h"
#include "platform/foundation/BackgroundQueue.h"
#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/collections/UINib.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "service/HHWebState.h"
#include "service/XHVemaroApi.h"
#include "statistics/XHInformationShowViewController.h"

using namespace platform;

namespace {
// Reuse identifiers: each is registered in viewDidLoad and picked in cellForItemAtIndexPath.
const char* const kWorkCard = "MY_CELL";
const char* const kNoWorksCard = "DEFAULT_CELL";
const char* const kReloadCard = "RELOAD_CELL";
} // namespace

ExcellentCaseCollectionViewController::ExcellentCaseCollectionViewController(
    std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UICollectionViewController(std::move(layout)) {}

std::shared_ptr<ExcellentCaseCollectionViewController>
ExcellentCaseCollectionViewController::self() {
    // The static cast holds because the shared object is this very controller.
    return std::static_pointer_cast<ExcellentCaseCollectionViewController>(shared_from_this());
}

void ExcellentCaseCollectionViewController::viewDidLoad() {
    UICollectionViewController::viewDidLoad();
    const auto grid = collectionView();
    // Without a grid nothing is registered.
    if (!grid)
        return;
    grid->setShowsHorizontalScrollIndicator(false);
    grid->registerClass([](const CGRect& frame) { return std::make_shared<Cell>(frame); },
                        kWorkCard);
    grid->registerClass([](const CGRect& frame) { return std::make_shared<XHDefaultCell>(frame); },
                        kNoWorksCard);
    // The layout file names its root class; it must be known before the file is read.
    NSClassRegistry<UIView, const CGRect&>::registerClass<XHReloadCollectionViewCell>(
        "XHReloadCollectionViewCell");
    grid->registerNib(UINib::nibWithNibName("XHReloadCollectionViewCell"), kReloadCard);
}

void ExcellentCaseCollectionViewController::viewWillAppear(bool animated) {
    UICollectionViewController::viewWillAppear(animated);
    // A held list, even an empty one or the reload item, is kept across appearances.
    if (!dataArray_)
        reload();
}

void ExcellentCaseCollectionViewController::reload() {
    // Dropping first makes dataArray see no list, so it starts a load unless one is already
    // running.
    dropList();
    dataArray();
}

void ExcellentCaseCollectionViewController::dropList() {
    if (!dataArray_)
        return;
    // Freeing a long list work by work is nothing the screen needs to wait for.
    BackgroundQueue::shared().async([old = std::move(*dataArray_)] {});
    dataArray_.reset();
}

const ExcellentCaseCollectionViewController::Items&
ExcellentCaseCollectionViewController::dataArray() {
    // loading_ keeps a second load from starting while the first is unanswered.
    if (!dataArray_ && !loading_)
        startLoad();
    return dataArray_;
}

void ExcellentCaseCollectionViewController::startLoad() {
    // The overlay is made once and reused by later loads.
    if (!MB_) {
        MB_ = std::make_shared<ProgressOverlay>(view().get());
        view()->addSubview(MB_);
        MB_->setLabelText("正在加载作品");
        MB_->setDimBackground(false);
    }
    // AppDelegate sets type 0 for Wi-Fi or cellular and 1 with no network, so offline loads show
    // no overlay.
    if (HHWebState::webState().type() == 0)
        MB_->show(true);
    // Set before the call because the completion may run inside it; setting it afterwards would
    // overwrite loadFinished's false and block every later load.
    loading_ = true;
    // Without network the completion runs before this call returns, unless an earlier
    // answer is still being read.
    XHVemaroApi::apiGetAppListDataCompletionHandle(
        [weak = std::weak_ptr<ExcellentCaseCollectionViewController>(self())](auto items,
                                                                              auto error) {
            // When the controller is gone, the answer is dropped.
            if (const auto grid = weak.lock())
                grid->loadFinished(std::move(items), error.has_value());
        });
}

void ExcellentCaseCollectionViewController::loadFinished(Items items, bool failed) {
    if (MB_)
        MB_->hide(true);
    // Frees any list set while this load ran, off the main thread.
    dropList();
    if (failed) {
        // A failure becomes a one-item list whose id is kReloadId, so the grid shows a single
        // reload card.
        auto reloadItem = std::make_shared<CellModel>();
        reloadItem->setId(std::string(kReloadId));
        dataArray_ = std::vector<std::shared_ptr<CellModel>>{reloadItem};
    } else {
        dataArray_ = std::move(items);
    }
    loading_ = false;
    if (const auto grid = collectionView())
        grid->reloadData();
}

std::shared_ptr<CellModel> ExcellentCaseCollectionViewController::itemAt(long row) const {
    // An absent list, a negative row or a row past the end all give null.
    if (!dataArray_ || row < 0 || static_cast<std::size_t>(row) >= dataArray_->size())
        return nullptr;
    return (*dataArray_)[static_cast<std::size_t>(row)];
}

long ExcellentCaseCollectionViewController::numberOfItemsInSection(UICollectionView&, long) {
    const Items& items = dataArray();
    // An absent list counts as 0 rows; asking through dataArray starts the first load on the
    // grid's first count.
    return items ? static_cast<long>(items->size()) : 0;
}

std::shared_ptr<UICollectionViewCell>
ExcellentCaseCollectionViewController::cellForItemAtIndexPath(UICollectionView& collectionView,
                                                              const NSIndexPath& indexPath) {
    // Called only to start a load when none is held.
    dataArray();
    // A row without an item (asked for while a reload runs) gets the no-works card.
    const auto item = itemAt(indexPath.row());
    // Items without an id also get the no-works card.
    if (!item || !item->id())
        return collectionView.dequeueReusableCellWithReuseIdentifier(kNoWorksCard, indexPath);

    const std::weak_ptr<ExcellentCaseCollectionViewController> weak = self();
    // The reload card's tap runs reload on the controller, if it still exists.
    if (*item->id() == kReloadId) {
        auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kReloadCard, indexPath);
        if (auto card = std::dynamic_pointer_cast<XHReloadCollectionViewCell>(cell))
            card->setBlock([weak] {
                if (const auto grid = weak.lock())
                    grid->reload();
            });
        return cell;
    }

    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kWorkCard, indexPath);
    if (auto card = std::dynamic_pointer_cast<Cell>(cell)) {
        card->refreshUI(*item);
        // The callback looks up the row when the button is pressed, rather than capturing the
        // item, so a card reused for another row opens that row's work.
        card->setButtonClickBlock([weak](Cell& pressed) {
            const auto grid = weak.lock();
            if (!grid)
                return;
            const auto view = grid->collectionView();
            const auto path = view ? view->indexPathForCell(&pressed) : std::nullopt;
            if (pressed.flag() == 1)
                return;
            // While a reload runs there is no item: the preview opens without title or page.
            grid->openPreview(path ? grid->itemAt(path->item) : nullptr);
        });
    }
    return cell;
}

void ExcellentCaseCollectionViewController::openPreview(const std::shared_ptr<CellModel>& item) {
    auto preview = std::make_shared<PreviewController>();
    // A null item still pushes a preview, with nothing set.
    if (item) {
        preview->setTitle1(item->name());
        preview->setWebViewUrl(item->previewurl());
    }
    // Without a navigation controller the preview is made but not shown.
    if (const auto navigation = navigationController())
        navigation->pushViewController(preview, true);
}

void ExcellentCaseCollectionViewController::didSelectItemAtIndexPath(UICollectionView&,
                                                                     const NSIndexPath& indexPath) {
    const Items& items = dataArray();
    if (!items || items->empty())
        return;
    const auto item = itemAt(indexPath.item);
    // Missing ids, id "0" and the reload item open no statistics.
    if (!item || !item->id() || *item->id() == "0" || *item->id() == kReloadId)
        return;
    auto statistics = std::make_shared<XHInformationShowViewController>();
    // The statistics screen gets the work's id, time, name and count before it is pushed.
    statistics->setNameID(item->id());
    statistics->setCreatetime(item->createtime());
    statistics->setName(item->name());
    statistics->setViewcount(item->viewcount());
    if (const auto navigation = navigationController())
        navigation->pushViewController(statistics, true);
}
