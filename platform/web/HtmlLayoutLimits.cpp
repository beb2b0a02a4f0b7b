/*
 * Checks a styled litehtml tree against the platform's page limits before the engine spends the
 * work those limits guard. Every check walks the tree with forEachElement. limitHtmlStyles counts
 * elements against the sheet's weighted rules. It then tries only the rules that mention content,
 * to bound the words their ::before and ::after boxes add. limitHtmlTables first rewrites
 * oversized span attributes in place, then replays the engine's grid building for each table
 * through gridCells. checkHtmlLayoutWork counts floats over the whole tree and numbered list items
 * per parent. limitHtmlStyles also adds to the caller's work counter, so the budget carries across
 * calls that share it.
 */
#include "platform/web/HtmlLayoutLimits.h"

#include "platform/foundation/PlatformSettings.h"

#include <litehtml/el_text.h>
#include <litehtml/iterators.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr long kMaxColspan = 1000;
constexpr long kMaxRowspan = 65534;

// Every element of the tree, parents before children, without recursion.
void forEachElement(litehtml::element& root, const std::function<void(litehtml::element&)>& visit) {
    // A stack instead of recursion, so a deep tree cannot exhaust the call stack; children are
    // pushed last to first so that child 0 is popped first, giving document order.
    std::vector<litehtml::element*> pending{&root};
    while (!pending.empty()) {
        litehtml::element* element = pending.back();
        pending.pop_back();
        visit(*element);
        const int children = static_cast<int>(element->get_children_count());
        for (int i = children - 1; i >= 0; --i)
            pending.push_back(element->get_child(i).get());
    }
}

// The number the engine reads from the attribute (it takes the leading integer), read
// without overflowing an int.
long spanOf(const litehtml::element& element, const char* name) {
    // A missing attribute reads as "1" and text with no leading number reads as 0; strtol
    // saturates instead of wrapping, so "99999999999" stays a huge positive value and is clamped.
    return std::strtol(element.get_attr(name, "1"), nullptr, 10);
}

void clampSpan(litehtml::element& element, const char* name, long limit) {
    // Only attributes that are present and too large are rewritten (colspan="5000" becomes
    // "1000"); a missing attribute stays missing.
    if (element.get_attr(name) != nullptr && spanOf(element, name) > limit)
        element.set_attr(name, std::to_string(limit).c_str());
}

long clampedSpan(const litehtml::element& element, const char* name) {
    const long value = spanOf(element, name);
    // Zero, negative or unreadable spans count as 1, so every cell occupies at least one column
    // and one row.
    return value < 1 ? 1 : value;
}

bool isTable(const litehtml::element& element) {
    const litehtml::style_display display = element.get_display();
    return display == litehtml::display_table || display == litehtml::display_inline_table;
}

// The cells of the grid the engine builds for `table`, as it finds its rows and cells;
// stops counting past `limit`. A cell spanning rows holds its columns in the rows below,
// which pushes their cells to the right; every row is as long as the longest.
std::size_t gridCells(const litehtml::element::ptr& table, std::size_t limit) {
    litehtml::go_inside_table inside;
    litehtml::table_rows_selector rowsOnly;
    litehtml::table_cells_selector cellsOnly;
    litehtml::elements_iterator rows(table, &inside, &rowsOnly);
    std::vector<std::size_t> heldUntil; // per column: the first row no longer spanned
    std::size_t rowCount = 0;
    std::size_t width = 0;
    for (litehtml::element::ptr row = rows.next(false); row; row = rows.next(false)) {
        std::size_t column = 0;
        litehtml::elements_iterator cells(row, &inside, &cellsOnly);
        for (litehtml::element::ptr cell = cells.next(); cell; cell = cells.next()) {
            // Skips columns still held by a rowspan from rows above: a rowspan=3 cell at column 0
            // of row 0 sets heldUntil[0] to 3, so in rows 1 and 2 the first cell starts at column
            // 1.
            while (column < heldUntil.size() && heldUntil[column] > rowCount)
                ++column;
            const auto colspan = static_cast<std::size_t>(clampedSpan(*cell, "colspan"));
            const auto rowspan = static_cast<std::size_t>(clampedSpan(*cell, "rowspan"));
            // Checked before heldUntil is resized, so the vector never grows past `limit` entries.
            if (column + colspan > limit)
                return limit + 1;
            if (heldUntil.size() < column + colspan)
                heldUntil.resize(column + colspan, 0);
            for (std::size_t c = column; c < column + colspan; ++c)
                heldUntil[c] = rowCount + rowspan;
            column += colspan;
        }
        ++rowCount;
        width = std::max(width, column);
        // Tests rowCount * width > limit without multiplying: with limit 100 and width 30, limit /
        // width is 3, so the fourth row (120 cells) gives up.
        if (width > 0 && rowCount > limit / width)
            return limit + 1;
    }
    // Rows without cells still count at the full width of the widest row.
    return rowCount * width;
}

bool isText(litehtml::element& element) {
    return dynamic_cast<litehtml::el_text*>(&element) != nullptr;
}

// Only `text` is lowered, so `word` must be written in lower case to match.
bool mentions(std::string_view text, std::string_view word) {
    const auto found =
        std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    return found != text.end();
}

// The attributes whose values a rule's content takes: "attr(name)".
std::vector<std::string> contentAttributes(std::string_view style) {
    // Each "attr(" yields the text up to the next ')' with spaces removed ("attr( title )" gives
    // "title"); an unclosed one takes the rest of the style, and repeats are kept, so they count
    // twice.
    std::vector<std::string> names;
    for (std::size_t at = style.find("attr("); at != std::string_view::npos;
         at = style.find("attr(", at + 5)) {
        const std::size_t end = style.find(')', at);
        std::string name(style.substr(at + 5, end == std::string_view::npos ? end : end - at - 5));
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](unsigned char c) { return std::isspace(c) != 0; }),
                   name.end());
        names.push_back(std::move(name));
    }
    return names;
}

bool isNumbered(const litehtml::element& item) {
    // The type is looked up with inheritance and defaults to "disc"; any value other than the four
    // unnumbered ones, unknown ones included, counts as numbered.
    const char* type = item.get_style_property("list-style-type", true, "disc");
    for (const char* plain : {"none", "disc", "circle", "square"})
        if (std::strcmp(type, plain) == 0)
            return false;
    return true;
}

} // namespace

HtmlPageVerdict limitHtmlStyles(litehtml::element& root, const litehtml::css& sheet,
                                std::size_t& work) {
    const PlatformSettings& settings = platformSettings();
    std::vector<litehtml::element*> styled; // the engine leaves text out
    std::size_t words = 0;
    forEachElement(root, [&](litehtml::element& element) {
        // Each text element starts the word count at one, before the sheet's additions.
        if (isText(element))
            ++words;
        else
            styled.push_back(&element);
    });
    std::size_t weight = 0;
    for (const auto& rule : sheet.selectors())
        weight += 1 + rule->m_style.size() / 64;
    const std::size_t limit = settings.maxPageStyleWork;
    // Compares work + elements × weight with the limit without overflow: with limit 1000, work 400
    // and weight 10, 60 elements pass and 61 fail. `work` grows only when the check passes.
    if (weight > 0 && styled.size() > (limit - std::min(work, limit)) / weight)
        return HtmlPageVerdict::TooComplex;
    work += styled.size() * weight;

    // Every rule that may give content is tried as the engine will try it; their number
    // times the elements is within the work just counted.
    for (const auto& rule : sheet.selectors()) {
        if (!mentions(rule->m_style, "content"))
            continue;
        const std::size_t ruleWords = htmlWordBound(rule->m_style);
        const std::vector<std::string> attributes = contentAttributes(rule->m_style);
        for (litehtml::element* element : styled) {
            // Each of the two pseudo boxes gets its own copy of the content, so a match of both
            // doubles the words added.
            const int match = element->select(*rule, false);
            const int boxes = ((match & litehtml::select_match_with_before) ? 1 : 0) +
                              ((match & litehtml::select_match_with_after) ? 1 : 0);
            if (boxes == 0)
                continue;
            // The declaration text's own words, plus the words of each named attribute's value on
            // this particular element.
            std::size_t added = ruleWords;
            for (const std::string& name : attributes)
                if (const char* value = element->get_attr(name.c_str()))
                    added += htmlWordBound(value);
            words += static_cast<std::size_t>(boxes) * added;
            if (words > settings.maxPageWords)
                return HtmlPageVerdict::TooManyElements;
        }
    }
    return HtmlPageVerdict::Accepted;
}

HtmlPageVerdict limitHtmlTables(litehtml::element& root) {
    forEachElement(root, [](litehtml::element& element) {
        // Clamped before counting, so the grid counted and the grid the engine builds read the
        // same spans.
        clampSpan(element, "colspan", kMaxColspan);
        clampSpan(element, "rowspan", kMaxRowspan);
    });
    const std::size_t limit = platformSettings().maxPageTableCells;
    std::size_t cells = 0;
    forEachElement(root, [&](litehtml::element& element) {
        // Each table gets only the budget left by the tables before it: with limit 100 and a first
        // table of 60 cells, the next one gets 40 and returns 41 when it exceeds that, leaving
        // cells at 101. Later tables are then skipped.
        if (cells <= limit && isTable(element))
            cells += gridCells(element.shared_from_this(), limit - cells);
    });
    return cells > limit ? HtmlPageVerdict::TooComplex : HtmlPageVerdict::Accepted;
}

HtmlPageVerdict checkHtmlLayoutWork(litehtml::element& root) {
    const PlatformSettings& settings = platformSettings();
    std::size_t floats = 0;
    std::size_t longestList = 0;
    forEachElement(root, [&](litehtml::element& element) {
        if (element.get_float() != litehtml::float_none)
            ++floats;
        // Counts only direct children, so each list is measured on its own; the longest over all
        // parents is kept.
        std::size_t numbered = 0;
        const int children = static_cast<int>(element.get_children_count());
        for (int i = 0; i < children; ++i) {
            const litehtml::element::ptr child = element.get_child(i);
            if (child->get_display() == litehtml::display_list_item && isNumbered(*child))
                ++numbered;
        }
        longestList = std::max(longestList, numbered);
    });
    return floats > settings.maxPageFloats || longestList > settings.maxPageListItems
               ? HtmlPageVerdict::TooComplex
               : HtmlPageVerdict::Accepted;
}

} // namespace platform
