#pragma once

#include "platform/graphics/TextAttributes.h"
#include "platform/ui/UIView.h"

#include <string>

namespace platform {

// A view that shows a text: wrapped to its width within numberOfLines (0: any), cut by
// the line-break mode, aligned, and centred vertically in its bounds.
class UILabel : public UIView {
public:
    UILabel();
    explicit UILabel(const CGRect& frame);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const UIFont& font() const { return font_; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(const UIColor& color);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    long numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(long lines);
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode);

    // Where the text is drawn within `bounds`.
    CGRect textRectForBounds(const CGRect& bounds) const;
    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    TextAttributes attributes() const;

    std::string text_;
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor textColor_ = UIColor::blackColor();
    NSTextAlignment alignment_ = NSTextAlignmentNatural;
    long numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakByTruncatingTail;
};

} // namespace platform
