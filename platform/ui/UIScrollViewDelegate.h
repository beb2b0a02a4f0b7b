#pragma once

namespace platform {

class UIScrollView;

// Told of a scroll view's scrolling; held weakly by the scroll view.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;

    // Every change of the content offset, by a drag, an animation or the program.
    virtual void scrollViewDidScroll(UIScrollView& scrollView);
};

} // namespace platform
