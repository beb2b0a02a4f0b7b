// One scroll step of a collection view over a long row of items: the offset moves by a
// few points and the view brings its visible cells up to date. What a step costs should
// follow what is on screen, not how long the list is.
#include "platform/ui/collections/UICollectionView.h"
#include "platform/ui/collections/UICollectionViewDataSource.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace platform;

namespace {

class Items final : public UICollectionViewDataSource {
public:
    explicit Items(long count) : count_(count) {}
    long numberOfItemsInSection(UICollectionView&, long) override { return count_; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                                 const NSIndexPath& path) override {
        return view.dequeueReusableCellWithReuseIdentifier("ITEM", path);
    }

private:
    long count_;
};

// A row like the works grid: 375 x 300 points, cards 250 points wide, 10 apart.
void BM_WorksGridScrollStep(benchmark::State& state) {
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
    layout->setItemSize(CGSizeMake(250, 280));
    auto view = std::make_shared<UICollectionView>(CGRectMake(0, 0, 375, 300), layout);
    view->registerClass(
        [](const CGRect& frame) { return std::make_shared<UICollectionViewCell>(frame); }, "ITEM");
    auto items = std::make_shared<Items>(state.range(0));
    view->setDataSource(items);
    view->layoutIfNeeded();

    // Steps of 7 points over the first hundred cards, then back to the start.
    const double span = 100 * 260;
    double x = 0;
    for (auto _ : state) {
        x = x + 7 > span ? 0 : x + 7;
        view->setContentOffset(CGPointMake(x, 0));
        benchmark::DoNotOptimize(view->visibleCells().size());
    }
}
BENCHMARK(BM_WorksGridScrollStep)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
