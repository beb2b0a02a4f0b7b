#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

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

// A yValue as the charts read it: the leading decimal number of the text (blanks, sign,
// digits, point, exponent), 0 when the text is absent or does not begin with one.
double coordinateNumber(const std::optional<std::string>& text);
