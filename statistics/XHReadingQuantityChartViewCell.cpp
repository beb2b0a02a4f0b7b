/*
 * Fills pager page 0 with reading quantities. pointsRequest hands out the reading-quantity request
 * for any time up to kWeek. showPoints then draws the answer by the hour. For the week it first
 * folds the hourly items into seven day sums with weekPoints.
 */
#include "statistics/XHReadingQuantityChartViewCell.h"

#include "statistics/XHReadingQuantityModel.h"
#include "statistics/charts/ChartRules.h"

#include <cstdio>
#include <utility>

using namespace platform;

XHReadingQuantityChartViewCell::XHReadingQuantityChartViewCell(const CGRect& frame)
    : XHChartPageCell(frame) {
    addChart(std::make_shared<XHReadingQuantityChartView>(frame));
}

XHChartPageCell::PointsRequest XHReadingQuantityChartViewCell::pointsRequest(long time) const {
    // Only times above kWeek get no request. Every smaller time, including negative ones and 7,
    // gets the same reading-quantity request.
    if (time > kWeek)
        return nullptr;
    return &XHReadingQuantityModel::requestWithReadingQuantity;
}

void XHReadingQuantityChartViewCell::showPoints(chart::CoordinateItems items,
                                                std::optional<NSDate> date, long time) {
    // Only the week answer is regrouped into day sums. A missing item list is passed on as it is.
    if (time == kWeek && items)
        items = weekPoints(*items, date);
    showHours(*readingQuantityView(), std::move(items), date,
              time == kWeek ? XHReadingQuantityChartView::kWeekDay : 1, true);
}

chart::CoordinateItems XHReadingQuantityChartViewCell::weekPoints(
    const std::vector<std::shared_ptr<CoordinateItem>>& items, const std::optional<NSDate>& date) {
    const NSDateFormatter formatter("MM-dd");
    std::optional<NSDate> day;
    // day starts one day after date and is moved on once more before each label is made. A date of
    // 03-01 therefore gives the labels 03-03, 03-04 and so on up to 03-09.
    if (date)
        day = dateByAddingDays(*date, 1);
    std::vector<std::shared_ptr<CoordinateItem>> points;
    for (int i = 0; i < kWeekDays; ++i) {
        std::optional<std::string> label;
        if (day) {
            day = dateByAddingDays(*day, 1);
            label = formatter.stringFromDate(*day);
        }
        float sum = 0;
        for (const auto& item : items) {
            // Without a date every label is absent, so each day sums to 0. Null items are skipped
            // in every case.
            if (!item || !label)
                continue;
            // An hour stamp "MM-dd HH" counts for the day it begins with.
            const auto& x = item->xValue();
            if (x && x->size() >= label->size() && x->compare(0, label->size(), *label) == 0)
                sum += chart::floatValue(item->yValue());
        }
        char text[64];
        // The sum goes back in as text with six decimals, so a sum of 12 becomes "12.000000" for
        // the chart to read.
        std::snprintf(text, sizeof text, "%f", static_cast<double>(sum));
        points.push_back(CoordinateItem::coordinateItemWithXValue(label, std::string(text)));
    }
    return points;
}
