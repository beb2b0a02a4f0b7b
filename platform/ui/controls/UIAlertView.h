#pragma once

#include "platform/ui/UIView.h"
#include "platform/ui/controls/UIAlertViewDelegate.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UILabel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A modal message over the key window: the window dims and a white box in the middle
// shows the title, the message and the buttons (side by side when there are two, the
// cancel button on the left; else one under the other, the cancel button last). A tap
// on a button tells the delegate and closes the alert; nothing else under it can be
// touched meanwhile. The window holds a shown alert, so the app need not.
class UIAlertView : public UIView {
public:
    static constexpr double boxWidth = 270;

    UIAlertView(std::optional<std::string> title, std::optional<std::string> message,
                const std::shared_ptr<UIAlertViewDelegate>& delegate,
                std::optional<std::string> cancelButtonTitle,
                std::vector<std::string> otherButtonTitles = {});

    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& message() const { return message_; }
    std::shared_ptr<UIAlertViewDelegate> delegate() const { return delegate_.lock(); }
    long numberOfButtons() const { return static_cast<long>(buttonTitles_.size()); }
    // -1 without a cancel button.
    long cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
    std::string buttonTitleAtIndex(long index) const;

    // Over the key window (logged and ignored without one, or when the alert is not held
    // by a std::shared_ptr).
    void show();
    bool isVisible() const { return superview() != nullptr; }

    void layoutSubviews() override;

private:
    void tapped(long index);

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    std::weak_ptr<UIAlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    bool hasCancel_;
    std::shared_ptr<UIView> box_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> messageLabel_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    std::vector<std::shared_ptr<UIView>> separators_;
};

} // namespace platform
