#pragma once

#include "platform/web/HtmlPageLimits.h"

#include <litehtml/litehtml.h>

namespace platform {

// What a page's size and depth do not bound: work of the layout engine that grows faster
// than the page. Both run on the styled element tree, before the engine spends the work.

// The engine tries every rule of a style sheet on every element and reads a matching
// rule's declarations anew for each element; content that a rule gives ::before and
// ::after boxes becomes words of their own in every element it matches. Adds the work of
// applying `sheet` to `work` (the elements times the rules, each rule weighing one more
// for every 64 bytes of its declarations) and holds it to maxPageStyleWork, and the
// words of the page's text with those the sheet would add to maxPageWords. Runs before
// the sheet is applied.
HtmlPageVerdict limitHtmlStyles(litehtml::element& root, const litehtml::css& sheet,
                                std::size_t& work);

// Clamps every colspan and rowspan as HTML does (to 1000 and 65534), then counts the cells
// of every table grid the engine is about to build (rows times columns, spanned cells
// included) against platformSettings().maxPageTableCells. Runs before the engine
// initialises the tree, which is when it builds the grids.
HtmlPageVerdict limitHtmlTables(litehtml::element& root);

// Floated boxes (each placed against the floats before it) against maxPageFloats, and the
// numbered items of each list (each counts the items before it) against maxPageListItems.
// Runs before each layout: media queries may change the styles between layouts.
HtmlPageVerdict checkHtmlLayoutWork(litehtml::element& root);

} // namespace platform
