#pragma once

#include "platform/ui/UIView.h"

#include <memory>

namespace platform {

class NSTimer;

// The spinner of the progress overlay: twelve white spokes, the brightest one stepping
// round while it animates. Its size is kSize x kSize.
class ProgressOverlaySpinner : public UIView {
public:
    static constexpr double kSize = 37;
    static constexpr int kSpokes = 12;

    ProgressOverlaySpinner();
    ~ProgressOverlaySpinner() override;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    // The spoke drawn brightest.
    int phase() const { return phase_; }

    void drawRect(CGContext& context, const CGRect& rect) override;

private:
    std::shared_ptr<NSTimer> timer_;
    int phase_ = 0;
};

} // namespace platform
