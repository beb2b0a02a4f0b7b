/*
 * Handles loading for every chart page. addChart puts in the subclass's chart and, above it, a
 * hidden spinner, and keeps only weak links to both. refreshWithID shows the spinner, takes the
 * subclass's request for the time and sends it. The request's completion stops the spinner and
 * passes the points to the subclass's showPoints, but only if the chart still exists.
 */
#include "statistics/XHChartPageCell.h"

#include "statistics/charts/XHHourlyChart.h"

#include <utility>

using namespace platform;

void XHChartPageCell::addChart(const std::shared_ptr<UIView>& chart) {
    addSubview(chart);
    chart_ = chart;
    const CGRect page = frame();
    // The spinner is centred on the cell's frame size: 50 is half of its 100-point side.
    auto spinner = std::make_shared<UIActivityIndicatorView>(
        CGRectMake(page.size.width / 2 - 50, page.size.height / 2 - 50, 100, 100));
    spinner->setActivityIndicatorViewStyle(UIActivityIndicatorViewStyleGray);
    spinner->setContentMode(UIViewContentModeCenter);
    spinner->setHidden(true);
    addSubview(spinner);
    activityIndicator_ = spinner;
}

void XHChartPageCell::refreshWithID(const std::string& nameId, long time) {
    beginLoading(chartView().get());
    const PointsRequest request = pointsRequest(time);
    // With no request there is no completion, so the spinner keeps turning and the chart stays
    // hidden.
    if (!request)
        return;
    // The completion holds a strong pointer, so the cell lives until the answer arrives, even
    // after it leaves the pager.
    auto self = std::static_pointer_cast<XHChartPageCell>(shared_from_this());
    request(nameId, time, [self, time](auto items, auto, auto date) {
        const auto chart = self->chartView();
        self->endLoading(chart.get());
        if (chart)
            self->showPoints(std::move(items), date, time);
    });
}

void XHChartPageCell::showHours(XHHourlyChart& view, chart::CoordinateItems items,
                                std::optional<NSDate> date, long day, bool redrawLayer) {
    view.setCoordinateItems(std::move(items));
    view.setCurrTime(date);
    view.setDay(day);
    // Only callers that ask for it get the layer redrawn. The view is always marked for display.
    if (redrawLayer)
        view.layer()->setNeedsDisplay();
    view.setNeedsDisplay();
}

void XHChartPageCell::beginLoading(UIView* chart) {
    const auto spinner = activityIndicator();
    if (spinner)
        spinner->setHidden(false);
    if (chart)
        chart->setHidden(true);
    if (spinner)
        spinner->startAnimating();
}

void XHChartPageCell::endLoading(UIView* chart) {
    if (const auto spinner = activityIndicator()) {
        spinner->stopAnimating();
        spinner->setHidden(true);
    }
    if (chart)
        chart->setHidden(false);
}
