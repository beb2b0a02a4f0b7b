/*
 * Solves equality constraints by propagation rather than by a linear solver. Each constrained view
 * gets a Node holding, per axis, an optional lead, size and trail. add() turns each constraint
 * into a Relation between Terms and marks a term whose view is the other item's superview, so it
 * reads that superview's bounds instead of a node. solve() alternates propagate(), which carries
 * known values across relations and completes axes, with assumeOne(), which takes one missing
 * value from the current frame, until neither fills a slot. Afterwards every solvable node with
 * both axes complete receives its frame.
 */
#include "platform/ui/ConstraintSolver.h"

#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIView.h"

#include <array>
#include <optional>

namespace platform {

namespace {

// Lead is the left, leading or top edge; Trail is the right, trailing or bottom edge.
enum class Part { Lead, Size, Trail };

// Values are in the superview's coordinates. propagate() completes any axis holding two of the
// three parts, using trail = lead + size.
struct Axis {
    std::optional<double> lead;
    std::optional<double> size;
    std::optional<double> trail;

    std::optional<double>& part(Part p) {
        return p == Part::Lead ? lead : p == Part::Size ? size : trail;
    }
    bool complete() const { return lead && size && trail; }
};

// solvable is false for views that translate their autoresizing mask: their axes come from the
// current frame, and set() never writes them.
struct Node {
    UIView* view;
    bool solvable;
    std::array<Axis, 2> axes;
};

// axis 0 is horizontal and axis 1 is vertical, which also selects the index into Node::axes.
struct Term {
    UIView* view = nullptr;
    int axis = 0;
    Part part = Part::Lead;
    bool edgeOfSuperview = false; // the view is the other item's superview
};

// Any other attribute, such as NSLayoutAttributeNotAnAttribute, returns false, and add() then
// drops the whole constraint.
bool termFor(UIView* view, NSLayoutAttribute attribute, bool isSuperview, Term& term) {
    term.view = view;
    term.edgeOfSuperview = isSuperview;
    switch (attribute) {
    case NSLayoutAttributeLeft:
    case NSLayoutAttributeLeading:
        term.axis = 0;
        term.part = Part::Lead;
        return true;
    case NSLayoutAttributeRight:
    case NSLayoutAttributeTrailing:
        term.axis = 0;
        term.part = Part::Trail;
        return true;
    case NSLayoutAttributeTop:
        term.axis = 1;
        term.part = Part::Lead;
        return true;
    case NSLayoutAttributeBottom:
        term.axis = 1;
        term.part = Part::Trail;
        return true;
    case NSLayoutAttributeWidth:
        term.axis = 0;
        term.part = Part::Size;
        return true;
    case NSLayoutAttributeHeight:
        term.axis = 1;
        term.part = Part::Size;
        return true;
    default:
        return false;
    }
}

class Solver {
public:
    void add(const NSLayoutConstraint& constraint) {
        // Only equality is solved, and a constraint without a first item is ignored.
        if (constraint.relation() != NSLayoutRelationEqual)
            return;
        const auto first = constraint.firstItem();
        const auto second = constraint.secondItem();
        if (!first)
            return;
        Relation relation;
        relation.multiplier = constraint.multiplier();
        relation.constant = constraint.constant();
        // A subview's frame lies in its superview's bounds coordinates, so a superview term read
        // from bounds shares one coordinate space with the subview's node.
        const bool firstIsParent = second && second->superview().get() == first.get();
        const bool secondIsParent = second && first->superview().get() == second.get();
        if (!termFor(first.get(), constraint.firstAttribute(), firstIsParent, relation.first))
            return;
        if (second) {
            Term other;
            if (!termFor(second.get(), constraint.secondAttribute(), secondIsParent, other))
                return;
            relation.second = other;
            if (!secondIsParent)
                node(second.get());
        }
        // A superview term gets no node from this constraint, so its frame is not set by it.
        if (!firstIsParent)
            node(first.get());
        relations_.push_back(relation);
    }

    // Each round fills at least one empty slot or stops, and filled slots are never overwritten,
    // so the loop ends after at most six slots per node.
    void solve() {
        bool progress = true;
        while (progress) {
            progress = propagate();
            if (!progress)
                progress = assumeOne();
        }
        for (Node& n : nodes_) {
            if (!n.solvable || !n.axes[0].complete() || !n.axes[1].complete())
                continue;
            const CGRect frame =
                CGRectMake(*n.axes[0].lead, *n.axes[1].lead, *n.axes[0].size, *n.axes[1].size);
            // Setting an unchanged frame would end its running animation.
            if (frame != n.view->frame())
                n.view->setFrame(frame);
        }
    }

private:
    struct Relation {
        Term first;
        std::optional<Term> second;
        double multiplier = 1;
        double constant = 0;
    };

    Node& node(UIView* view) {
        for (Node& n : nodes_)
            if (n.view == view)
                return n;
        // A new node is seeded at once, so a frozen view's parts are known before any relation
        // reads them.
        Node n{view, !view->translatesAutoresizingMaskIntoConstraints(), {}};
        if (!n.solvable)
            fillFromFrame(n);
        nodes_.push_back(n);
        return nodes_.back();
    }

    static void fillFromFrame(Node& n) {
        const CGRect f = n.view->frame();
        n.axes[0] = {f.origin.x, f.size.width, f.origin.x + f.size.width};
        n.axes[1] = {f.origin.y, f.size.height, f.origin.y + f.size.height};
    }

    // A superview's edges in its subviews' coordinates.
    static double superviewValue(const Term& term) {
        // For example, bounds origin (0, 0) and width 320 give Lead 0, Size 320 and Trail 320 on
        // axis 0.
        const CGRect b = term.view->bounds();
        const double origin = term.axis == 0 ? b.origin.x : b.origin.y;
        const double size = term.axis == 0 ? b.size.width : b.size.height;
        return term.part == Part::Lead ? origin : term.part == Part::Size ? size : origin + size;
    }

    std::optional<double> get(const Term& term) {
        if (term.edgeOfSuperview)
            return superviewValue(term);
        // node() creates the node if needed, so a view first met here is seeded as well.
        return node(term.view).axes[static_cast<std::size_t>(term.axis)].part(term.part);
    }

    bool set(const Term& term, double value) {
        if (term.edgeOfSuperview)
            return false;
        Node& n = node(term.view);
        auto& slot = n.axes[static_cast<std::size_t>(term.axis)].part(term.part);
        // The first value to reach a slot stays; a later relation that disagrees is dropped for
        // this view.
        if (!n.solvable || slot)
            return false;
        slot = value;
        return true;
    }

    bool propagate() {
        bool progress = false;
        for (const Relation& r : relations_) {
            if (!r.second) {
                progress |= set(r.first, r.constant);
                continue;
            }
            const auto a = get(r.first);
            const auto b = get(*r.second);
            // For view.Lead = other.Trail * 1 + 8, a known trail of 100 gives lead 108, and a
            // known lead of 108 gives trail (108 − 8) / 1 = 100. A multiplier of 0 cannot be
            // inverted, so that direction is skipped.
            if (b && !a)
                progress |= set(r.first, *b * r.multiplier + r.constant);
            else if (a && !b && r.multiplier != 0)
                progress |= set(*r.second, (*a - r.constant) / r.multiplier);
        }
        for (Node& n : nodes_) {
            if (!n.solvable)
                continue;
            for (Axis& axis : n.axes) {
                if (axis.lead && axis.size && !axis.trail) {
                    axis.trail = *axis.lead + *axis.size;
                    progress = true;
                } else if (axis.lead && axis.trail && !axis.size) {
                    axis.size = *axis.trail - *axis.lead;
                    progress = true;
                } else if (axis.size && axis.trail && !axis.lead) {
                    axis.lead = *axis.trail - *axis.size;
                    progress = true;
                }
            }
        }
        return progress;
    }

    // Nothing more follows from the constraints: let the first open axis keep its size
    // (or, with no edge at all, its place) from the current frame.
    bool assumeOne() {
        // Only one value is assumed per call, so propagate() can spread it before anything else is
        // guessed. Here an open axis holds at most one part, since propagate() has already
        // completed every axis holding two.
        for (Node& n : nodes_) {
            if (!n.solvable)
                continue;
            const CGRect f = n.view->frame();
            for (std::size_t i = 0; i < 2; ++i) {
                Axis& axis = n.axes[i];
                if (axis.complete())
                    continue;
                const double origin = i == 0 ? f.origin.x : f.origin.y;
                const double size = i == 0 ? f.size.width : f.size.height;
                if (axis.lead || axis.trail)
                    axis.size = size;
                else
                    axis.lead = origin;
                return true;
            }
        }
        return false;
    }

    std::vector<Node> nodes_;
    std::vector<Relation> relations_;
};

} // namespace

// Null constraints are skipped. A fresh Solver is built on each call, so no values carry over
// between calls.
void ConstraintSolver::solve(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    Solver solver;
    for (const auto& constraint : constraints)
        if (constraint)
            solver.add(*constraint);
    solver.solve();
}

} // namespace platform
