#pragma once

#include <memory>
#include <utility>

namespace platform {

class UIView;

// An item of a navigation bar: here always a view of the app's own, shown at its size.
class UIBarButtonItem {
public:
    explicit UIBarButtonItem(std::shared_ptr<UIView> customView)
        : customView_(std::move(customView)) {}

    const std::shared_ptr<UIView>& customView() const { return customView_; }

private:
    std::shared_ptr<UIView> customView_;
};

} // namespace platform
