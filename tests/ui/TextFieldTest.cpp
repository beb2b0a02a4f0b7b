/*
 * Tests text fields' focus, keyboard notifications, typing and drawing in a headless window. The
 * fixture adds an account field and a secure password field, gives both one FormDelegate so Return
 * moves focus from account to password and then gives it up, and observes the keyboard's will-show
 * and will-hide notifications, recording each name and end frame. TearDown removes those observers
 * before the fixture goes, as their callbacks hold a pointer to it. Drawing is checked through a
 * RecordingContext, which keeps the text and fill operations a drawRect issues, so tests can
 * measure the drawn string with sizeWithAttributes and locate the caret as the single fill.
 */
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/controls/UITextField.h"
#include "tests/support/HeadlessTest.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// A delegate that moves the focus from the first field to the second on Return, and
// lets the second give it up, as a sign-in form does.
class FormDelegate : public UITextFieldDelegate {
public:
    // Records every field that sends Return, then passes back the result of moving or giving up
    // the focus.
    bool textFieldShouldReturn(UITextField& field) override {
        returns.push_back(&field);
        // Fields are told apart by address.
        if (&field == first)
            return second->becomeFirstResponder();
        return field.resignFirstResponder();
    }
    // Non-owning pointers; the fixture owns both fields and sets these in SetUp.
    UITextField* first = nullptr;
    UITextField* second = nullptr;
    std::vector<UITextField*> returns;
};

class TextFieldTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        account_ = std::make_shared<UITextField>(CGRectMake(60, 300, 255, 40));
        password_ = std::make_shared<UITextField>(CGRectMake(60, 370, 255, 40));
        password_->setSecureTextEntry(true);
        window().addSubview(account_);
        window().addSubview(password_);
        delegate_->first = account_.get();
        delegate_->second = password_.get();
        account_->setDelegate(delegate_);
        password_->setDelegate(delegate_);
        // One observer per notification name, each token kept so TearDown can remove it.
        for (const char* name :
             {UIKeyboard::willShowNotification, UIKeyboard::willHideNotification})
            tokens_.push_back(NSNotificationCenter::defaultCenter().addObserver(
                name, [this](const NSNotification& n) {
                    notes_.push_back(n.name);
                    frames_.push_back(UIKeyboard::frameEnd(n.userInfo));
                }));
    }
    void TearDown() override {
        for (auto token : tokens_)
            NSNotificationCenter::defaultCenter().removeObserver(token);
        HeadlessTest::TearDown();
    }

    std::shared_ptr<UITextField> account_;
    std::shared_ptr<UITextField> password_;
    std::shared_ptr<FormDelegate> delegate_ = std::make_shared<FormDelegate>();
    std::vector<NSNotificationCenter::ObserverToken> tokens_;
    std::vector<std::string> notes_;
    std::vector<CGRect> frames_;
};

TEST_F(TextFieldTest, TapBringsTheKeyboardWithItsEndFrame) {
    tap(*account_);
    EXPECT_TRUE(account_->isFirstResponder());
    EXPECT_EQ(notes_, (std::vector<std::string>{UIKeyboard::willShowNotification}));
    // A 216-point keyboard along the bottom of the 375 x 667 window.
    EXPECT_EQ(frames_, (std::vector<CGRect>{CGRectMake(0, 667 - 216, 375, 216)}));
}

TEST_F(TextFieldTest, ReturnMovesTheFocusThenSendsTheKeyboardAway) {
    type(*account_, "user@example.com");
    pressReturn();
    EXPECT_TRUE(password_->isFirstResponder());
    EXPECT_EQ(account_->text(), "user@example.com") << "Return inserts nothing";
    pressReturn();
    EXPECT_EQ(UIResponder::firstResponder(), nullptr);
    EXPECT_EQ(delegate_->returns, (std::vector<UITextField*>{account_.get(), password_.get()}));
    // Moving between fields keeps the keyboard: no will-hide in between.
    EXPECT_EQ(notes_, (std::vector<std::string>{UIKeyboard::willShowNotification,
                                                UIKeyboard::willShowNotification,
                                                UIKeyboard::willHideNotification}));
    // The will-hide notification carries the keyboard's own frame as its end frame.
    EXPECT_EQ(frames_.back(), UIKeyboard::frame());
    pressReturn();
    // The third Return finds no first responder, so the delegate hears nothing more.
    EXPECT_EQ(delegate_->returns.size(), 2u) << "no first responder, nobody to tell";
}

TEST_F(TextFieldTest, TypingAppendsAndBackspaceRemovesWholeCharacters) {
    account_->setText("ab");
    // Typing appends after the text set in code.
    type(*account_, "c中");
    EXPECT_EQ(account_->text(), "abc中");
    backspace();
    EXPECT_EQ(account_->text(), "abc") << "the three bytes of 中 go at once";
    // Three presses empty the field; the other two act on an empty field and leave it empty.
    for (int i = 0; i < 5; ++i)
        backspace();
    EXPECT_EQ(account_->text(), "");
    // The newline acts as Return: the delegate moves the focus to the password field, so the rest
    // of the typing goes there.
    type(*account_, "x\ny");
    EXPECT_EQ(account_->text(), "x") << "Return moved the focus; y went to the next field";
    EXPECT_EQ(password_->text(), "y");
}

TEST_F(TextFieldTest, EndEditingResignsOnlyAFieldInside) {
    auto elsewhere = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    window().addSubview(elsewhere);
    tap(*account_);
    // The focused field is not inside elsewhere, so its focus is untouched, though the call
    // returns true.
    EXPECT_TRUE(elsewhere->endEditing(true));
    EXPECT_TRUE(account_->isFirstResponder());
    EXPECT_TRUE(window().endEditing(true));
    EXPECT_FALSE(account_->isFirstResponder());
    EXPECT_EQ(notes_.back(), UIKeyboard::willHideNotification);
}

TEST_F(TextFieldTest, FieldOutsideAWindowTakesNoFocus) {
    UITextField loose(CGRectMake(0, 0, 100, 30));
    // Outside a window the field cannot take the focus, so no keyboard notification is posted.
    EXPECT_FALSE(loose.becomeFirstResponder());
    EXPECT_TRUE(notes_.empty());
}

TEST_F(TextFieldTest, DrawsDotsForSecureTextAndThePlaceholderWhenEmpty) {
    password_->setText("pa中");
    RecordingContext context;
    password_->drawRect(context, password_->bounds());
    ASSERT_EQ(context.texts().size(), 1u);
    // One bullet per character, not per byte: "pa中" is five bytes but three bullets.
    EXPECT_EQ(context.texts()[0].text, "\u2022\u2022\u2022");

    account_->setPlaceholder("请输入帐号");
    account_->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, 16, 20)));
    account_->setLeftViewMode(UITextFieldViewModeAlways);
    context.clear();
    account_->drawRect(context, account_->bounds());
    ASSERT_EQ(context.texts().size(), 1u);
    EXPECT_EQ(context.texts()[0].text, "请输入帐号");
    // The placeholder starts after the 16-point left view.
    EXPECT_EQ(context.texts()[0].rect.origin.x, 16) << "after the left view";
    // The placeholder is drawn in a colour other than the field's text colour.
    EXPECT_NE(context.texts()[0].attributes.foregroundColor, account_->textColor());
}

TEST_F(TextFieldTest, SecureTextShowsABulletPerCharacterAndFitsTheSignInField) {
    // The sign-in form's password field: 510/750 of the screen wide, an 8-point inset.
    auto field = std::make_shared<UITextField>(CGRectMake(60, 450, 255, 40));
    field->setFont(UIFont::fontWithName("冬青黑体", 24));
    field->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, 8, 20)));
    field->setLeftViewMode(UITextFieldViewModeAlways);
    field->setSecureTextEntry(true);
    window().addSubview(field);
    struct Case {
        const char* password;
        std::size_t characters;
    };
    // Characters are counted as code points, so the Chinese passwords need as many bullets as they
    // have characters, not bytes.
    const Case cases[] = {
        {"tovira-2016", 11},
        {"a-longer-password-20", 20},
        {"密码是中文", 5},
        {"中文和latin混合的二十个字符的密码呀", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        field->setText(c.password);
        RecordingContext context;
        field->drawRect(context, field->bounds());
        ASSERT_EQ(context.texts().size(), 1u);
        const TextOp drawn = context.texts()[0];
        std::string bullets;
        for (std::size_t i = 0; i < c.characters; ++i)
            bullets += "\u2022";
        EXPECT_EQ(drawn.text, bullets);
        // The text starts after the 8-point left view.
        EXPECT_EQ(drawn.rect.origin.x, 8);
        EXPECT_LE(CGRectGetMaxX(drawn.rect), 255);
        // The bullet string measured in the drawn attributes fits the drawn rectangle.
        EXPECT_LE(sizeWithAttributes(drawn.text, drawn.attributes).width, drawn.rect.size.width)
            << "every bullet inside the field";
    }
    // A shown text keeps its own advances.
    field->setSecureTextEntry(false);
    field->setText("密码");
    RecordingContext context;
    field->drawRect(context, field->bounds());
    ASSERT_EQ(context.texts().size(), 1u);
    // With the 24-point font each of the two characters advances 24 points.
    EXPECT_EQ(sizeWithAttributes("密码", context.texts()[0].attributes).width, 48);
}

TEST_F(TextFieldTest, ALongTextScrollsToKeepItsEndAndTheCaretInSight) {
    // The sign-in form's fields: a 16-point inset, then 239 points of text.
    const double left = 16;
    const double right = 255;
    struct Case {
        const char* name;
        bool secure;
        std::string typed;
    };
    const Case cases[] = {
        {"a password", true, "a-password-of-forty-characters-12345678"},
        {"a Chinese password", true, "这是一个很长很长很长的中文密码呀还有更多的字"},
        {"an account", false, "someone.with.a.long.name@tovira.example.com"},
        {"a Chinese account", false, "一个很长很长很长很长的中文帐号名字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = std::make_shared<UITextField>(CGRectMake(60, 450, right, 40));
        field->setFont(UIFont::fontWithName("冬青黑体", 24));
        field->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, left, 20)));
        field->setLeftViewMode(UITextFieldViewModeAlways);
        field->setSecureTextEntry(c.secure);
        window().addSubview(field);
        type(*field, c.typed);

        RecordingContext context;
        field->drawRect(context, field->bounds());
        ASSERT_EQ(context.texts().size(), 1u);
        const TextOp drawn = context.texts()[0];
        const double width = sizeWithAttributes(drawn.text, drawn.attributes).width;
        // Every case's text is wider than the 239 points between the inset and the field's edge,
        // so the field must scroll.
        ASSERT_GT(width, right - left) << "longer than the field";
        EXPECT_GE(drawn.rect.size.width, width) << "on one line";
        // Where the drawn text ends; since it is wider than the field and ends near its right
        // edge, the text starts left of the inset.
        const double end = drawn.rect.origin.x + width;
        ASSERT_EQ(context.fills().size(), 1u);
        const CGRect caret = context.fills()[0].path.boundingBox();
        EXPECT_NEAR(caret.origin.x, end, 1e-9) << "the caret right after the last character";
        EXPECT_LE(CGRectGetMaxX(caret), right) << "inside the field";
        EXPECT_GT(caret.origin.x, right - 10) << "at its right edge";

        // Deleting scrolls back until the text starts after the inset again, once it fits.
        for (std::size_t remaining = c.typed.size(); remaining > 0; --remaining) {
            backspace();
            context.clear();
            field->drawRect(context, field->bounds());
            ASSERT_EQ(context.texts().size(), 1u);
            if (context.texts()[0].rect.origin.x == left)
                break;
        }
        const TextOp fitting = context.texts()[0];
        EXPECT_EQ(fitting.rect.origin.x, left);
        EXPECT_LE(sizeWithAttributes(fitting.text, fitting.attributes).width, right - left);

        // Out of the field, a long text shows its start.
        type(*field, c.typed);
        field->resignFirstResponder();
        context.clear();
        field->drawRect(context, field->bounds());
        ASSERT_EQ(context.texts().size(), 1u);
        EXPECT_EQ(context.texts()[0].rect.origin.x, left);
        EXPECT_TRUE(context.fills().empty()) << "no caret";
        // Each case builds its own field, so the previous one is removed before the next.
        field->removeFromSuperview();
    }
}

} // namespace
