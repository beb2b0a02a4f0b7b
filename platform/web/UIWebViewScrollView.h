#pragma once

#include "platform/ui/UIScrollView.h"

#include <functional>
#include <utility>

namespace platform {

// The scroll view of a web view: it tells the web view each time its offset changes, so
// that the page shows the part now in view, without taking the delegate, which belongs to
// whoever uses the web view.
class UIWebViewScrollView : public UIScrollView {
public:
    using OffsetChanged = std::function<void()>;

    explicit UIWebViewScrollView(const CGRect& frame) : UIScrollView(frame) {}

    void setOffsetChanged(OffsetChanged changed) { offsetChanged_ = std::move(changed); }

protected:
    void contentOffsetDidChange() override {
        if (offsetChanged_)
            offsetChanged_();
    }

private:
    OffsetChanged offsetChanged_;
};

} // namespace platform
