#pragma once

#include "platform/ui/UIView.h"
#include "platform/ui/controls/UIActivityIndicatorView.h"
#include "platform/ui/controls/UILabel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A busy overlay over a view (the platform's progress HUD): a dark rounded panel in the
// middle holding a spinner and, under it, a label. It covers the view it was made for and
// is hidden until shown; it fades in and out over kFadeDuration, any number of times.
// While it shows, it takes the touches meant for what lies under it.
class ProgressOverlay : public UIView {
public:
    static constexpr double kFadeDuration = 0.3;
    static constexpr double kMargin = 20;

    // Covers the bounds of `view` (no view: an empty frame); the caller adds it to `view`.
    explicit ProgressOverlay(const UIView* view);

    const std::string& labelText() const { return label_->text(); }
    void setLabelText(const std::string& text);
    // Whether what lies behind is darkened; off unless set.
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool dim);

    void show(bool animated);
    // Does nothing when it is not shown.
    void hide(bool animated);
    // From show until hide (the fade-out included).
    bool isShown() const { return shown_; }

    const std::shared_ptr<UIView>& panel() const { return panel_; }
    const std::shared_ptr<UIActivityIndicatorView>& spinner() const { return spinner_; }
    const std::shared_ptr<UILabel>& label() const { return label_; }

    void layoutSubviews() override;

private:
    void finishHiding(std::uint64_t generation);

    std::shared_ptr<UIView> panel_;
    std::shared_ptr<UIActivityIndicatorView> spinner_;
    std::shared_ptr<UILabel> label_;
    bool dimBackground_ = false;
    bool shown_ = false;
    std::uint64_t generation_ = 0; // tells a fade-out's end from a later show
};

} // namespace platform
