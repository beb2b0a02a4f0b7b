#pragma once

#include "platform/ui/UIViewController.h"
#include "platform/ui/collections/UICollectionView.h"

#include <memory>

namespace platform {

// A screen whose view is a collection view (over the main screen's bounds, with the
// layout it was made with) and which is that view's data source and delegate.
class UICollectionViewController : public UIViewController,
                                   public UICollectionViewDataSource,
                                   public UICollectionViewDelegateFlowLayout {
public:
    explicit UICollectionViewController(std::shared_ptr<UICollectionViewFlowLayout> layout);

    // Loads the view; null when a subclass loaded another kind of view.
    std::shared_ptr<UICollectionView> collectionView();
    const std::shared_ptr<UICollectionViewFlowLayout>& collectionViewLayout() const {
        return layout_;
    }

    void loadView() override;

private:
    std::shared_ptr<UICollectionViewFlowLayout> layout_;
};

} // namespace platform
