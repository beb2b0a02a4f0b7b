/*
 * Shows a dimmed full-window layer with a white rounded box that holds a title, a message and one
 * button per title, and reports the tapped index to a weakly held delegate. The constructor builds
 * every subview once and keeps buttons_ and separators_ in step, one separator per button at the
 * same index. show() sizes the layer to the key window and adds it there; layoutSubviews() then
 * measures the labels and stacks the buttons to find the box height. A tap goes through tapped(),
 * which calls the delegate first and only then removes the alert from the window.
 */
#include "platform/ui/controls/UIAlertView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

#include <cmath>

namespace platform {

// Does nothing by default, so a delegate that ignores taps still works.
void UIAlertViewDelegate::clickedButtonAtIndex(UIAlertView&, long) {}

namespace {
constexpr double kPadding = 16;
constexpr double kButtonHeight = 44;
// Thickness of the separator lines between the text and the buttons and between buttons.
constexpr double kHairline = 0.5;

UIColor separatorColor() {
    return UIColor::colorWithWhite(0.8, 1);
}
} // namespace

UIAlertView::UIAlertView(std::optional<std::string> title, std::optional<std::string> message,
                         const std::shared_ptr<UIAlertViewDelegate>& delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(delegate),
      hasCancel_(cancelButtonTitle.has_value()), box_(std::make_shared<UIView>()),
      titleLabel_(std::make_shared<UILabel>()), messageLabel_(std::make_shared<UILabel>()) {
    // The cancel title is stored first, so it is index 0 and the other titles follow from index 1,
    // as the delegate expects.
    if (cancelButtonTitle)
        buttonTitles_.push_back(*cancelButtonTitle);
    for (auto& other : otherButtonTitles)
        buttonTitles_.push_back(std::move(other));

    // Black at 0.4 alpha over the whole layer dims the window behind the box.
    setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    box_->setBackgroundColor(UIColor::whiteColor());
    box_->layer()->setCornerRadius(12);
    // Clipping makes the 12-point rounded corners also cut off the buttons and separators at the
    // box edge.
    box_->setClipsToBounds(true);
    addSubview(box_);
    // Both labels get the same setup; a missing title or message becomes empty text, which
    // layoutSubviews gives zero height.
    for (const auto& [label, text, font] :
         {std::tuple{titleLabel_, title_, UIFont::boldSystemFontOfSize(17)},
          std::tuple{messageLabel_, message_, UIFont::systemFontOfSize(13)}}) {
        label->setText(text.value_or(""));
        label->setFont(font);
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setNumberOfLines(0);
        label->setLineBreakMode(NSLineBreakByWordWrapping);
        box_->addSubview(label);
    }
    for (std::size_t i = 0; i < buttonTitles_.size(); ++i) {
        auto button = UIButton::buttonWithType(UIButtonTypeSystem);
        button->setTitle(buttonTitles_[i], UIControlStateNormal);
        // Only index 0, and only when a cancel title was given, gets the bold font.
        const bool cancel = hasCancel_ && i == 0;
        button->titleLabel()->setFont(cancel ? UIFont::boldSystemFontOfSize(17)
                                             : UIFont::systemFontOfSize(17));
        const long index = static_cast<long>(i);
        // The button lives inside this alert, so it cannot outlive it.
        button->addTarget([this, index](UIControl&) { tapped(index); },
                          UIControlEventTouchUpInside);
        box_->addSubview(button);
        buttons_.push_back(button);
        // Each button gets its own separator at the same index; layoutSubviews indexes both
        // vectors with one counter.
        auto separator = std::make_shared<UIView>();
        separator->setBackgroundColor(separatorColor());
        box_->addSubview(separator);
        separators_.push_back(separator);
    }
}

std::string UIAlertView::buttonTitleAtIndex(long index) const {
    // An out-of-range index gives an empty string rather than failing.
    if (index < 0 || index >= numberOfButtons())
        return {};
    return buttonTitles_[static_cast<std::size_t>(index)];
}

void UIAlertView::show() {
    const auto window = UIApplication::sharedApplication().keyWindow();
    // The window must hold a shared_ptr to the alert, and that can only come from an alert that is
    // already owned by one.
    const auto self = weak_from_this().lock();
    if (!window || !self) {
        NSLog("UIAlertView: nothing to show the alert over");
        return;
    }
    // Filling the window's bounds lets the dimming cover everything and centres the box within it.
    setFrame(window->bounds());
    window->addSubview(self);
}

void UIAlertView::tapped(long index) {
    // Removing the alert from the window may drop the last reference, so this keeps it alive until
    // the method returns.
    const auto keep = weak_from_this().lock();
    if (auto delegate = delegate_.lock())
        delegate->clickedButtonAtIndex(*this, index);
    // The delegate runs first, so the alert is still in its window while the delegate handles the
    // tap.
    removeFromSuperview();
}

void UIAlertView::layoutSubviews() {
    // 270 minus 16 on each side leaves 238 points for the text.
    const double textWidth = boxWidth - 2 * kPadding;
    const auto heightOf = [&](const UILabel& label) {
        if (label.text().empty())
            return 0.0;
        // The label is measured at the text width in a very tall rect so that the height is not
        // capped, then rounded up to a whole point.
        return std::ceil(label.textRectForBounds(CGRectMake(0, 0, textWidth, 10000)).size.height);
    };
    double y = kPadding + 4;
    const double titleHeight = heightOf(*titleLabel_);
    titleLabel_->setFrame(CGRectMake(kPadding, y, textWidth, titleHeight));
    // The 4-point gap below the title is added only when there is a title. For example, if the
    // title is 21 high, y goes from 20 to 45; a message 32 high then brings y to 45 + 32 + 20 =
    // 97.
    y += titleHeight + (titleHeight > 0 ? 4 : 0);
    const double messageHeight = heightOf(*messageLabel_);
    messageLabel_->setFrame(CGRectMake(kPadding, y, textWidth, messageHeight));
    y += messageHeight + kPadding + 4;

    const std::size_t count = buttons_.size();
    // With exactly two buttons they share one row. With two buttons and a cancel title, cancel is
    // index 0, so it lands on the left.
    const bool sideBySide = count == 2;
    for (std::size_t i = 0; i < count; ++i) {
        CGRect frame;
        CGRect line;
        if (sideBySide) {
            frame = CGRectMake(i * boxWidth / 2, y, boxWidth / 2, kButtonHeight);
            // The first button's separator runs across the full box at the row's top; the second's
            // is a vertical line between the two halves.
            line = i == 0 ? CGRectMake(0, y, boxWidth, kHairline)
                          : CGRectMake(boxWidth / 2, y, kHairline, kButtonHeight);
        } else {
            // The cancel button goes last.
            const std::size_t row = hasCancel_ ? (i == 0 ? count - 1 : i - 1) : i;
            // With three buttons and a cancel title, the rows are: index 0 to row 2, index 1 to
            // row 0, index 2 to row 1.
            frame = CGRectMake(0, y + row * kButtonHeight, boxWidth, kButtonHeight);
            line = CGRectMake(0, frame.origin.y, boxWidth, kHairline);
        }
        buttons_[i]->setFrame(frame);
        separators_[i]->setFrame(line);
    }
    // Adds one button height for a shared row, or one per button when stacked. With no buttons
    // this adds nothing. From the example above, two buttons give 97 + 44 = 141.
    y += (sideBySide ? 1 : static_cast<double>(count)) * (count > 0 ? kButtonHeight : 0);

    const CGRect b = bounds();
    // Rounding keeps the box on whole points. For example, a box 141 high in a 480 bounds gets y =
    // round(169.5) = 170.
    box_->setFrame(CGRectMake(std::round((b.size.width - boxWidth) / 2),
                              std::round((b.size.height - y) / 2), boxWidth, y));
}

} // namespace platform
