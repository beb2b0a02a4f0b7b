/*
 * Supplies the default style sheet as one raw string literal returned by pointer. The elements it
 * names become blocks, list items, table parts or hidden ones, and the common elements get their
 * usual margins, font sizes, weights and decorations.
 */
#include "platform/web/HtmlUserAgentStyle.h"

namespace platform {

// The pointer is to a string literal, which lives for the whole program. Callers may keep it and
// must not free it, and every call returns the same text.
const char* htmlUserAgentStyleSheet() {
    // The ul ul and ol ul selectors outrank plain ul by specificity, so a list inside a list shows
    // circles, while an ol keeps decimal from its own rule. The hidden attribute and the head-only
    // elements get display none, so they are never laid out.
    return R"(
html, address, blockquote, body, center, dd, div, dl, dt, fieldset, figcaption, figure,
footer, form, h1, h2, h3, h4, h5, h6, header, hr, main, nav, ol, p, pre, section, article,
aside, ul, legend, details, summary { display: block; }
head, title, meta, link, style, script, noscript, template, base, param { display: none; }
[hidden] { display: none; }

body { margin: 8px; }
p, blockquote, dl, figure, pre, ul, ol { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }
h1, h2, h3, h4, h5, h6, b, strong, th, dt { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
pre { white-space: pre; }
center { text-align: center; }
a[href] { color: #0000ee; text-decoration: underline; }
hr { border-style: solid; border-width: 1px; border-color: #c0c0c0; margin: 0.5em auto; }

ul, ol { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
li { display: list-item; }

table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }

img, input, button, select, textarea { display: inline-block; }
br { display: block; }
)";
}

} // namespace platform
