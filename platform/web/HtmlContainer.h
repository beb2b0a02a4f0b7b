#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/web/HtmlPageLimits.h"

#include <litehtml/litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// What the HTML layout engine asks of its host: fonts and text widths from our Pango
// text layout (every font in the system family), drawing of text, backgrounds, borders,
// list markers and images onto a CGContext, the viewport, and the page's images, which it
// asks the owner to fetch. Linked style sheets are not fetched and scripts are never run.
class HtmlRootElement;

class HtmlContainer final : public litehtml::document_container {
public:
    // Told of each image address the page needs (http and https only), once.
    using ImageRequest = std::function<void(const std::string& url)>;

    // Font sizes of the page's styles are clamped to [1, kMaxFontSize] pixels.
    static constexpr int kMaxFontSize = 512;

    HtmlContainer(std::string baseUrl, CGSize viewport, ImageRequest requestImage);
    ~HtmlContainer();
    HtmlContainer(const HtmlContainer&) = delete;
    HtmlContainer& operator=(const HtmlContainer&) = delete;

    void setViewport(CGSize viewport) { viewport_ = viewport; }
    // The image of an address asked for; null when it failed. False for an unknown address.
    bool setImage(const std::string& url, std::shared_ptr<UIImage> image);
    // The address `src` stands for on this page; empty when it is not http or https.
    std::string absoluteURL(const std::string& src, const char* baseUrl) const;

    // Whether the element tree that the engine built through this container keeps to the
    // limits that only the styled tree shows (limitHtmlTables).
    HtmlPageVerdict treeVerdict() const;

    // Where set_clip and del_clip, which get no drawing context, apply while drawing.
    void setCurrentContext(CGContext* context) { current_ = context; }

    // litehtml::document_container
    litehtml::uint_ptr create_font(const char* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const char* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const char* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override;
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;
    void set_caption(const char* caption) override;
    void set_base_url(const char* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc,
              const litehtml::element::ptr& el) override;
    void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
    void set_cursor(const char* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius,
                  bool valid_x, bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element>
    create_element(const char* tag_name, const litehtml::string_map& attributes,
                   const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
    void split_text(const char* text, const std::function<void(const char*)>& on_word,
                    const std::function<void(const char*)>& on_space) override;

private:
    struct Font {
        UIFont font;
        unsigned int decoration;
        litehtml::font_metrics metrics;
    };

    const Font* font(litehtml::uint_ptr handle) const;
    // The size of `text` set on one line in a font that exists.
    CGSize textSize(std::string_view text, litehtml::uint_ptr hFont);
    std::shared_ptr<UIImage> image(const std::string& src, const char* baseUrl) const;

    std::string baseUrl_;
    CGSize viewport_;
    ImageRequest requestImage_;
    CGContext* current_ = nullptr;
    std::weak_ptr<HtmlRootElement> root_;
    std::map<litehtml::uint_ptr, Font> fonts_;
    litehtml::uint_ptr nextFont_ = 1;
    std::map<std::pair<litehtml::uint_ptr, std::string>, CGSize> sizes_; // one line each
    std::map<std::string, std::shared_ptr<UIImage>> images_; // null while loading or failed
};

} // namespace platform
