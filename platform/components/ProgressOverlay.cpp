/*
 * Builds and animates a busy overlay. The constructor makes a clear, transparent, hidden view
 * holding a dark rounded panel with a spinner and a label. layoutSubviews sizes the panel around
 * them and centres it in the bounds. show and hide change alpha. A generation counter, bumped by
 * each show and hide, lets a finished fade-out hide the view and stop the spinner only when no
 * later show or hide came in between.
 */
#include "platform/components/ProgressOverlay.h"

#include "platform/graphics/NSStringDrawing.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kSpinnerSize = 37; // the large white spinner
constexpr double kLabelGap = 8;

} // namespace

ProgressOverlay::ProgressOverlay(const UIView* view)
    : UIView(view ? view->bounds() : CGRectZero), panel_(std::make_shared<UIView>()),
      spinner_(std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleWhiteLarge)),
      label_(std::make_shared<UILabel>()) {
    setBackgroundColor(UIColor::clearColor());
    setAlpha(0);
    setHidden(true);

    panel_->setBackgroundColor(UIColor::colorWithWhite(0, 0.8));
    panel_->layer()->setCornerRadius(10);
    panel_->setUserInteractionEnabled(false);
    label_->setFont(UIFont::boldSystemFontOfSize(16));
    label_->setTextColor(UIColor::whiteColor());
    label_->setTextAlignment(NSTextAlignmentCenter);
    addSubview(panel_);
    panel_->addSubview(spinner_);
    panel_->addSubview(label_);
}

void ProgressOverlay::setLabelText(const std::string& text) {
    if (text == label_->text())
        return;
    label_->setText(text);
    setNeedsLayout();
}

void ProgressOverlay::setDimBackground(bool dim) {
    if (dim == dimBackground_)
        return;
    dimBackground_ = dim;
    setBackgroundColor(dim ? UIColor::colorWithWhite(0, 0.5) : UIColor::clearColor());
}

void ProgressOverlay::layoutSubviews() {
    const CGRect b = bounds();
    // Four margins are kept free: two inside the panel and two outside it. A 320-wide view allows
    // labels up to 240 wide, and the cap never goes below 0.
    const double maxLabelWidth = std::max(0.0, b.size.width - 4 * kMargin);
    CGSize text = CGSizeZero;
    if (!label_->text().empty()) {
        TextAttributes attributes;
        attributes.font = label_->font();
        text = sizeWithAttributes(label_->text(), attributes);
        text.width = std::min(std::ceil(text.width), maxLabelWidth);
        text.height = std::ceil(text.height);
    }
    const double contentWidth = std::max(kSpinnerSize, text.width);
    double contentHeight = kSpinnerSize;
    if (text.height > 0)
        contentHeight += kLabelGap + text.height;
    const double height = contentHeight + 2 * kMargin;
    // The panel is never narrower than it is tall. With no label, the height is 37 + 40 = 77 and
    // the width is max(77, 77), a square. A 16-high label gives a height of 37 + 8 + 16 + 40 =
    // 101.
    const double width = std::max(contentWidth + 2 * kMargin, height);
    // Rounding keeps the panel's origin on whole points. The spinner and label frames are relative
    // to the panel.
    panel_->setFrame(CGRectMake(std::round(CGRectGetMidX(b) - width / 2),
                                std::round(CGRectGetMidY(b) - height / 2), width, height));
    // This always equals kMargin, since height is contentHeight plus two margins.
    const double top = (height - contentHeight) / 2;
    spinner_->setFrame(CGRectMake((width - kSpinnerSize) / 2, top, kSpinnerSize, kSpinnerSize));
    // With no text, the label is hidden and its frame gets zero size.
    label_->setHidden(text.height <= 0);
    label_->setFrame(CGRectMake((width - text.width) / 2, top + kSpinnerSize + kLabelGap,
                                text.width, text.height));
}

void ProgressOverlay::show(bool animated) {
    // The new generation makes any pending fade-out end ignore itself. Showing while already shown
    // only fades to full alpha again.
    ++generation_;
    shown_ = true;
    setHidden(false);
    spinner_->startAnimating();
    if (animated)
        animateWithDuration(kFadeDuration, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void ProgressOverlay::hide(bool animated) {
    if (!shown_)
        return;
    shown_ = false;
    const std::uint64_t generation = ++generation_;
    if (!animated) {
        setAlpha(0);
        finishHiding(generation);
        return;
    }
    // The completion holds only a weak pointer, so it does not keep the overlay alive. If the
    // overlay is gone by then, nothing is done.
    std::weak_ptr<UIView> weak = weak_from_this();
    animateWithDuration(
        kFadeDuration, [this] { setAlpha(0); },
        [weak, generation](bool) {
            if (auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock()))
                self->finishHiding(generation);
        });
}

void ProgressOverlay::finishHiding(std::uint64_t generation) {
    if (generation != generation_)
        return; // shown again meanwhile
    setHidden(true);
    spinner_->stopAnimating();
}

} // namespace platform
