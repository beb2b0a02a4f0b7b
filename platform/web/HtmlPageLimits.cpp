#include "platform/web/HtmlPageLimits.h"

#include "platform/foundation/PlatformSettings.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// What the tree builder does with an element of a given name (HTML namespace).
enum Trait : unsigned {
    Void = 1u << 0,         // never has children
    RawText = 1u << 1,      // its text is not markup (outside a select)
    AlwaysRaw = 1u << 2,    // its text is not markup, even in a select
    Special = 1u << 3,      // stops the search of an end tag for an ordinary element
    Boundary = 1u << 4,     // stops the search of an end tag for a block
    Formatting = 1u << 5,   // reopened by the parser after it was closed by another's end
    ClosesP = 1u << 6,      // its start closes an open paragraph
    BlockEnd = 1u << 7,     // its end closes everything above it up to a boundary
    TablePart = 1u << 8,    // its end closes everything above it inside its table
    Breakout = 1u << 9,     // its start leaves SVG and MathML content
    Heading = 1u << 10,     // h1 to h6: any heading's end closes the nearest one
    Integration = 1u << 11, // inside SVG or MathML, its content is HTML again
    Known = 1u << 12,       // a name the parser knows; it tells all other names apart by nothing
};

const std::unordered_map<std::string_view, unsigned>& traits() {
    static const std::unordered_map<std::string_view, unsigned> table = [] {
        std::unordered_map<std::string_view, unsigned> t;
        const auto add = [&t](std::initializer_list<std::string_view> names, unsigned trait) {
            for (const std::string_view name : names)
                t[name] |= trait;
        };
        // clang-format off
        add({"area",     "base",     "basefont", "bgsound",  "br",       "col",      "embed",
             "frame",    "hr",       "image",    "img",      "input",    "keygen",   "link",
             "meta",     "param",    "source",   "track",    "wbr"},
            Void);
        add({"style",    "title",    "xmp",      "iframe",   "noembed",  "noframes"}, RawText);
        add({"script",   "textarea"}, AlwaysRaw);
        add({"address",  "applet",   "area",     "article",  "aside",    "base",     "basefont",
             "bgsound",  "blockquote",           "body",     "br",       "button",   "caption",
             "center",   "col",      "colgroup", "dd",       "details",  "dialog",   "dir",
             "div",      "dl",       "dt",       "embed",    "fieldset", "figcaption",
             "figure",   "footer",   "form",     "frame",    "frameset", "h1",       "h2",
             "h3",       "h4",       "h5",       "h6",       "head",     "header",   "hgroup",
             "hr",       "html",     "iframe",   "image",    "img",      "input",    "keygen",
             "li",       "link",     "listing",  "main",     "marquee",  "menu",     "menuitem",
             "meta",     "nav",      "noembed",  "noframes", "noscript", "object",   "ol",
             "p",        "param",    "plaintext",            "pre",      "script",   "section",
             "select",   "source",   "style",    "summary",  "table",    "tbody",    "td",
             "template", "textarea", "tfoot",    "th",       "thead",    "title",    "tr",
             "track",    "ul",       "wbr",      "xmp",      "mi",       "mo",       "mn",
             "ms",       "mtext",    "annotation-xml",       "foreignobject",        "desc"},
            Special);
        add({"applet",   "caption",  "html",     "table",    "td",       "th",       "marquee",
             "object",   "template", "select",   "mi",       "mo",       "mn",       "ms",
             "mtext",    "annotation-xml",       "foreignobject",        "desc",     "title"},
            Boundary);
        add({"a",        "b",        "big",      "code",     "em",       "font",     "i",
             "nobr",     "s",        "small",    "strike",   "strong",   "tt",       "u"},
            Formatting);
        add({"address",  "article",  "aside",    "blockquote",           "center",   "details",
             "dir",      "div",      "dl",       "fieldset", "figcaption",           "figure",
             "footer",   "header",   "hgroup",   "main",     "menu",     "nav",      "ol",
             "p",        "section",  "summary",  "ul",       "h1",       "h2",       "h3",
             "h4",       "h5",       "h6",       "pre",      "listing",  "form",     "hr",
             "xmp",      "li",       "dd",       "dt",       "plaintext"},
            ClosesP);
        add({"address",  "article",  "aside",    "blockquote",           "button",   "center",
             "details",  "dir",      "div",      "dl",       "fieldset", "figcaption",
             "figure",   "footer",   "header",   "hgroup",   "listing",  "main",     "menu",
             "nav",      "ol",       "pre",      "section",  "summary",  "ul",       "li",
             "dd",       "dt",       "p",        "h1",       "h2",       "h3",       "h4",
             "h5",       "h6"},
            BlockEnd);
        add({"table",    "tbody",    "thead",    "tfoot",    "tr",       "td",       "th",
             "caption"},
            TablePart);
        add({"b",        "big",      "blockquote",           "body",     "br",       "center",
             "code",     "dd",       "div",      "dl",       "dt",       "em",       "embed",
             "h1",       "h2",       "h3",       "h4",       "h5",       "h6",       "head",
             "hr",       "i",        "img",      "li",       "listing",  "menu",     "meta",
             "nobr",     "ol",       "p",        "pre",      "ruby",     "s",        "small",
             "span",     "strong",   "strike",   "sub",      "sup",      "table",    "tt",
             "u",        "ul",       "var"},
            Breakout);
        add({"h1",       "h2",       "h3",       "h4",       "h5",       "h6"}, Heading);
        add({"foreignobject",        "desc",     "title",    "mi",       "mo",       "mn",
             "ms",       "mtext"},
            Integration);
        add({"html",     "head",     "title",    "base",     "link",     "meta",     "style",
             "script",   "noscript", "template", "body",     "article",  "section",  "nav",
             "aside",    "h1",       "h2",       "h3",       "h4",       "h5",       "h6",
             "hgroup",   "header",   "footer",   "address",  "p",        "hr",       "pre",
             "blockquote",           "ol",       "ul",       "li",       "dl",       "dt",
             "dd",       "figure",   "figcaption",           "main",     "div",      "a",
             "em",       "strong",   "small",    "s",        "cite",     "q",        "dfn",
             "abbr",     "data",     "time",     "code",     "var",      "samp",     "kbd",
             "sub",      "sup",      "i",        "b",        "u",        "mark",     "ruby",
             "rt",       "rp",       "bdi",      "bdo",      "span",     "br",       "wbr",
             "ins",      "del",      "image",    "img",      "iframe",   "embed",    "object",
             "param",    "video",    "audio",    "source",   "track",    "canvas",   "map",
             "area",     "math",     "mi",       "mo",       "mn",       "ms",       "mtext",
             "mglyph",   "malignmark",           "annotation-xml",       "svg",
             "foreignobject",        "desc",     "table",    "caption",  "colgroup", "col",
             "tbody",    "thead",    "tfoot",    "tr",       "td",       "th",       "form",
             "fieldset", "legend",   "label",    "input",    "button",   "select",   "datalist",
             "optgroup", "option",   "textarea", "keygen",   "output",   "progress", "meter",
             "details",  "summary",  "menu",     "menuitem", "applet",   "acronym",  "bgsound",
             "dir",      "frame",    "frameset", "noframes", "isindex",  "listing",  "xmp",
             "nextid",   "noembed",  "plaintext",            "rb",       "strike",   "basefont",
             "big",      "blink",    "center",   "font",     "marquee",  "multicol", "nobr",
             "spacer",   "tt",       "rtc"},
            Known);
        // clang-format on
        return t;
    }();
    return table;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool startsWithName(std::string_view text, std::size_t at, std::string_view name) {
    return text.size() - at >= name.size() && sameName(text.substr(at, name.size()), name);
}

constexpr std::size_t kUnreadable = std::numeric_limits<std::size_t>::max();

enum class Namespace { Html, Svg, MathMl };

struct Open {
    std::string_view name; // as written; compared without case
    unsigned traits;       // of the name in HTML; for SVG and MathML, whether it is special
    Namespace ns;
    // The parser may have dropped its start tag (a row outside a table, a second body):
    // counted, but never taken for the element that an end tag or a start tag closes.
    bool ghost = false;
};

struct Tag {
    std::string_view name;
    bool end = false;
    bool selfClosing = false;
    bool fontBreakout = false; // a font start tag with color, face or size
    bool bare = false;         // nothing between the name and the '>'
};

// The tree builder's stack of open elements, as far as depth goes. Searches of the stack
// for the element that a tag closes give up after kMaxSearch elements, leaving it open,
// so that each tag costs at most that much.
class Builder {
public:
    static constexpr std::size_t kMaxSearch = 64;
    // The engine lays out a table inside a table cell several times over, so its time grows
    // exponentially with the nesting of tables: beyond 8 it takes seconds.
    static constexpr std::size_t kMaxTables = 8;

    explicit Builder(const HtmlPageMeasure& stopAbove) : stopAbove_(stopAbove) { touch(1); }

    std::size_t deepest() const { return gaveUp_ ? kUnreadable : deepest_; }
    std::size_t elements() const { return elements_; }
    bool over() const {
        return gaveUp_ || deepest_ > stopAbove_.depth || elements_ > stopAbove_.elements;
    }
    // A node the parser makes that is no element of a start tag (a comment).
    void addNode() { ++elements_; }
    // A page that the builder cannot follow or the engine cannot lay out in time counts as
    // too deep.
    void giveUp() { gaveUp_ = true; }

    Namespace top() const { return stack_.empty() ? Namespace::Html : stack_.back().ns; }

    // Whether the text after this start tag is raw text, ended by its end tag.
    bool start(const Tag& tag) {
        const unsigned t = traitsOf(tag.name);
        Namespace ns = namespaceOf(tag, t);
        if (over())
            return false;
        if (ns != Namespace::Html) {
            push({tag.name, isIntegrationPoint({tag.name, 0, ns}) ? Special | Boundary : 0u, ns,
                  false});
            if (tag.selfClosing)
                stack_.pop_back();
            return false;
        }
        if (sameName(tag.name, "li"))
            closeListItem([](const Open& o) { return sameName(o.name, "li"); });
        else if (sameName(tag.name, "dd") || sameName(tag.name, "dt"))
            closeListItem(
                [](const Open& o) { return sameName(o.name, "dd") || sameName(o.name, "dt"); });
        if (t & ClosesP)
            popThrough([](const Open& o) { return sameName(o.name, "p"); },
                       [](const Open& o) {
                           return (o.traits & Boundary) != 0 || sameName(o.name, "button");
                       });
        if ((t & Heading) && !stack_.empty() && (stack_.back().traits & Heading))
            stack_.pop_back();
        if ((sameName(tag.name, "option") || sameName(tag.name, "optgroup")) && !stack_.empty() &&
            sameName(stack_.back().name, "option"))
            stack_.pop_back();
        if (sameName(tag.name, "td") || sameName(tag.name, "th")) {
            popThrough(
                [](const Open& o) { return sameName(o.name, "td") || sameName(o.name, "th"); },
                tableScope);
            if (!topIs("tr")) {
                if (!topIs("tbody") && !topIs("thead") && !topIs("tfoot"))
                    push({"tbody", traitsOf("tbody"), Namespace::Html, mayBeDropped("tbody")});
                push({"tr", traitsOf("tr"), Namespace::Html, mayBeDropped("tr")});
            }
        } else if (sameName(tag.name, "tr")) {
            popThrough([](const Open& o) { return sameName(o.name, "tr"); }, tableScope);
            if (!topIs("tbody") && !topIs("thead") && !topIs("tfoot"))
                push({"tbody", traitsOf("tbody"), Namespace::Html, mayBeDropped("tbody")});
        } else if (sameName(tag.name, "col") && !topIs("colgroup")) {
            push({"colgroup", traitsOf("colgroup"), Namespace::Html, mayBeDropped("colgroup")});
        }
        if (sameName(tag.name, "isindex")) {
            touch(stack_.size() + 3); // the parser makes it a form with a label and a field
            elements_ += 3;
        }
        if (t & Void) {
            touch(stack_.size() + 1);
            ++elements_;
            return false;
        }
        push({tag.name, t, Namespace::Html, mayBeDropped(tag.name)});
        return (t & AlwaysRaw) != 0 || ((t & RawText) != 0 && selects_ == 0);
    }

    void end(const Tag& tag) {
        // Inside SVG and MathML an end tag closes the nearest foreign element of its name;
        // the parser fails to match one with anything after its name, which then stays open.
        for (std::size_t i = stack_.size(); i > 0 && stack_[i - 1].ns != Namespace::Html; --i) {
            if (stack_.size() - i >= kMaxSearch) {
                giveUp(); // no page nests SVG that deep
                return;
            }
            if (tag.bare && sameName(stack_[i - 1].name, tag.name)) {
                popTo(i - 1);
                return;
            }
        }
        const unsigned t = traitsOf(tag.name);
        const std::string_view name = tag.name;
        if (sameName(name, "body") || sameName(name, "html"))
            return; // the parser keeps both open
        if (t & BlockEnd) {
            const bool p = sameName(name, "p");
            const bool li = sameName(name, "li");
            const bool closed = popThrough(
                [&](const Open& o) {
                    return (t & Heading) ? (o.traits & Heading) != 0 : sameName(o.name, name);
                },
                [&](const Open& o) {
                    return (o.traits & Boundary) != 0 || (p && sameName(o.name, "button")) ||
                           (li && (sameName(o.name, "ol") || sameName(o.name, "ul")));
                });
            if (p && !closed) {
                // The parser makes an empty paragraph for it, which styles may give a
                // ::before box with text in it.
                touch(stack_.size() + 2);
                ++elements_;
            }
        } else if (t & TablePart) {
            popThrough([&](const Open& o) { return sameName(o.name, name); }, tableScope);
        } else if (t & Special) {
            if (!stack_.empty() && stack_.back().ns == Namespace::Html &&
                sameName(stack_.back().name, name))
                pop();
        } else {
            // The parser takes an end tag of a name it does not know for the nearest element
            // of any name it does not know.
            const bool known = (t & Known) != 0;
            popThrough(
                [&](const Open& o) {
                    return known ? sameName(o.name, name) : (o.traits & Known) == 0;
                },
                [](const Open& o) { return (o.traits & Special) != 0; });
        }
    }

private:
    static unsigned traitsOf(std::string_view name) {
        std::array<char, 16> folded{};
        if (name.size() > folded.size())
            return 0;
        for (std::size_t i = 0; i < name.size(); ++i)
            folded[i] = lower(name[i]);
        const auto found = traits().find(std::string_view(folded.data(), name.size()));
        return found == traits().end() ? 0 : found->second;
    }

    static bool tableScope(const Open& o) {
        return sameName(o.name, "html") || sameName(o.name, "table") ||
               sameName(o.name, "template") || sameName(o.name, "select");
    }

    // Whether the parser may drop a start tag of this name here.
    bool mayBeDropped(std::string_view name) const {
        const bool tablePart =
            (traitsOf(name) & TablePart) || sameName(name, "col") || sameName(name, "colgroup");
        const bool inSelect = sameName(name, "option") || sameName(name, "optgroup") ||
                              sameName(name, "template") || sameName(name, "textarea") ||
                              sameName(name, "script");
        return (selects_ > 0 && !inSelect) || framesets_ > 0 || sameName(name, "html") ||
               sameName(name, "body") || sameName(name, "head") || sameName(name, "frameset") ||
               (tablePart && !sameName(name, "table") && tables_ == 0) ||
               (sameName(name, "form") && forms_ > 0);
    }

    bool topIs(std::string_view name) const {
        return !stack_.empty() && stack_.back().ns == Namespace::Html &&
               sameName(stack_.back().name, name);
    }

    // Where a start tag puts its element; leaving SVG or MathML pops their elements.
    Namespace namespaceOf(const Tag& tag, unsigned t) {
        const bool svg = sameName(tag.name, "svg");
        const bool math = sameName(tag.name, "math");
        const auto html = [&] {
            return svg ? Namespace::Svg : math ? Namespace::MathMl : Namespace::Html;
        };
        // A select takes nothing foreign; reading all of it as HTML only counts deeper.
        if (stack_.empty() || selects_ > 0 || stack_.back().ns == Namespace::Html)
            return selects_ > 0 ? Namespace::Html : html();
        const Open& parent = stack_.back();
        const bool mathText = parent.ns == Namespace::MathMl && isIntegrationPoint(parent);
        if (sameName(parent.name, "annotation-xml") ||
            (mathText && (sameName(tag.name, "mglyph") || sameName(tag.name, "malignmark")))) {
            giveUp(); // MathML's mixed content: no preview page needs it
            return Namespace::Html;
        }
        const bool svgIntegration =
            parent.ns == Namespace::Svg &&
            (sameName(parent.name, "foreignobject") || sameName(parent.name, "desc") ||
             sameName(parent.name, "title"));
        if (svgIntegration || mathText)
            return html();
        if ((t & Breakout) || tag.fontBreakout) {
            while (!stack_.empty() && stack_.back().ns != Namespace::Html &&
                   !isIntegrationPoint(stack_.back()))
                pop();
            return Namespace::Html;
        }
        return parent.ns;
    }

    static bool isIntegrationPoint(const Open& o) {
        if (o.ns == Namespace::Svg)
            return sameName(o.name, "foreignobject") || sameName(o.name, "desc") ||
                   sameName(o.name, "title");
        return o.ns == Namespace::MathMl &&
               (sameName(o.name, "mi") || sameName(o.name, "mo") || sameName(o.name, "mn") ||
                sameName(o.name, "ms") || sameName(o.name, "mtext"));
    }

    // An open li (dd, dt) is closed by the next one unless a block other than address,
    // div and p lies between.
    template <typename Match> void closeListItem(Match match) {
        for (std::size_t i = stack_.size(); i > 0 && stack_.size() - i < kMaxSearch; --i) {
            const Open& o = stack_[i - 1];
            if (o.ns == Namespace::Html && !o.ghost && match(o)) {
                closeAt(i - 1);
                return;
            }
            if ((o.traits & Special) && !sameName(o.name, "address") && !sameName(o.name, "div") &&
                !sameName(o.name, "p"))
                return;
        }
    }

    // Closes the nearest element that `match`es unless one that `stops` lies above it;
    // whether it closed one.
    template <typename Match, typename Stop> bool popThrough(Match match, Stop stops) {
        for (std::size_t i = stack_.size(); i > 0 && stack_.size() - i < kMaxSearch; --i) {
            const Open& o = stack_[i - 1];
            if (o.ns == Namespace::Html && !o.ghost && match(o)) {
                closeAt(i - 1);
                return true;
            }
            if (stops(o))
                return false;
        }
        return false;
    }

    // Pops the element at `index` and all above it; the formatting elements among those
    // above are reopened by the parser as soon as content follows, so they stay counted.
    void closeAt(std::size_t index) {
        std::vector<Open> reopened;
        for (std::size_t i = index + 1; i < stack_.size(); ++i)
            if (stack_[i].ns == Namespace::Html && (stack_[i].traits & Formatting))
                reopened.push_back(stack_[i]);
        popTo(index);
        for (const Open& o : reopened)
            push(o);
    }

    void popTo(std::size_t size) {
        while (stack_.size() > size)
            pop();
    }

    void pop() {
        count(stack_.back(), -1);
        stack_.pop_back();
    }

    void push(const Open& o) {
        ++elements_;
        count(o, +1);
        stack_.push_back(o);
        // The leaf (text or an empty element) one level below.
        touch(stack_.size() + 1);
    }

    // Open elements that change how the parser reads what follows.
    void count(const Open& o, int change) {
        if (o.ns != Namespace::Html)
            return;
        const auto apply = [change](std::size_t& counter) {
            counter = change > 0 ? counter + 1 : counter - 1;
        };
        if (sameName(o.name, "select"))
            apply(selects_);
        else if (sameName(o.name, "frameset"))
            apply(framesets_);
        else if (sameName(o.name, "form") && !o.ghost)
            apply(forms_);
        else if (sameName(o.name, "table") && !o.ghost) {
            apply(tables_);
            if (tables_ > kMaxTables)
                giveUp();
        }
    }

    void touch(std::size_t depth) {
        // html and body, which the parser adds when the page leaves them out, and the
        // ::before and ::after boxes of the layout engine.
        constexpr std::size_t kAdded = 3;
        deepest_ = std::max(deepest_, depth + kAdded);
    }

    HtmlPageMeasure stopAbove_;
    std::size_t deepest_ = 0;
    std::size_t elements_ = 3; // html, head and body, made when the page leaves them out
    bool gaveUp_ = false;
    std::vector<Open> stack_;
    std::size_t selects_ = 0;
    std::size_t framesets_ = 0;
    std::size_t forms_ = 0;
    std::size_t tables_ = 0;
};

// The tag at `at` (just after its '<' or "</"), up to its '>'; npos when the text ends
// inside it, in which case the parser drops it.
std::size_t readTag(std::string_view html, std::size_t at, Tag& tag) {
    std::size_t i = at;
    while (i < html.size() && !isSpace(html[i]) && html[i] != '/' && html[i] != '>')
        ++i;
    tag.name = html.substr(at, i - at);
    tag.bare = i < html.size() && html[i] == '>';
    const bool font = sameName(tag.name, "font");
    enum { Between, Name, AfterName, BeforeValue, Quoted, Unquoted, AfterQuoted, Slash };
    int state = Between;
    char quote = 0;
    std::size_t nameStart = 0;
    const auto nameEnds = [&](std::size_t end) {
        const std::string_view attribute = html.substr(nameStart, end - nameStart);
        if (font && (sameName(attribute, "color") || sameName(attribute, "face") ||
                     sameName(attribute, "size")))
            tag.fontBreakout = true;
    };
    for (; i < html.size(); ++i) {
        const char c = html[i];
        switch (state) {
        case Between:
        case AfterName:
            if (isSpace(c))
                break;
            if (c == '/')
                state = Slash;
            else if (c == '>')
                return i + 1;
            else if (c == '=' && state == AfterName)
                state = BeforeValue;
            else {
                state = Name;
                nameStart = i;
            }
            break;
        case Name:
            if (isSpace(c) || c == '/' || c == '=' || c == '>')
                nameEnds(i);
            if (isSpace(c))
                state = AfterName;
            else if (c == '/')
                state = Slash;
            else if (c == '=')
                state = BeforeValue;
            else if (c == '>')
                return i + 1;
            break;
        case BeforeValue:
            if (isSpace(c))
                break;
            if (c == '"' || c == '\'') {
                quote = c;
                state = Quoted;
            } else if (c == '>') {
                return i + 1;
            } else {
                state = Unquoted;
            }
            break;
        case Quoted:
            if (c == quote)
                state = AfterQuoted;
            break;
        case Unquoted:
            if (isSpace(c))
                state = Between;
            else if (c == '>')
                return i + 1;
            break;
        case AfterQuoted:
            if (isSpace(c))
                state = Between;
            else if (c == '/')
                state = Slash;
            else if (c == '>')
                return i + 1;
            else {
                state = Name;
                nameStart = i;
            }
            break;
        case Slash:
            if (c == '>') {
                tag.selfClosing = true;
                return i + 1;
            }
            --i; // read again between attributes
            state = Between;
            break;
        }
    }
    return std::string_view::npos;
}

bool endsName(std::string_view html, std::size_t at) {
    return at >= html.size() || isSpace(html[at]) || html[at] == '/' || html[at] == '>';
}

// Where the raw text of `name` ends: the "</" of its end tag, or npos.
std::size_t rawTextEnd(std::string_view html, std::size_t from, std::string_view name) {
    for (std::size_t i = html.find("</", from); i != std::string_view::npos;
         i = html.find("</", i + 1))
        if (startsWithName(html, i + 2, name) && endsName(html, i + 2 + name.size()) &&
            i + 2 + name.size() < html.size())
            return i;
    return std::string_view::npos;
}

// A script's text ends at its end tag, except inside "<!--" where a nested "<script"
// hides the next end tag.
std::size_t scriptEnd(std::string_view html, std::size_t from) {
    enum { Data, Escaped, DoubleEscaped } state = Data;
    const auto tagAt = [&](std::size_t i, std::size_t skip) {
        return startsWithName(html, i + skip, "script") && i + skip + 6 < html.size() &&
               endsName(html, i + skip + 6);
    };
    for (std::size_t i = from; i < html.size(); ++i) {
        if (html[i] == '<') {
            const bool endTag = i + 1 < html.size() && html[i + 1] == '/';
            if (state != DoubleEscaped && endTag && tagAt(i, 2))
                return i;
            if (state == DoubleEscaped && endTag && tagAt(i, 2)) {
                state = Escaped;
                i += 7;
            } else if (state == Escaped && !endTag && tagAt(i, 1)) {
                state = DoubleEscaped;
                i += 6;
            } else if (state == Data && html.compare(i, 4, "<!--") == 0) {
                state = Escaped;
                i += 1; // the dashes may close it at once: "<!-->"
            }
        } else if (state != Data && html.compare(i, 3, "-->") == 0) {
            state = Data;
            i += 2;
        }
    }
    return std::string_view::npos;
}

// The end of the comment that starts at `at` ("<!--"), or npos.
std::size_t commentEnd(std::string_view html, std::size_t at) {
    std::size_t i = at + 4;
    if (html.compare(i, 1, ">") == 0)
        return i + 1;
    if (html.compare(i, 2, "->") == 0)
        return i + 2;
    for (i = html.find("--", i); i != std::string_view::npos; i = html.find("--", i + 1)) {
        if (html.compare(i + 2, 1, ">") == 0)
            return i + 3;
        if (html.compare(i + 2, 2, "!>") == 0)
            return i + 4;
    }
    return std::string_view::npos;
}

} // namespace

HtmlPageMeasure measureHtmlPage(std::string_view html, const HtmlPageMeasure& stopAbove) {
    Builder builder(stopAbove);
    std::size_t words = 0;
    std::size_t textFrom = 0;
    const auto text = [&](std::size_t from, std::size_t to) {
        words += htmlWordBound(html.substr(from, to - from));
    };
    const auto over = [&] { return builder.over() || words > stopAbove.words; };
    std::size_t i = 0;
    while (i < html.size() && !over()) {
        i = html.find('<', i);
        if (i == std::string_view::npos || i + 1 >= html.size()) {
            text(textFrom, html.size());
            break;
        }
        text(textFrom, i);
        textFrom = i;
        const char next = html[i + 1];
        std::size_t after = std::string_view::npos;
        if (isLetter(next)) {
            Tag tag;
            after = readTag(html, i + 1, tag);
            if (after == std::string_view::npos)
                break;
            // A self-closing slash does not end an HTML element: its raw text follows.
            if (builder.start(tag)) {
                const std::size_t content = after;
                after = sameName(tag.name, "script") ? scriptEnd(html, after)
                                                     : rawTextEnd(html, after, tag.name);
                text(content, std::min(after, html.size()));
                textFrom = std::min(after, html.size());
            }
        } else if (next == '/' && i + 2 < html.size() && isLetter(html[i + 2])) {
            Tag tag;
            tag.end = true;
            after = readTag(html, i + 2, tag);
            if (after == std::string_view::npos)
                break;
            builder.end(tag);
        } else if (next == '/' && i + 2 < html.size() && html[i + 2] == '>') {
            after = i + 3;
        } else if (html.compare(i, 4, "<!--") == 0) {
            after = commentEnd(html, i);
            builder.addNode();
        } else if (html.compare(i, 9, "<![CDATA[") == 0 && builder.top() != Namespace::Html) {
            after = html.find("]]>", i + 9);
            text(i + 9, std::min(after, html.size()));
            if (after != std::string_view::npos)
                after += 3;
        } else if (next == '!' || next == '?' || next == '/') {
            after = html.find('>', i + 2);
            if (after != std::string_view::npos)
                after += 1;
            builder.addNode();
        } else {
            i += 1; // a '<' that starts no markup is text
            continue;
        }
        if (after == std::string_view::npos)
            break;
        i = after;
        textFrom = after;
    }
    return {builder.deepest(), builder.elements(), words};
}

std::size_t htmlDepthBound(std::string_view html, std::size_t stopAbove) {
    constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
    return measureHtmlPage(html, {stopAbove, kAll, kAll}).depth;
}

std::size_t htmlWordBound(std::string_view text) {
    std::size_t words = 0;
    bool inRun = false;
    for (const char c : text) {
        const bool alnum = (c >= '0' && c <= '9') || isLetter(c);
        if (alnum && inRun)
            continue;
        inRun = alnum;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) // not inside a UTF-8 character
            ++words;
    }
    return words;
}

HtmlPageVerdict checkHtmlPage(std::string_view html) {
    const PlatformSettings& settings = platformSettings();
    if (html.size() > settings.maxPageBytes)
        return HtmlPageVerdict::TooLarge;
    const HtmlPageMeasure measure = measureHtmlPage(
        html, {settings.maxPageDepth, settings.maxPageElements, settings.maxPageWords});
    if (measure.depth > settings.maxPageDepth)
        return HtmlPageVerdict::TooDeep;
    if (measure.elements > settings.maxPageElements || measure.words > settings.maxPageWords)
        return HtmlPageVerdict::TooManyElements;
    return HtmlPageVerdict::Accepted;
}

} // namespace platform
