/*
 * Runs a control whose title, title colour, image and background image are each kept per control
 * state and resolved through one fallback lookup. Every setter and every state change calls
 * update(), which applies the resolved title and image to two subviews and asks for layout and
 * redraw. While highlighted, an image that was found only through fallback is swapped for a
 * darkened copy, cached against its source. layoutSubviews() centres the image and title as one
 * pair, and drawRect() paints only the background image.
 */
#include "platform/ui/controls/UIButton.h"

#include "platform/graphics/NSStringDrawing.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
UIColor systemTint() {
    return rgb(0, 122, 255);
}
} // namespace

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    return std::make_shared<UIButton>(CGRectZero, type);
}

UIButton::UIButton() : UIButton(CGRectZero) {}

UIButton::UIButton(const CGRect& frame, UIButtonType type)
    : UIControl(frame), type_(type), titleLabel_(std::make_shared<UILabel>()),
      imageView_(std::make_shared<UIImageView>()) {
    // The title label stays hidden until update() finds a non-empty title for the current state.
    titleLabel_->setFont(UIFont::systemFontOfSize(15));
    titleLabel_->setTextAlignment(NSTextAlignmentCenter);
    titleLabel_->setHidden(true);
    imageView_->setHidden(true);
    addSubview(imageView_);
    addSubview(titleLabel_);
    update();
}

template <typename T>
std::optional<T> UIButton::lookup(const std::map<UIControlState, T>& values, UIControlState state) {
    // The candidates are tried in order: the exact state, then the selected bit alone, then
    // normal. For example, highlighted|selected tries highlighted|selected, then selected, then
    // normal. For a state without the selected bit, the second candidate has no bits set.
    for (const UIControlState candidate :
         {state, state & UIControlStateSelected, UIControlStateNormal}) {
        if (const auto it = values.find(candidate); it != values.end())
            return it->second;
    }
    return std::nullopt;
}

void UIButton::setTitle(std::optional<std::string> title, UIControlState state) {
    // A nullopt title removes the entry, so the state falls back through lookup again.
    if (title)
        titles_[state] = std::move(*title);
    else
        titles_.erase(state);
    update();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const {
    return lookup(titles_, state);
}

void UIButton::setTitleColor(const UIColor& color, UIControlState state) {
    titleColors_[state] = color;
    update();
}

UIColor UIButton::titleColorForState(UIControlState state) const {
    if (const auto color = lookup(titleColors_, state))
        return *color;
    // A custom button with no colour of its own uses white. A system button uses the tint, faded
    // to 0.2 alpha while highlighted.
    if (type_ == UIButtonTypeCustom)
        return UIColor::whiteColor();
    return (state & UIControlStateHighlighted) != 0 ? systemTint().colorWithAlphaComponent(0.2)
                                                    : systemTint();
}

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    update();
}

std::shared_ptr<UIImage> UIButton::imageForState(UIControlState state) const {
    return lookup(images_, state).value_or(nullptr);
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
    if (image)
        backgroundImages_[state] = std::move(image);
    else
        backgroundImages_.erase(state);
    update();
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(UIControlState state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

std::shared_ptr<UIImage> UIButton::dimmedImage(const UIImage& image) {
    // Premultiplied pixels: scaling the colour channels darkens and keeps the alpha.
    std::vector<std::uint32_t> pixels = image.pixels();
    for (std::uint32_t& p : pixels) {
        const auto scale = [&](int shift) {
            // Integer math scales each channel to 6/10, rounding down. For example, 255 becomes
            // 153 and 200 becomes 120; the top (alpha) byte is masked through unchanged.
            return static_cast<std::uint32_t>(((p >> shift) & 0xFF) * 6 / 10) << shift;
        };
        p = (p & 0xFF000000u) | scale(16) | scale(8) | scale(0);
    }
    return std::make_shared<UIImage>(image.pixelWidth(), image.pixelHeight(), std::move(pixels),
                                     image.scale());
}

void UIButton::stateDidChange() {
    update();
}

void UIButton::update() {
    const UIControlState s = state();
    const auto title = titleForState(s);
    titleLabel_->setText(title.value_or(""));
    // A missing or empty title hides the label, so layoutSubviews gives it zero size and the image
    // alone is centred.
    titleLabel_->setHidden(!title || title->empty());
    titleLabel_->setTextColor(titleColorForState(s));

    auto image = imageForState(s);
    // Checks only the exact state. An image inherited from normal or selected still counts as
    // having no highlighted variant and is dimmed.
    const bool ownHighlight = images_.count(s) != 0;
    if (image && (s & UIControlStateHighlighted) != 0 && !ownHighlight) {
        // The darkened copy is compared by pointer to its source, so it is rebuilt only when the
        // source image changes, not on every highlight.
        if (dimmedSource_ != image) {
            dimmedSource_ = image;
            dimmed_ = dimmedImage(*image);
        }
        image = dimmed_;
    }
    imageView_->setImage(image);
    imageView_->setHidden(!image);
    setNeedsLayout();
    setNeedsDisplay();
}

void UIButton::layoutSubviews() {
    const CGRect b = bounds();
    CGSize imageSize = imageView_->image() ? imageView_->image()->size() : CGSizeZero;
    // The image keeps its own size but is cut down to the bounds.
    imageSize.width = std::min(imageSize.width, b.size.width);
    imageSize.height = std::min(imageSize.height, b.size.height);
    CGSize titleSize = CGSizeZero;
    if (!titleLabel_->isHidden()) {
        titleSize = sizeWithFont(titleLabel_->text(), titleLabel_->font());
        // The title gets whatever width the image leaves.
        titleSize.width = std::min(std::ceil(titleSize.width), b.size.width - imageSize.width);
        titleSize.height = std::min(std::ceil(titleSize.height), b.size.height);
    }
    // Centres the image and title as one block. For example, in bounds 100 wide with an image 20
    // wide and a title 40 wide, left is 20: the image spans 20–40 and the title 40–80. Each is
    // centred vertically on its own.
    const double left = b.origin.x + (b.size.width - imageSize.width - titleSize.width) / 2;
    const double midY = CGRectGetMidY(b);
    imageView_->setFrame(
        CGRectMake(left, midY - imageSize.height / 2, imageSize.width, imageSize.height));
    titleLabel_->setFrame(CGRectMake(left + imageSize.width, midY - titleSize.height / 2,
                                     titleSize.width, titleSize.height));
}

void UIButton::drawRect(CGContext& context, const CGRect&) {
    // The background image is stretched to the whole bounds. With none for the state, nothing is
    // painted.
    if (const auto background = backgroundImageForState(state()))
        context.drawImage(background, bounds());
}

} // namespace platform
