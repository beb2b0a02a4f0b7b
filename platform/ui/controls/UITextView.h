#pragma once

#include "platform/graphics/TextAttributes.h"
#include "platform/ui/UIScrollView.h"

#include <string>

namespace platform {

// A block of text wrapped to the view's width, 8 points from the top and 5 from the
// sides, lines that do not fit cut off. Here it only shows text: it is never edited or
// selected and its content never overflows, so it does not scroll.
class UITextView : public UIScrollView {
public:
    UITextView();
    explicit UITextView(const CGRect& frame);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const UIFont& font() const { return font_; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(const UIColor& color);
    // Kept for the app.
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }

    CGRect textRectForBounds(const CGRect& bounds) const;
    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    std::string text_;
    UIFont font_ = UIFont::systemFontOfSize(12);
    UIColor textColor_ = UIColor::blackColor();
    bool editable_ = true;
    bool selectable_ = true;
};

} // namespace platform
