// One drawing pass of each chart view at scale 2 into a Cairo image surface: the view's
// drawRect straight onto Cairo, then its segment or bar layers as they show once their
// animations have ended. Beside each, a baseline that paints the same primitives (fills,
// strokes, the same texts) with Cairo directly, its texts laid out once by Pango and kept
// across passes as the app keeps its laid-out texts. The week bars also write their value
// labels to the log, so their baseline writes the same lines, one write each. The hourly
// views also draw an odd answer of 960 points, forty to an hour, beside the day's 24 in
// the same run: the figure is the ratio of the two.

#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CairoContext.h"
#include "statistics/charts/ChartView.h"
#include "statistics/charts/XHBarChatView.h"
#include "statistics/charts/XHReadingQuantityChartView.h"
#include "statistics/charts/XHShareChartView.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kW = 330;
constexpr double kH = 440;
constexpr double kScale = 2;
const platform::CGRect kFrame = platform::CGRectMake(0, 0, kW, kH);

// Hourly values of a day, 08-15 00 to 08-15 23.
constexpr double kDay[24] = {2,  1,  0,  0,  0,  1,  4,  9,  15, 18, 16, 14,
                             17, 13, 12, 11, 14, 19, 24, 27, 22, 15, 8,  4};
constexpr double kWeek[7] = {312, 280, 0, 147, 405, 377, 96};

class Target {
public:
    Target()
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kW * kScale),
                                              static_cast<int>(kH * kScale))) {
        cairo_surface_set_device_scale(surface_, kScale, kScale);
        cr_ = cairo_create(surface_);
    }
    ~Target() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    cairo_t* cr() const { return cr_; }
    void clear() const {
        cairo_save(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr_);
        cairo_restore(cr_);
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The log (standard error) goes to the null device while a pass that writes to it runs: the
// writes are still made, but what a terminal or a pipe reading them costs stays out of the
// figure.
class LogToNull {
public:
    LogToNull() : saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~LogToNull() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    LogToNull(const LogToNull&) = delete;
    LogToNull& operator=(const LogToNull&) = delete;

private:
    int saved_;
};

// The day's hourly values. Past 24 points the hours come round again: with the same values
// (an answer that repeats its day), or each round half a unit higher (an answer whose
// points all differ).
enum class Rounds { Repeat, Differ };
chart::CoordinateItems dayPoints(double scale, int count, Rounds rounds = Rounds::Repeat) {
    std::vector<std::shared_ptr<CoordinateItem>> items;
    for (int i = 0; i < count; ++i) {
        const int hour = i % 24;
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "08-15 %02d", hour);
        const double value = kDay[hour] + (rounds == Rounds::Differ ? 0.5 * (i / 24) : 0);
        items.push_back(
            CoordinateItem::coordinateItemWithXValue(stamp, std::to_string(value * scale)));
    }
    return items;
}

chart::CoordinateItems counts(const double* values, int count) {
    std::vector<std::shared_ptr<CoordinateItem>> items;
    for (int i = 0; i < count; ++i)
        items.push_back(CoordinateItem::coordinateItemWithXValue("-", std::to_string(values[i])));
    return items;
}

platform::NSDate localDate(const char* stamp) {
    return *platform::NSDateFormatter("yyyy-MM-dd HH").dateFromString(stamp);
}

template <typename View>
std::shared_ptr<View> hourlyView(double scale, int count, Rounds rounds = Rounds::Repeat) {
    auto view = std::make_shared<View>(kFrame);
    view->setCurrTime(localDate("2023-08-15 10"));
    view->setDay(1);
    view->setCoordinateItems(dayPoints(scale, count, rounds));
    return view;
}

void chartPass(benchmark::State& state, platform::UIView& view, double animationSeconds) {
    platform::RunLoop::main().useManualClock(1'000'000);
    Target target;
    platform::CairoContext context(target.cr());
    for (auto _ : state) {
        target.clear();
        context.setFillColor(view.backgroundColor());
        context.fillRect(view.bounds());
        view.drawRect(context, view.bounds());
        platform::RunLoop::main().advance(animationSeconds);
        for (const auto& layer : view.layer()->sublayers())
            layer->renderInContext(context);
    }
    platform::RunLoop::main().useRealClock();
}

// The argument is the number of points.
void BM_ReadingQuantityChartView(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    chartPass(state, *hourlyView<XHReadingQuantityChartView>(1, count), 2.0);
}
void BM_ReadingQuantityChartViewAllDiffer(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    chartPass(state, *hourlyView<XHReadingQuantityChartView>(1, count, Rounds::Differ), 2.0);
}
void BM_ShareChartView(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    chartPass(state, *hourlyView<XHShareChartView>(0.01, count), 1.0);
}
void BM_HeatChartView(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    chartPass(state, *hourlyView<ChartView>(0.137, count), 2.0);
}
void BM_ReadingQuantityWeek(benchmark::State& state) {
    XHReadingQuantityChartView view(kFrame);
    view.setCurrTime(localDate("2023-08-07 10"));
    view.setDay(8);
    view.setCoordinateItems(counts(kWeek, 7));
    LogToNull quiet;
    chartPass(state, view, 1.0);
}
void BM_BarChatView(benchmark::State& state) {
    XHBarChatView view(kFrame);
    std::vector<double> levels(kDay, kDay + 24);
    view.setCoordinateItems(counts(levels.data(), 24));
    chartPass(state, view, 1.0);
}

// The baselines: the same fills, strokes and texts, with the positions worked out once.

struct Text {
    std::string text;
    double x;
    double y;
    double width; // 0: one line at the point
};

void setRgb(cairo_t* cr, int r, int g, int b, double alpha = 1) {
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, alpha);
}

void paintCanvas(cairo_t* cr) {
    setRgb(cr, 245, 247, 247);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.4);
    cairo_set_line_width(cr, 0.5);
    for (int k = 0; k <= 10; ++k) {
        cairo_move_to(cr, 40, 20 + 40 * k);
        cairo_line_to(cr, kW, 20 + 40 * k);
        cairo_stroke(cr);
    }
}

PangoLayout* grayLayout(cairo_t* cr, double size) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    return layout;
}

// The labels of a chart, each laid out once and kept, as the app keeps its laid-out texts
// from pass to pass; a pass only shows them.
class Labels {
public:
    explicit Labels(cairo_t* cr) : cr_(cr) {}
    ~Labels() {
        for (const Shown& s : shown_)
            g_object_unref(s.layout);
    }
    Labels(const Labels&) = delete;
    Labels& operator=(const Labels&) = delete;

    void add(const Text& t) {
        PangoLayout* layout = grayLayout(cr_, 10);
        pango_layout_set_width(layout, t.width > 0 ? static_cast<int>(t.width * PANGO_SCALE) : -1);
        pango_layout_set_text(layout, t.text.data(), static_cast<int>(t.text.size()));
        shown_.push_back({layout, t.x, t.y});
    }
    // A bar's count centred over the bar, its bottom on the bar's top.
    void addOverBar(const std::string& text, const platform::CGRect& bar) {
        PangoLayout* layout = grayLayout(cr_, 10);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        int width = 0;
        int height = 0;
        pango_layout_get_size(layout, &width, &height);
        shown_.push_back({layout, bar.origin.x + 5 - static_cast<double>(width) / PANGO_SCALE / 2,
                          bar.origin.y - static_cast<double>(height) / PANGO_SCALE});
    }
    void paint() const {
        cairo_set_source_rgb(cr_, 0.5, 0.5, 0.5);
        for (const Shown& s : shown_) {
            cairo_move_to(cr_, s.x, s.y);
            pango_cairo_show_layout(cr_, s.layout);
        }
    }

private:
    struct Shown {
        PangoLayout* layout;
        double x;
        double y;
    };
    cairo_t* cr_;
    std::vector<Shown> shown_;
};

void paintBars(cairo_t* cr, const std::vector<platform::CGRect>& bars) {
    setRgb(cr, 240, 107, 36);
    for (const auto& bar : bars) {
        cairo_rectangle(cr, bar.origin.x, bar.origin.y, bar.size.width, bar.size.height);
        cairo_fill(cr);
    }
}

std::vector<Text> valueLabels(const std::array<std::string, 11>& texts) {
    std::vector<Text> labels;
    for (int i = 0; i <= 10; ++i)
        labels.push_back({texts[static_cast<std::size_t>(i)], 0, 400.0 - 40 * i, 40});
    return labels;
}

// The reading chart's pass over `count` points of dayPoints, every dot and segment drawn.
void cairoHourly(benchmark::State& state, int count, Rounds rounds) {
    Target target;
    cairo_t* cr = target.cr();
    Labels labels(cr);
    for (int i = 0; i < 7; ++i) {
        char hour[16];
        std::snprintf(hour, sizeof hour, " %02d点", (4 * i) % 24);
        labels.add({hour, 38.0 + 40 * i, 420, 0});
        labels.add({i < 6 ? "08-15" : "08-16", 40.0 + 40 * i, 430, 0});
    }
    const chart::CoordinateItems points = dayPoints(1, count, rounds);
    std::vector<double> values;
    for (const auto& item : *points)
        values.push_back(std::stod(*item->yValue()));
    const double maximum = *std::max_element(values.begin(), values.end());
    for (const Text& t :
         valueLabels(chart::valueLabelTexts(chart::ValueFormat::OneDecimal, maximum)))
        labels.add(t);
    std::vector<platform::CGPoint> dots;
    for (std::size_t i = 0; i < values.size(); ++i)
        dots.push_back(
            {62.0 + 10 * static_cast<double>(i % 24), (1 - values[i] / maximum) * 400 + 20});

    for (auto _ : state) {
        target.clear();
        paintCanvas(cr);
        labels.paint();
        setRgb(cr, 241, 107, 35);
        for (const auto& dot : dots) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, dot.x, dot.y, 4, 0, 2 * G_PI);
            cairo_fill(cr);
        }
        // Each segment layer strokes its own piece once the line is drawn in.
        cairo_set_line_width(cr, 2);
        for (std::size_t k = 0; k + 1 < dots.size(); ++k) {
            cairo_move_to(cr, dots[k].x, dots[k].y);
            cairo_line_to(cr, dots[k + 1].x, dots[k + 1].y);
            cairo_stroke(cr);
        }
    }
}

void BM_CairoHourlyBaseline(benchmark::State& state) {
    cairoHourly(state, 24, Rounds::Repeat);
}
void BM_CairoHourlyAllDifferBaseline(benchmark::State& state) {
    cairoHourly(state, static_cast<int>(state.range(0)), Rounds::Differ);
}

void BM_CairoWeekBaseline(benchmark::State& state) {
    Target target;
    cairo_t* cr = target.cr();
    Labels labels(cr);
    const char* days[7] = {"08-09", "08-10", "08-11", "08-12", "08-13", "08-14", "08-15"};
    const double column = (kW - 40) / 7;
    for (int i = 0; i < 7; ++i)
        labels.add({days[i], 40 + i * column, 420, 0});
    const auto values = chart::valueLabelTexts(chart::ValueFormat::Whole, 410);
    for (const Text& t : valueLabels(values))
        labels.add(t);
    std::vector<platform::CGRect> bars;
    for (int i = 0; i < 7; ++i) {
        const double r = kWeek[i] / 410;
        bars.push_back(platform::CGRectMake(45 + i * column, 20 + (1 - r) * 400, 10, r * 400));
        if (kWeek[i] != 0)
            labels.addOverBar(std::to_string(static_cast<long>(kWeek[i])), bars.back());
    }

    LogToNull quiet;
    for (auto _ : state) {
        target.clear();
        paintCanvas(cr);
        paintBars(cr, bars);
        labels.paint();
        // Each value label as one line of the log; standard error is unbuffered.
        for (const std::string& value : values)
            std::fprintf(stderr, "%s\n", value.c_str());
    }
}

void BM_CairoSpreadBaseline(benchmark::State& state) {
    Target target;
    cairo_t* cr = target.cr();
    Labels labels(cr);
    for (int i = 0; i < 5; ++i)
        labels.add({"第" + std::to_string(i + 1) + "层", 57 + i * 58.0, 420, 0});
    for (const Text& t : valueLabels(chart::valueLabelTexts(chart::ValueFormat::Whole, 27)))
        labels.add(t);
    std::vector<platform::CGRect> bars;
    for (int i = 0; i < 5; ++i) {
        const double r = kDay[i] / 27;
        bars.push_back(platform::CGRectMake(62 + i * 58.0, 20 + (1 - r) * 400, 10, r * 400));
        labels.addOverBar(std::to_string(static_cast<int>(kDay[i])), bars.back());
    }

    for (auto _ : state) {
        target.clear();
        paintCanvas(cr);
        paintBars(cr, bars);
        labels.paint();
    }
}

} // namespace

BENCHMARK(BM_ReadingQuantityChartView)->Arg(24)->Arg(960)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadingQuantityChartViewAllDiffer)->Arg(960)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShareChartView)->Arg(24)->Arg(960)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeatChartView)->Arg(24)->Arg(960)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoHourlyBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoHourlyAllDifferBaseline)->Arg(960)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadingQuantityWeek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoWeekBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarChatView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoSpreadBaseline)->Unit(benchmark::kMicrosecond);
