#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIView.h"

#include <optional>

namespace platform {

enum UIActivityIndicatorViewStyle {
    UIActivityIndicatorViewStyleWhiteLarge, // 37 points, white
    UIActivityIndicatorViewStyleWhite,      // 20 points, white
    UIActivityIndicatorViewStyleGray,       // 20 points, grey
};

// A spinner: twelve spokes in the middle of its bounds, the brightest one stepping round
// twelve times a second on the run loop while it animates. With hidesWhenStopped (the
// default) it shows only while animating.
class UIActivityIndicatorView : public UIView {
public:
    static constexpr double stepInterval = 1.0 / 12;

    // Sized for the style.
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style);
    // White.
    explicit UIActivityIndicatorView(const CGRect& frame);
    ~UIActivityIndicatorView() override;

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    // Also takes the style's colour.
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
    const UIColor& color() const { return color_; }
    void setColor(const UIColor& color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_.has_value(); }

    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    void step();
    void scheduleStep();

    UIActivityIndicatorViewStyle style_ = UIActivityIndicatorViewStyleWhite;
    UIColor color_ = UIColor::whiteColor();
    bool hidesWhenStopped_ = true;
    int phase_ = 0;
    std::optional<RunLoop::TimerId> timer_;
};

} // namespace platform
