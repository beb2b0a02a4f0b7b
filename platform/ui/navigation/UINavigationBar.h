#pragma once

#include "platform/ui/UINavigationItem.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UILabel.h"

#include <functional>
#include <memory>

namespace platform {

// The bar of a navigation stack, 44 points high under the 20-point status bar, whose
// background it also paints. It shows the top screen's navigation item: the title in the
// middle, the left item's view 16 points from the left edge (centred vertically), or, on
// a screen above the root that does not hide it, a back button titled after the screen
// below ("返回" when that has no title).
class UINavigationBar : public UIView {
public:
    static constexpr double height = 44;

    UINavigationBar();

    // The item on top and the one below it (null at the root).
    void setItems(std::shared_ptr<UINavigationItem> top, std::shared_ptr<UINavigationItem> back);
    std::shared_ptr<UINavigationItem> topItem() const { return top_; }
    // What the back button does.
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

    // Also repaints the status bar's part.
    void setBackgroundColor(const UIColor& color);

    void layoutSubviews() override;
    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    void rebuild();

    std::shared_ptr<UINavigationItem> top_;
    std::shared_ptr<UINavigationItem> back_;
    std::function<void()> backAction_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> backButton_;
    std::shared_ptr<UIView> leftView_;
};

} // namespace platform
