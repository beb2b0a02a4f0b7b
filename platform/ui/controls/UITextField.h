#pragma once

#include "platform/graphics/TextAttributes.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/controls/UITextFieldDelegate.h"

#include <memory>
#include <string>

namespace platform {

enum UITextBorderStyle {
    UITextBorderStyleNone,
};

enum UITextFieldViewMode {
    UITextFieldViewModeNever,
    UITextFieldViewModeWhileEditing,
    UITextFieldViewModeUnlessEditing,
    UITextFieldViewModeAlways,
};

enum UIControlContentVerticalAlignment {
    UIControlContentVerticalAlignmentCenter,
    UIControlContentVerticalAlignmentTop,
    UIControlContentVerticalAlignmentBottom,
};

enum UIReturnKeyType {
    UIReturnKeyDefault,
    UIReturnKeyNext,
    UIReturnKeyDone,
};

// A one-line text entry. A tap on it (touch up inside) makes it the first responder,
// which brings up the keyboard. As first responder it takes typed text at the end of its
// text, removes the last character (a UTF-8 code point) on Backspace and tells its
// delegate of the Return key; it shows a caret in its tint colour. Its text (for secure
// entry one bullet per character, at the bullet's own advance) or else its placeholder
// is drawn after the left view, on one line, clipped; a text longer than the field
// scrolls while editing so that its end and the caret stay in sight.
class UITextField : public UIControl {
public:
    UITextField();
    explicit UITextField(const CGRect& frame);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const UIFont& font() const { return font_; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(const UIColor& color);
    const UIColor& tintColor() const { return tintColor_; }
    void setTintColor(const UIColor& color);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    const std::shared_ptr<UIView>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<UIView> view);
    UITextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(UITextFieldViewMode mode);
    UITextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(UITextBorderStyle style) { borderStyle_ = style; }
    UIControlContentVerticalAlignment contentVerticalAlignment() const {
        return verticalAlignment_;
    }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment);
    // Kept for the app; the keyboard is not drawn.
    UIReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
    std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextFieldDelegate>& delegate) { delegate_ = delegate; }

    bool isEditing() const { return isFirstResponder(); }
    // Only in a window.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    // Where the text goes: the bounds after the left view when it shows.
    CGRect textRectForBounds(const CGRect& bounds) const;
    void touchesEnded(const UITouch& touch) override;
    void layoutSubviews() override;
    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    bool showsLeftView() const;
    std::string shownText() const;

    std::string text_;
    std::string placeholder_;
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor textColor_ = UIColor::blackColor();
    UIColor tintColor_ = rgb(0, 122, 255);
    NSTextAlignment alignment_ = NSTextAlignmentNatural;
    bool secure_ = false;
    std::shared_ptr<UIView> leftView_;
    UITextFieldViewMode leftViewMode_ = UITextFieldViewModeNever;
    UITextBorderStyle borderStyle_ = UITextBorderStyleNone;
    UIControlContentVerticalAlignment verticalAlignment_ = UIControlContentVerticalAlignmentCenter;
    UIReturnKeyType returnKeyType_ = UIReturnKeyDefault;
    std::weak_ptr<UITextFieldDelegate> delegate_;
};

} // namespace platform
