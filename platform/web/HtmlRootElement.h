#pragma once

#include "platform/web/HtmlPageLimits.h"

#include <litehtml/litehtml.h>

#include <memory>

namespace platform {

// The root element (html) of a page: the engine applies each style sheet to the tree from
// it, and initialises the tree from it once the page is read and styled, building every
// table's grid on the way. So that is where the styles and the tables are held to their
// limits (limitHtmlStyles, limitHtmlTables). A page beyond one is left unstyled and
// uninitialised, never to be laid out.
class HtmlRootElement final : public litehtml::html_tag {
public:
    explicit HtmlRootElement(const std::shared_ptr<litehtml::document>& document);

    HtmlPageVerdict verdict() const { return verdict_; }

    void apply_stylesheet(const litehtml::css& sheet) override;
    void init() override;

private:
    HtmlPageVerdict verdict_ = HtmlPageVerdict::Accepted;
    std::size_t styleWork_ = 0;
};

} // namespace platform
