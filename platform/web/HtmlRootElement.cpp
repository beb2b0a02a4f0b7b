/*
 * Holds a page to its limits at the two points where the engine passes through the root: the
 * styles before each sheet applies, and the tables before the tree initialises. Once a check
 * fails, neither step ever runs again.
 */
#include "platform/web/HtmlRootElement.h"

#include "platform/web/HtmlLayoutLimits.h"

namespace platform {

HtmlRootElement::HtmlRootElement(const std::shared_ptr<litehtml::document>& document)
    : litehtml::html_tag(document) {}

void HtmlRootElement::apply_stylesheet(const litehtml::css& sheet) {
    if (verdict_ == HtmlPageVerdict::Accepted)
        verdict_ = limitHtmlStyles(*this, sheet, styleWork_);
    // Checked again, since the limit just taken may have refused the page.
    if (verdict_ == HtmlPageVerdict::Accepted)
        litehtml::html_tag::apply_stylesheet(sheet);
}

void HtmlRootElement::init() {
    if (verdict_ == HtmlPageVerdict::Accepted)
        verdict_ = limitHtmlTables(*this);
    if (verdict_ == HtmlPageVerdict::Accepted)
        litehtml::html_tag::init();
}

} // namespace platform
