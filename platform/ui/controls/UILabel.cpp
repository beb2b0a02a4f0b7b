/*
 * Keeps a label's text and style, and lays the text out on demand. Each setter returns early on an
 * equal value, so only real changes request a redraw. textRectForBounds() is the single
 * measurement path: drawRect() draws into it, and other views call it to size a label.
 */
#include "platform/ui/controls/UILabel.h"

#include "platform/graphics/TextLayout.h"

#include <algorithm>

namespace platform {

UILabel::UILabel() : UILabel(CGRectZero) {}

UILabel::UILabel(const CGRect& frame) : UIView(frame) {
    // Labels take no touches.
    setUserInteractionEnabled(false);
}

void UILabel::setText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    setNeedsDisplay();
}

void UILabel::setFont(const UIFont& font) {
    if (font == font_)
        return;
    font_ = font;
    setNeedsDisplay();
}

void UILabel::setTextColor(const UIColor& color) {
    if (color == textColor_)
        return;
    textColor_ = color;
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(long lines) {
    // Negative counts become 0, which means any number of lines.
    lines = std::max(0L, lines);
    if (lines == numberOfLines_)
        return;
    numberOfLines_ = lines;
    setNeedsDisplay();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode) {
    if (mode == lineBreakMode_)
        return;
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

TextAttributes UILabel::attributes() const {
    TextAttributes a;
    a.font = font_;
    a.foregroundColor = textColor_;
    a.alignment = alignment_;
    a.lineBreakMode = lineBreakMode_;
    return a;
}

CGRect UILabel::textRectForBounds(const CGRect& bounds) const {
    TextLayout layout(text_, attributes());
    layout.setWidth(bounds.size.width);
    // Layout is capped both by the line count and by the bounds' height.
    layout.limitLines(static_cast<int>(numberOfLines_), bounds.size.height);
    const double height = layout.size().height;
    // The text is centred vertically. For example, a 21-high text in 40-high bounds starts 9.5
    // below the top.
    return CGRectMake(bounds.origin.x, bounds.origin.y + (bounds.size.height - height) / 2,
                      bounds.size.width, height);
}

void UILabel::drawRect(CGContext& context, const CGRect&) {
    // Empty text skips layout entirely.
    if (text_.empty())
        return;
    context.drawText(text_, textRectForBounds(bounds()), attributes());
}

} // namespace platform
