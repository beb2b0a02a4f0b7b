/*
 * Builds constraints from the visual format language and stores the fields of a single constraint.
 * VisualFormatReader walks the format once with one position: an optional "H:" or "V:" prefix
 * picks the attributes, then come an optional leading "|" with its spacing, bracketed views with
 * optional size lists joined by connections, and an optional trailing "|". Each view after the
 * first has its lead tied to the previous view's trail, and the edges tie to the view's superview.
 * On the first error the reader stops, and constraintsWithVisualFormat logs the message and
 * returns no constraints at all.
 */
#include "platform/ui/NSLayoutConstraint.h"

#include "platform/foundation/Log.h"
#include "platform/ui/UIView.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>

namespace platform {

namespace {

// Used for a bare "-": 8 between two views, 20 next to a superview edge.
constexpr double kStandardSpacing = 8;
constexpr double kStandardEdgeSpacing = 20;

using Constraints = std::vector<std::shared_ptr<NSLayoutConstraint>>;

// Reads one format; sets `error` and stops at the first thing it cannot read.
class VisualFormatReader {
public:
    VisualFormatReader(const std::string& format, const NSLayoutConstraint::Metrics& metrics,
                       const NSLayoutConstraint::Views& views)
        : text_(format), metrics_(metrics), views_(views) {}

    std::optional<Constraints> read() {
        bool vertical = false;
        // Without a prefix, reading starts at position 0 and the format is treated as horizontal.
        if (text_.compare(0, 2, "H:") == 0) {
            pos_ = 2;
        } else if (text_.compare(0, 2, "V:") == 0) {
            vertical = true;
            pos_ = 2;
        }
        const NSLayoutAttribute lead = vertical ? NSLayoutAttributeTop : NSLayoutAttributeLeading;
        const NSLayoutAttribute trail =
            vertical ? NSLayoutAttributeBottom : NSLayoutAttributeTrailing;
        const NSLayoutAttribute size = vertical ? NSLayoutAttributeHeight : NSLayoutAttributeWidth;

        Constraints made;
        bool leadingEdge = false;
        std::optional<double> leadingSpacing;
        std::shared_ptr<UIView> previous;
        double spacing = 0;

        skipSpaces();
        if (peek() == '|') {
            ++pos_;
            leadingEdge = true;
            // connection(true) yields 0 for "|[" and 20 for "|-[".
            leadingSpacing = connection(true);
            if (!leadingSpacing)
                return fail("a spacing after \"|\"");
        }
        while (true) {
            skipSpaces();
            if (peek() != '[')
                return fail("a view in brackets");
            // viewElement also appends the view's size constraints to made.
            std::shared_ptr<UIView> view = viewElement(size, made);
            if (!view)
                return std::nullopt;
            // The constraint reads view.lead = previous.trail + spacing; for example, "[a]-10-[b]"
            // gives b.leading = a.trailing + 10.
            if (previous) {
                made.push_back(std::make_shared<NSLayoutConstraint>(
                    view, lead, NSLayoutRelationEqual, previous, trail, 1.0, spacing));
            } else if (leadingEdge) {
                const auto superview = view->superview();
                if (!superview)
                    return fail("a superview for \"|\"");
                made.push_back(std::make_shared<NSLayoutConstraint>(
                    view, lead, NSLayoutRelationEqual, superview, lead, 1.0, *leadingSpacing));
            }
            previous = view;
            skipSpaces();
            // A format may end right after a view, which leaves that view's trailing side
            // unconstrained.
            if (atEnd())
                break;
            // connection(false) returns -1 for a bare "-", which is resolved below once the next
            // token is known.
            const std::optional<double> gap = connection(false);
            if (!gap)
                return std::nullopt;
            skipSpaces();
            if (peek() == '|') {
                ++pos_;
                // -1 becomes the edge spacing; for example, "[a]-|" gives superview.trailing =
                // a.trailing + 20.
                const double edgeGap = *gap < 0 ? kStandardEdgeSpacing : *gap;
                const auto superview = view->superview();
                if (!superview)
                    return fail("a superview for \"|\"");
                made.push_back(std::make_shared<NSLayoutConstraint>(
                    superview, trail, NSLayoutRelationEqual, view, trail, 1.0, edgeGap));
                skipSpaces();
                // Nothing may follow the trailing "|".
                if (!atEnd())
                    return fail("the end after \"|\"");
                break;
            }
            // The spacing is held until the next view is read, which then uses it for its lead
            // constraint.
            spacing = *gap < 0 ? kStandardSpacing : *gap;
        }
        return made;
    }

    const std::string& error() const { return error_; }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void skipSpaces() {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }

    // Returning nullopt_t lets any optional-returning caller return it directly. Only the first
    // message is kept, with the character position where reading stopped.
    std::nullopt_t fail(const std::string& expected) {
        if (error_.empty())
            error_ = "expected " + expected + " at " + std::to_string(pos_);
        return std::nullopt;
    }

    // A number or a metric name; nullopt (with the error set) when there is neither.
    std::optional<double> value() {
        skipSpaces();
        const char* start = text_.c_str() + pos_;
        char* end = nullptr;
        // When strtod reads no number, end equals start and the text is tried as a metric name.
        const double number = std::strtod(start, &end);
        if (end != start) {
            pos_ += static_cast<std::size_t>(end - start);
            return number;
        }
        std::string name;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_'))
            name += text_[pos_++];
        // An empty name or an unknown metric fails, and the message names what was expected.
        if (const auto it = metrics_.find(name); !name.empty() && it != metrics_.end())
            return it->second;
        return fail(name.empty() ? "a number" : "a metric named \"" + name + "\"");
    }

    // After an element: nothing (0, views side by side), "-" (standard: -1), or "-N-".
    // `afterEdge`: the spacing follows "|" and a bare "-" means the edge spacing.
    std::optional<double> connection(bool afterEdge) {
        // Without "-", the elements touch: the spacing is 0 and nothing is consumed.
        skipSpaces();
        if (peek() != '-')
            return 0.0;
        ++pos_;
        skipSpaces();
        if (peek() == '[' || peek() == '|')
            return afterEdge ? kStandardEdgeSpacing : -1.0;
        // This accepts "-10-", "-(10)-", "-==10-" and "-(==10)-". "==" is the only relation read,
        // so "<=" or ">=" fails in value() as "a number".
        const bool grouped = peek() == '(';
        if (grouped)
            ++pos_;
        if (text_.compare(pos_, 2, "==") == 0)
            pos_ += 2;
        const std::optional<double> gap = value();
        if (!gap)
            return std::nullopt;
        skipSpaces();
        if (grouped) {
            if (peek() != ')')
                return fail("\")\"");
            ++pos_;
        }
        skipSpaces();
        if (peek() != '-')
            return fail("\"-\" after a spacing");
        ++pos_;
        return gap;
    }

    std::shared_ptr<UIView> viewElement(NSLayoutAttribute size, Constraints& made) {
        // The caller has already checked that '[' is at pos_.
        ++pos_; // '['
        std::string name;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_'))
            name += text_[pos_++];
        const auto it = views_.find(name);
        // A name mapped to a null view counts as unknown.
        if (name.empty() || it == views_.end() || !it->second) {
            fail(name.empty() ? "a view name" : "a view named \"" + name + "\"");
            return nullptr;
        }
        const std::shared_ptr<UIView> view = it->second;
        skipSpaces();
        // Each comma-separated entry becomes its own equal size constraint, so "[a(50,60)]" adds
        // width == 50 and width == 60.
        if (peek() == '(') {
            ++pos_;
            while (true) {
                skipSpaces();
                if (text_.compare(pos_, 2, "==") == 0)
                    pos_ += 2;
                const std::optional<double> length = value();
                if (!length)
                    return nullptr;
                made.push_back(std::make_shared<NSLayoutConstraint>(
                    view, size, NSLayoutRelationEqual, nullptr, NSLayoutAttributeNotAnAttribute,
                    1.0, *length));
                skipSpaces();
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                if (peek() != ')') {
                    fail("\")\"");
                    return nullptr;
                }
                ++pos_;
                break;
            }
        }
        skipSpaces();
        if (peek() != ']') {
            fail("\"]\"");
            return nullptr;
        }
        ++pos_;
        return view;
    }

    // These refer to the caller's format, metrics and views, so the reader must not outlive
    // constraintsWithVisualFormat's arguments.
    const std::string& text_;
    const NSLayoutConstraint::Metrics& metrics_;
    const NSLayoutConstraint::Views& views_;
    std::size_t pos_ = 0;
    std::string error_;
};

} // namespace

std::vector<std::shared_ptr<NSLayoutConstraint>>
NSLayoutConstraint::constraintsWithVisualFormat(const std::string& format, NSLayoutFormatOptions,
                                                const Metrics& metrics, const Views& views) {
    VisualFormatReader reader(format, metrics, views);
    // Constraints read before an error are dropped, so a faulty format yields an empty vector and
    // one log line.
    if (auto made = reader.read())
        return std::move(*made);
    NSLog("constraintsWithVisualFormat: " + reader.error() + " in \"" + format + "\"");
    return {};
}

NSLayoutConstraint::NSLayoutConstraint(const std::shared_ptr<UIView>& first,
                                       NSLayoutAttribute firstAttribute, NSLayoutRelation relation,
                                       const std::shared_ptr<UIView>& second,
                                       NSLayoutAttribute secondAttribute, double multiplier,
                                       double constant)
    : first_(first), firstAttribute_(firstAttribute), relation_(relation), second_(second),
      secondAttribute_(secondAttribute), multiplier_(multiplier), constant_(constant) {}

} // namespace platform
