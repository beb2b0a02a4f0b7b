/*
 * Builds a collection view over the main screen's bounds with the controller's layout. When a
 * shared_ptr owns the controller, it becomes the view's data source and delegate before the view
 * is installed. Otherwise it logs a line and leaves both unset.
 */
#include "platform/ui/collections/UICollectionViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UIScreen.h"

namespace platform {

UICollectionViewController::UICollectionViewController(
    std::shared_ptr<UICollectionViewFlowLayout> layout)
    : layout_(layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>()) {}

std::shared_ptr<UICollectionView> UICollectionViewController::collectionView() {
    // A view of another class gives null.
    return std::dynamic_pointer_cast<UICollectionView>(view());
}

void UICollectionViewController::loadView() {
    auto collectionView =
        std::make_shared<UICollectionView>(UIScreen::mainScreen().bounds(), layout_);
    // The lock fails when no shared_ptr owns the controller.
    const auto self =
        std::dynamic_pointer_cast<UICollectionViewController>(weak_from_this().lock());
    if (self) {
        // setDataSource only flags a reload, so counts are asked at the view's first layout.
        collectionView->setDataSource(self);
        collectionView->setDelegate(self);
    } else {
        // Only while a constructor runs: nothing can hold this screen weakly yet.
        NSLog("UICollectionViewController: view loaded before the screen was shared");
    }
    setView(collectionView);
}

} // namespace platform
