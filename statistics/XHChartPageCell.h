#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/ui/collections/UICollectionViewCell.h"
#include "platform/ui/controls/UIActivityIndicatorView.h"
#include "statistics/Statistic.h"
#include "statistics/charts/ChartRules.h"

#include <memory>
#include <optional>
#include <string>

class XHHourlyChart;

// What the four statistics pages share: a chart with a spinner above it, and the road
// from a refresh to the drawn answer. A page says which model request it sends and how
// an answer goes onto its chart; the spinner turns while the request is out.
class XHChartPageCell : public platform::UICollectionViewCell {
public:
    // A statistics model's request operation.
    using PointsRequest = void (*)(const std::string& nameId, long time,
                                   CoordinateItemsCompletionHandle completion);

    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator() const {
        return activityIndicator_.lock();
    }

    // Hides the chart behind the turning spinner and asks the page's model anew; the
    // answer, failed or not, brings the chart back with what it holds. The request keeps
    // the cell until then.
    void refreshWithID(const std::string& nameId, long time);

protected:
    explicit XHChartPageCell(const platform::CGRect& frame) : UICollectionViewCell(frame) {}

    // Adds the chart and, above it, a grey spinner of 100 x 100 centred in the page.
    void addChart(const std::shared_ptr<platform::UIView>& chart);
    std::shared_ptr<platform::UIView> chartView() const { return chart_.lock(); }

    // The request for `time`; none leaves the page loading.
    virtual PointsRequest pointsRequest(long time) const = 0;
    // Puts an answer of the request for `time` on the chart, which is there, and has it
    // redrawn.
    virtual void showPoints(chart::CoordinateItems items, std::optional<platform::NSDate> date,
                            long time) = 0;

    // What the hourly pages set: the points, the period's start and the day step; the
    // layer is redrawn too when asked.
    static void showHours(XHHourlyChart& view, chart::CoordinateItems items,
                          std::optional<platform::NSDate> date, long day, bool redrawLayer);

private:
    // The spinner shows and turns; the chart hides.
    void beginLoading(platform::UIView* chart);
    // The spinner stops and hides; the chart shows.
    void endLoading(platform::UIView* chart);

    std::weak_ptr<platform::UIView> chart_;
    std::weak_ptr<platform::UIActivityIndicatorView> activityIndicator_;
};
