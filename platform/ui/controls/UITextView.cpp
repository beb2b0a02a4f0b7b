/*
 * Stores the text, font and colour of a text view that only displays, and paints the text
 * word-wrapped inside a rectangle inset from the bounds. Each setter asks for a repaint only when
 * the value actually changes, and drawRect lays the whole text out again on every pass.
 */
#include "platform/ui/controls/UITextView.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kInsetTop = 8;
constexpr double kInsetSide = 5;
} // namespace

UITextView::UITextView() : UITextView(CGRectZero) {}

UITextView::UITextView(const CGRect& frame) : UIScrollView(frame) {}

void UITextView::setText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    setNeedsDisplay();
}

void UITextView::setFont(const UIFont& font) {
    if (font == font_)
        return;
    font_ = font;
    setNeedsDisplay();
}

void UITextView::setTextColor(const UIColor& color) {
    if (color == textColor_)
        return;
    textColor_ = color;
    setNeedsDisplay();
}

// Insets stop at zero, so a view 6 points wide gives a width of max(0, 6 - 10) = 0 rather than a
// negative one.
CGRect UITextView::textRectForBounds(const CGRect& bounds) const {
    return CGRectMake(bounds.origin.x + kInsetSide, bounds.origin.y + kInsetTop,
                      std::max(0.0, bounds.size.width - 2 * kInsetSide),
                      std::max(0.0, bounds.size.height - 2 * kInsetTop));
}

void UITextView::drawRect(CGContext& context, const CGRect&) {
    if (text_.empty())
        return;
    TextAttributes attributes;
    attributes.font = font_;
    attributes.foregroundColor = textColor_;
    attributes.lineBreakMode = NSLineBreakByWordWrapping;
    context.drawText(text_, textRectForBounds(bounds()), attributes);
}

} // namespace platform
