#include "platform/graphics/TextLayout.h"

#include <list>

#include <pango/pangocairo.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>

// Fontconfig keeps its font caches until the process ends; the leak checker of sanitized
// builds would report them at exit from every program that measures or draws text.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace platform {

namespace {

template <typename T> struct GDeleter {
    void operator()(T* p) const { g_object_unref(p); }
};
template <typename T> using GPtr = std::unique_ptr<T, GDeleter<T>>;

// Hinted metrics would make sizes depend on the scale of the target; the platform's text
// sizes are the same whatever the screen.
void useScaleFreeMetrics(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

// One context for every layout of a thread: making one loads the font map's settings
// anew, which costs more than laying out a short label. Pango's objects may not be shared
// between threads; its default font map is one per thread already.
PangoContext* sharedContext() {
    thread_local const GPtr<PangoContext> context = [] {
        PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
        useScaleFreeMetrics(made);
        return GPtr<PangoContext>(made);
    }();
    return context.get();
}

double fromPango(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

bool truncates(NSLineBreakMode mode) {
    return mode == NSLineBreakByTruncatingHead || mode == NSLineBreakByTruncatingTail ||
           mode == NSLineBreakByTruncatingMiddle;
}

PangoEllipsizeMode ellipsizeMode(NSLineBreakMode mode) {
    switch (mode) {
    case NSLineBreakByTruncatingHead:
        return PANGO_ELLIPSIZE_START;
    case NSLineBreakByTruncatingMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakByTruncatingTail:
        return PANGO_ELLIPSIZE_END;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

PangoAlignment pangoAlignment(NSTextAlignment alignment) {
    switch (alignment) {
    case NSTextAlignmentCenter:
        return PANGO_ALIGN_CENTER;
    case NSTextAlignmentRight:
        return PANGO_ALIGN_RIGHT;
    default:
        return PANGO_ALIGN_LEFT;
    }
}

} // namespace

struct TextLayout::Impl {
    GPtr<PangoLayout> layout;
    std::string text;
    TextAttributes attributes;
    double width = -1;
    int maxLines = 0;
    double maxHeight = 0;
    int shownLines = 0;
};

TextLayout::TextLayout(std::string_view text, const TextAttributes& attributes)
    : impl_(std::make_unique<Impl>()) {
    impl_->text = std::string(text);
    impl_->attributes = attributes;
    impl_->layout.reset(pango_layout_new(sharedContext()));

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, attributes.font.familyName().c_str());
    pango_font_description_set_weight(font, attributes.font.isBold() ? PANGO_WEIGHT_BOLD
                                                                     : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, attributes.font.pointSize() * PANGO_SCALE);
    pango_layout_set_font_description(impl_->layout.get(), font);
    pango_font_description_free(font);

    pango_layout_set_text(impl_->layout.get(), impl_->text.data(),
                          static_cast<int>(impl_->text.size()));
    if (attributes.proportionalWidths) {
        PangoAttrList* features = pango_attr_list_new();
        pango_attr_list_insert(features, pango_attr_font_features_new("palt"));
        pango_layout_set_attributes(impl_->layout.get(), features);
        pango_attr_list_unref(features);
    }
    pango_layout_set_alignment(impl_->layout.get(), pangoAlignment(attributes.alignment));
    pango_layout_set_justify(impl_->layout.get(), attributes.alignment == NSTextAlignmentJustified);
    apply();
}

TextLayout::~TextLayout() = default;

void TextLayout::setWidth(double width) {
    impl_->width = width;
    apply();
}

void TextLayout::limitLines(int maxLines, double maxHeight) {
    impl_->maxLines = std::max(0, maxLines);
    impl_->maxHeight = std::max(0.0, maxHeight);
    apply();
}

void TextLayout::apply() {
    PangoLayout* layout = impl_->layout.get();
    const NSLineBreakMode mode = impl_->attributes.lineBreakMode;
    pango_layout_set_width(layout, impl_->width >= 0 ? pango_units_from_double(impl_->width) : -1);
    pango_layout_set_wrap(layout, mode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR
                                                                    : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_height(layout, -1);

    const int all = pango_layout_get_line_count(layout);
    int limit = all;
    if (impl_->maxLines > 0)
        limit = std::min(limit, impl_->maxLines);
    if (impl_->maxHeight > 0) {
        int fit = 0;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            int top = 0;
            int bottom = 0;
            pango_layout_iter_get_line_yrange(iter, &top, &bottom);
            // A hair of tolerance: a band exactly one line high holds that line.
            if (fromPango(bottom) > impl_->maxHeight + 0.01)
                break;
            ++fit;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        limit = std::min(limit, std::max(1, fit));
    }
    if (limit < all && truncates(mode) && impl_->width >= 0) {
        pango_layout_set_ellipsize(layout, ellipsizeMode(mode));
        pango_layout_set_height(layout, -limit);
    }
    impl_->shownLines = std::min(limit, pango_layout_get_line_count(layout));
}

int TextLayout::lineCount() const {
    return impl_->text.empty() ? 0 : impl_->shownLines;
}

CGSize TextLayout::size() const {
    if (impl_->text.empty())
        return CGSizeZero;
    PangoLayout* layout = impl_->layout.get();
    double width = 0;
    double bottom = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int index = 0;
    do {
        if (index++ >= impl_->shownLines)
            break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        width = std::max(width, fromPango(logical.width));
        int top = 0;
        int lineBottom = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &lineBottom);
        bottom = fromPango(lineBottom);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return CGSizeMake(width, bottom);
}

CGRect TextLayout::inkRect() const {
    if (impl_->text.empty())
        return CGRectZero;
    PangoRectangle ink;
    pango_layout_get_extents(impl_->layout.get(), &ink, nullptr);
    return CGRectMake(fromPango(ink.x), fromPango(ink.y), fromPango(ink.width),
                      fromPango(ink.height));
}

void TextLayout::draw(cairo_t* cr, CGPoint topLeft) const {
    if (impl_->text.empty())
        return;
    PangoLayout* layout = impl_->layout.get();
    // The layout stands as it was measured: metrics are scale-free, and cairo draws the
    // glyphs at the target's own scale, so the context need not learn the target's matrix
    // (which would lay the text out a second time).

    cairo_save(cr);
    if (impl_->shownLines < pango_layout_get_line_count(layout)) {
        // Lines past the limit are laid out but not shown.
        const CGSize shown = size();
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        cairo_rectangle(cr, topLeft.x + fromPango(logical.x), topLeft.y,
                        std::max(shown.width, fromPango(logical.width)), shown.height);
        cairo_clip(cr);
    }
    cairo_move_to(cr, topLeft.x, topLeft.y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

namespace {

std::size_t mix(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t layoutKey(std::string_view text, const TextAttributes& a, double width,
                      double maxHeight) {
    std::size_t key = std::hash<std::string_view>{}(text);
    key = mix(key, std::hash<double>{}(width));
    key = mix(key, std::hash<double>{}(maxHeight));
    key = mix(key, std::hash<double>{}(a.font.pointSize()));
    key = mix(key, static_cast<std::size_t>(a.alignment) * 16 +
                       static_cast<std::size_t>(a.lineBreakMode) * 2 + (a.font.isBold() ? 1 : 0));
    return key;
}

} // namespace

const TextLayout& cachedTextLayout(std::string_view text, const TextAttributes& attributes,
                                   double width, double maxHeight) {
    struct Entry {
        std::size_t key;
        std::string text;
        TextAttributes attributes;
        double width;
        double maxHeight;
        std::unique_ptr<TextLayout> layout;
    };
    using Recent = std::list<Entry>;
    // A screen of a web page shows a few hundred words, each a text of its own.
    static constexpr std::size_t kKept = 1024;
    thread_local Recent recent; // most recent first
    // A pass asks for each of its labels at least once; a walk of the whole list with
    // full comparisons cost more than drawing some of them.
    thread_local std::unordered_multimap<std::size_t, Recent::iterator> index;
    const std::size_t key = layoutKey(text, attributes, width, maxHeight);
    for (auto [it, end] = index.equal_range(key); it != end; ++it) {
        const Recent::iterator entry = it->second;
        if (entry->text == text && entry->width == width && entry->maxHeight == maxHeight &&
            entry->attributes == attributes) {
            recent.splice(recent.begin(), recent, entry);
            return *entry->layout;
        }
    }
    auto layout = std::make_unique<TextLayout>(text, attributes);
    if (width >= 0) {
        layout->setWidth(width);
        layout->limitLines(0, maxHeight);
    }
    recent.push_front(
        Entry{key, std::string(text), attributes, width, maxHeight, std::move(layout)});
    index.emplace(key, recent.begin());
    if (recent.size() > kKept) {
        const Recent::iterator last = std::prev(recent.end());
        for (auto [it, end] = index.equal_range(last->key); it != end; ++it) {
            if (it->second == last) {
                index.erase(it);
                break;
            }
        }
        recent.pop_back();
    }
    return *recent.front().layout;
}

} // namespace platform
