#pragma once

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSError.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One chart point: where it lies (an hour stamp "MM-dd HH", a day "MM-dd" or a spread
// level) and its value as decimal text. Either may be absent.
class CoordinateItem {
public:
    using Text = std::optional<std::string>;

    static std::shared_ptr<CoordinateItem> coordinateItemWithXValue(Text xValue, Text yValue);

    const Text& xValue() const { return xValue_; }
    void setXValue(Text v) { xValue_ = std::move(v); }
    const Text& yValue() const { return yValue_; }
    void setYValue(Text v) { yValue_ = std::move(v); }

private:
    Text xValue_;
    Text yValue_;
};

// What a statistics request hands back: the points (absent when there are none to show),
// the request's error, and the start date of the asked period.
using CoordinateItemsCompletionHandle = std::function<void(
    std::optional<std::vector<std::shared_ptr<CoordinateItem>>> items,
    std::optional<platform::NSError> error, std::optional<platform::NSDate> date)>;

// A yValue as the charts read it: the leading decimal number of the text (blanks, sign,
// digits, point, exponent), 0 when the text is absent or does not begin with one.
double coordinateNumber(const std::optional<std::string>& text);

// The hourly entries of a statistics answer ("data"."timecount"), each "time" cut to
// "MM-dd HH". Absent when the answer has another shape: no "data" object, no
// "timecount" list, or an entry that is not an object.
std::optional<nlohmann::json> hourEntries(std::optional<nlohmann::json>& answer);
