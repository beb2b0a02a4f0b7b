/*
 * Builds the navigation bar's contents from two navigation items and lays them out. setItems
 * subscribes to changes on both items and calls rebuild. rebuild sets the title, swaps the left
 * item's custom view in or out as a subview, decides whether the back button shows and what it
 * says, then asks for layout. layoutSubviews places the left view or the back button and centres
 * the title between equal side margins; drawRect itself paints only the strip above the bar and a
 * hairline at its bottom.
 */
#include "platform/ui/navigation/UINavigationBar.h"

#include "platform/graphics/NSStringDrawing.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kStatusBarHeight = 20;
constexpr double kItemMargin = 16;
constexpr double kBackMargin = 8;
} // namespace

UINavigationBar::UINavigationBar()
    : titleLabel_(std::make_shared<UILabel>()),
      backButton_(UIButton::buttonWithType(UIButtonTypeSystem)) {
    setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(17));
    titleLabel_->setTextAlignment(NSTextAlignmentCenter);
    backButton_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    backButton_->addTarget(
        [this](UIControl&) {
            // A copy: popping may replace the action.
            const auto action = backAction_;
            if (action)
                action();
        },
        UIControlEventTouchUpInside);
    addSubview(titleLabel_);
    addSubview(backButton_);
    rebuild();
}

void UINavigationBar::setBackgroundColor(const UIColor& color) {
    UIView::setBackgroundColor(color);
    setNeedsDisplay();
}

void UINavigationBar::setItems(std::shared_ptr<UINavigationItem> top,
                               std::shared_ptr<UINavigationItem> back) {
    // Listeners are keyed by this bar, so the old items stop calling back before the new ones are
    // registered; setting the same item again first removes its listener and then adds it back.
    if (top_)
        top_->removeChangeListener(this);
    if (back_)
        back_->removeChangeListener(this);
    top_ = std::move(top);
    back_ = std::move(back);
    // The listener holds the bar weakly, so an item that outlives the bar never calls rebuild on a
    // destroyed view.
    const std::weak_ptr<UIView> weakSelf = weak_from_this();
    const auto rebuildIfShown = [weakSelf] {
        if (auto self = weakSelf.lock())
            static_cast<UINavigationBar&>(*self).rebuild();
    };
    if (back_)
        back_->setChangeListener(this, rebuildIfShown);
    if (top_)
        top_->setChangeListener(this, rebuildIfShown);
    rebuild();
}

void UINavigationBar::rebuild() {
    titleLabel_->setText(top_ ? top_->title() : "");
    const auto& left = top_ ? top_->leftBarButtonItem() : nullptr;
    auto view = left ? left->customView() : nullptr;
    // Only this bar's own subview is removed: a view that has already moved under another
    // superview is left there.
    if (view != leftView_) {
        if (leftView_ && leftView_->superview().get() == this)
            leftView_->removeFromSuperview();
        leftView_ = view;
        if (leftView_)
            addSubview(leftView_);
    }
    // A custom left view takes the back button's place.
    const bool showBack = top_ && back_ && !leftView_ && !top_->hidesBackButton();
    backButton_->setHidden(!showBack);
    if (showBack)
        backButton_->setTitle("‹ " +
                                  (back_->title().empty() ? std::string("返回") : back_->title()),
                              UIControlStateNormal);
    setNeedsLayout();
}

void UINavigationBar::layoutSubviews() {
    const CGRect b = bounds();
    double side = kBackMargin;
    if (leftView_) {
        const CGSize size = leftView_->frame().size;
        leftView_->setFrame(
            CGRectMake(kItemMargin, (b.size.height - size.height) / 2, size.width, size.height));
        side = kItemMargin + size.width + kBackMargin;
    } else if (!backButton_->isHidden()) {
        const auto title = backButton_->titleForState(UIControlStateNormal).value_or("");
        const double width =
            std::ceil(sizeWithFont(title, backButton_->titleLabel()->font()).width) +
            2 * kBackMargin;
        backButton_->setFrame(CGRectMake(kBackMargin, 0, width, b.size.height));
        side = kBackMargin + width + kBackMargin;
    }
    // The title gets the same margin on both sides so that it stays centred. The back button is
    // its title's width rounded up plus 8 on each side; with a 60-point button, side = 8 + 60 + 8
    // = 76, and on a 320-point bar the title spans x 76 to 244.
    titleLabel_->setFrame(
        CGRectMake(side, 0, std::max(0.0, b.size.width - 2 * side), b.size.height));
}

void UINavigationBar::drawRect(CGContext& context, const CGRect&) {
    const CGRect b = bounds();
    // The status bar above shows the bar's background.
    context.setFillColor(backgroundColor());
    context.fillRect(CGRectMake(0, -kStatusBarHeight, b.size.width, kStatusBarHeight));
    context.setFillColor(UIColor::colorWithWhite(0, 0.3));
    context.fillRect(CGRectMake(0, b.size.height - 0.5, b.size.width, 0.5));
}

} // namespace platform
