#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Passkey.h"
#include "platform/ui/UIScrollViewDelegate.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <optional>

namespace platform {

class TouchDispatcher;

// A view whose bounds origin (the content offset) moves over a larger content. A finger
// that moves more than dragThreshold points along an axis the content overflows drags
// it: the content follows the finger exactly (past the ends by half the excess when it
// bounces, else not at all). On release a paging scroll view settles on a whole page:
// the next or previous one when the drag moved at least half a page away from the page
// it began on, else that page again (see pagingTarget). Without paging it stops where it
// is, springing back into range after a bounce; there is no momentum. Settling and
// animated offsets move over animationDuration seconds in steps on the main run loop (in
// all its modes), each step reported to the delegate. Offsets a finger or a step gives
// fall on the main screen's pixel grid, so the content moves by whole pixels; offsets set
// by the program and page targets are kept as given. While a finger drags it, the main
// run loop runs in the tracking mode. Scroll indicators are not drawn.
class UIScrollView : public UIView {
public:
    static constexpr double dragThreshold = 10;
    static constexpr double animationDuration = 0.3;
    static constexpr double wheelStep = 40;

    UIScrollView();
    explicit UIScrollView(const CGRect& frame);
    ~UIScrollView() override;

    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size) { contentSize_ = size; }
    CGPoint contentOffset() const { return bounds().origin; }
    // Ends a running animation. Not clamped to the content.
    void setContentOffset(CGPoint offset);
    void setContentOffset(CGPoint offset, bool animated);

    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) {
        delegate_ = delegate;
    }

    bool isDragging() const { return dragStart_.has_value(); }
    // The content overflows the bounds along the axis and scrolling is enabled.
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    // The finger, from the window's touch dispatcher: going down stops an animation where
    // it is; a drag follows it by the finger's movement from where it began; a touch that
    // stopped a paging view mid-slide settles it when it lifts.
    void stopAnimation(Passkey<TouchDispatcher>) { stopAnimation(); }
    void beginDragging(Passkey<TouchDispatcher>);
    void dragBy(CGPoint translation, Passkey<TouchDispatcher>);
    void endDragging(Passkey<TouchDispatcher>);
    void settleOnPage(Passkey<TouchDispatcher>);

    // A mouse wheel turned by `notches` (positive: towards the end of the content) over a
    // view that scrolls horizontally: one page per notch when paging, animated and counted
    // from where a running animation is heading; else wheelStep points per notch at once.
    // Stays within the content. False when the view cannot scroll horizontally.
    bool scrollHorizontallyByWheel(int notches);
    bool isAnimating() const { return animation_.has_value(); }

    // Along one axis: where a paging drag that began at `startOffset` and was released at
    // `offset` settles, for pages of `pageLength` and offsets from 0 to `maxOffset`.
    static double pagingTarget(double startOffset, double offset, double pageLength,
                               double maxOffset);

protected:
    // After each change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}

private:
    struct Animation {
        CGPoint from;
        CGPoint to;
        double begin;
        RunLoop::TimerId timer;
    };

    CGPoint maxOffset() const;
    void applyOffset(CGPoint offset);
    void animateTo(CGPoint target);
    void stopAnimation();
    void animationStep();

    CGSize contentSize_;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool scrollEnabled_ = true;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    std::weak_ptr<UIScrollViewDelegate> delegate_;
    std::optional<CGPoint> dragStart_;
    std::optional<Animation> animation_;
};

} // namespace platform
