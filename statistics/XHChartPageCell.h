#pragma once

#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UICollectionViewCell.h"

#include <memory>

// What the four statistics pages share: a chart with a spinner above it, the spinner
// turning while the page's request is out.
class XHChartPageCell : public platform::UICollectionViewCell {
public:
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator() const {
        return activityIndicator_.lock();
    }

protected:
    explicit XHChartPageCell(const platform::CGRect& frame) : UICollectionViewCell(frame) {}

    // Adds the chart and, above it, a grey spinner of 100 x 100 centred in the page.
    void addChart(const std::shared_ptr<platform::UIView>& chart);
    // The spinner shows and turns; the chart hides.
    void beginLoading(platform::UIView* chart);
    // The spinner stops and hides; the chart shows.
    void endLoading(platform::UIView* chart);

private:
    std::weak_ptr<platform::UIActivityIndicatorView> activityIndicator_;
};
