/*
 * Edits one line of UTF-8 text, typed in through insertText() and deleteBackward(); each newline
 * calls the delegate instead of entering the text. A tap that ends inside makes the field first
 * responder, and responder changes request layout and redraw so the caret and left view follow. An
 * optional left view is kept as a subview, placed at the left edge and shown by its mode, and the
 * text area starts after it. drawRect() draws either the placeholder or the text (as bullets when
 * secure), scrolls text that does not fit, and draws the caret while editing.
 */
#include "platform/ui/controls/UITextField.h"

#include "platform/graphics/NSStringDrawing.h"
#include "platform/ui/UITouch.h"

#include <algorithm>

namespace platform {

bool UITextFieldDelegate::textFieldShouldReturn(UITextField&) {
    // Returns true unless overridden.
    return true;
}

namespace {
constexpr double kCaretWidth = 2;

// Code points of a UTF-8 text (continuation bytes are 10xxxxxx).
std::size_t codePoints(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // For example, "é" is two bytes, 0xC3 0xA9; only the first counts, so it is one code
        // point.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}
} // namespace

UITextField::UITextField() : UITextField(CGRectZero) {}

UITextField::UITextField(const CGRect& frame) : UIControl(frame) {}

void UITextField::setText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    setNeedsDisplay();
}

void UITextField::setPlaceholder(const std::string& placeholder) {
    if (placeholder == placeholder_)
        return;
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void UITextField::setFont(const UIFont& font) {
    if (font == font_)
        return;
    font_ = font;
    setNeedsDisplay();
}

void UITextField::setTextColor(const UIColor& color) {
    if (color == textColor_)
        return;
    textColor_ = color;
    setNeedsDisplay();
}

void UITextField::setTintColor(const UIColor& color) {
    if (color == tintColor_)
        return;
    tintColor_ = color;
    setNeedsDisplay();
}

void UITextField::setTextAlignment(NSTextAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    setNeedsDisplay();
}

void UITextField::setSecureTextEntry(bool secure) {
    if (secure == secure_)
        return;
    secure_ = secure;
    setNeedsDisplay();
}

void UITextField::setLeftView(std::shared_ptr<UIView> view) {
    if (view == leftView_)
        return;
    // The old view is removed only if it is still this field's subview.
    if (leftView_ && leftView_->superview().get() == this)
        leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_)
        addSubview(leftView_);
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode) {
    if (mode == leftViewMode_)
        return;
    leftViewMode_ = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

void UITextField::setContentVerticalAlignment(UIControlContentVerticalAlignment alignment) {
    if (alignment == verticalAlignment_)
        return;
    verticalAlignment_ = alignment;
    setNeedsDisplay();
}

bool UITextField::canBecomeFirstResponder() const {
    // Only a field in a window can take input.
    return window() != nullptr;
}

bool UITextField::becomeFirstResponder() {
    if (!UIControl::becomeFirstResponder())
        return false;
    setNeedsLayout();
    setNeedsDisplay();
    return true;
}

bool UITextField::resignFirstResponder() {
    const bool was = isFirstResponder();
    const bool resigned = UIControl::resignFirstResponder();
    // Redraws only on a real change, so the caret is cleared exactly when editing ends.
    if (was && resigned) {
        setNeedsLayout();
        setNeedsDisplay();
    }
    return resigned;
}

void UITextField::insertText(const std::string& text) {
    std::size_t start = 0;
    // Splits on newlines. "ab\ncd" appends "ab", calls the delegate, then appends "cd". A trailing
    // newline still calls the delegate, and empty input does nothing.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) {
            text_ += text.substr(start, end - start);
            setNeedsDisplay();
        }
        if (end == text.size())
            break;
        // The delegate may drop the last reference to the field, so this keeps it alive for the
        // rest of the loop.
        const auto keep = weak_from_this().lock();
        if (auto delegate = delegate_.lock())
            delegate->textFieldShouldReturn(*this);
        start = end + 1;
    }
}

void UITextField::deleteBackward() {
    if (text_.empty())
        return;
    std::size_t at = text_.size() - 1;
    // Steps back over continuation bytes to the lead byte, so one whole code point goes. For
    // example, "aé" (3 bytes) becomes "a".
    while (at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80)
        --at;
    text_.erase(at);
    setNeedsDisplay();
}

void UITextField::touchesEnded(const UITouch& touch) {
    // The touch is tested before the control's own handling, and the field takes focus only if the
    // touch ended inside it.
    const bool inside = isTouchInside(touch);
    UIControl::touchesEnded(touch);
    if (inside)
        becomeFirstResponder();
}

// No left view, or mode Never, means it is not shown.
bool UITextField::showsLeftView() const {
    if (!leftView_)
        return false;
    switch (leftViewMode_) {
    case UITextFieldViewModeAlways:
        return true;
    case UITextFieldViewModeWhileEditing:
        return isEditing();
    case UITextFieldViewModeUnlessEditing:
        return !isEditing();
    case UITextFieldViewModeNever:
        break;
    }
    return false;
}

CGRect UITextField::textRectForBounds(const CGRect& bounds) const {
    if (!showsLeftView())
        return bounds;
    const double left = leftView_->frame().size.width;
    // The text area starts after the left view's width and never gets a negative width.
    return CGRectMake(bounds.origin.x + left, bounds.origin.y,
                      std::max(0.0, bounds.size.width - left), bounds.size.height);
}

void UITextField::layoutSubviews() {
    if (!leftView_)
        return;
    const CGSize size = leftView_->frame().size;
    // The left view keeps its size, sits at the left edge and is centred vertically; it is hidden
    // rather than removed when its mode says not to show it.
    leftView_->setFrame(
        CGRectMake(0, (bounds().size.height - size.height) / 2, size.width, size.height));
    leftView_->setHidden(!showsLeftView());
}

std::string UITextField::shownText() const {
    if (!secure_)
        return text_;
    std::string dots;
    // One bullet per code point, so a multibyte character is masked as a single dot.
    for (std::size_t i = 0, n = codePoints(text_); i < n; ++i)
        dots += "\u2022";
    return dots;
}

void UITextField::drawRect(CGContext& context, const CGRect&) {
    const CGRect area = textRectForBounds(bounds());
    const bool placeholder = text_.empty();
    TextAttributes attributes;
    attributes.font = font_;
    // The placeholder is drawn in light grey; the text uses textColor_.
    attributes.foregroundColor = placeholder ? UIColor::colorWithWhite(0.7, 1) : textColor_;
    attributes.alignment = alignment_;
    attributes.lineBreakMode = NSLineBreakByClipping;
    // The CJK family sets the bullet in a full-width cell, which fits hardly ten of them
    // into a form's field; at the bullet's own advance a password of any usual length fits.
    attributes.proportionalWidths = secure_ && !placeholder;
    const std::string shown = placeholder ? placeholder_ : shownText();
    // One line's height of this font, whatever the text.
    const double lineHeight = sizeWithFont("Ag中", font_).height;
    // The line is centred by default; top and bottom alignment pin it to the edges of the text
    // area.
    double y = area.origin.y + (area.size.height - lineHeight) / 2;
    if (verticalAlignment_ == UIControlContentVerticalAlignmentTop)
        y = area.origin.y;
    else if (verticalAlignment_ == UIControlContentVerticalAlignmentBottom)
        y = CGRectGetMaxY(area) - lineHeight;
    const CGRect line = CGRectMake(area.origin.x, y, area.size.width, lineHeight);

    const bool editing = isEditing();
    const double width = shown.empty() ? 0 : sizeWithAttributes(shown, attributes).width;
    context.saveGState();
    // The clip stops scrolled or overlong text from drawing over the left view or outside the
    // field; restoreGState removes it afterwards.
    context.clipToRect(area);
    double caretX = 0;
    // While editing, room is kept for the caret. For example, a 100-wide line already counts as
    // overflowing at 99 points of text.
    if (!placeholder && width > line.size.width - (editing ? kCaretWidth : 0)) {
        // Too long for the field: one line, scrolled while editing so that its end, where
        // the caret is, stays in sight; otherwise its start shows.
        const double x = editing ? CGRectGetMaxX(line) - kCaretWidth - width : line.origin.x;
        context.drawText(shown, CGPointMake(x, y), attributes);
        caretX = x + width;
    } else {
        if (!shown.empty())
            context.drawText(shown, line, attributes);
        // Over a placeholder the caret sits at the start of the line, or at its middle when
        // centred.
        const double advance = placeholder ? 0 : width;
        caretX = line.origin.x + advance;
        if (alignment_ == NSTextAlignmentCenter)
            caretX = CGRectGetMidX(line) + advance / 2;
        else if (alignment_ == NSTextAlignmentRight)
            caretX = CGRectGetMaxX(line) - kCaretWidth;
    }
    if (editing) {
        context.setFillColor(tintColor_);
        // The caret is clamped so that it always stays inside the line.
        context.fillRect(CGRectMake(std::min(caretX, CGRectGetMaxX(line) - kCaretWidth), y,
                                    kCaretWidth, lineHeight));
    }
    context.restoreGState();
}

} // namespace platform
