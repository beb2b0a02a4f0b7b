/*
 * Tests the visual-format parser of NSLayoutConstraint and the frames its constraints produce.
 * format writes numbers through "%f", so they reach the parser with six decimals; addViews puts
 * views named view0, view1 and so on under a parent with autoresizing constraints turned off, and
 * add parses a format and installs its constraints on that parent. Layout happens on
 * layoutIfNeeded or, for a view in a visible window, in the run loop's update pass after
 * advance(0), and each frame is checked against numbers worked out by hand.
 */
#include "platform/foundation/Log.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIWindow.h"

#include "ManualClockTest.h"
#include "tests/support/Printers.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Formats as the app does, numbers through "%f".
template <typename... Args> std::string format(const char* pattern, Args... args) {
    // A result longer than 255 characters is cut off by snprintf, so patterns passed here stay
    // short.
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

class LayoutConstraintTest : public ManualClockTest {
protected:
    // Views named view0, view1, ... laid on `parent`, placed by constraints alone.
    NSLayoutConstraint::Views addViews(UIView& parent, int count) {
        // Each view starts with a 100 x 100 frame; a view whose size no constraint fixes keeps
        // that size, which the spacing test relies on.
        NSLayoutConstraint::Views views;
        for (int i = 0; i < count; ++i) {
            auto v = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            parent.addSubview(v);
            views["view" + std::to_string(i)] = v;
        }
        return views;
    }

    static void add(UIView& parent, const std::string& text, const NSLayoutConstraint::Views& views,
                    const NSLayoutConstraint::Metrics& metrics = {}) {
        // Options are 0; on an empty result ASSERT_FALSE ends only this void helper, and the test
        // carries on with its remaining constraints.
        const auto made = NSLayoutConstraint::constraintsWithVisualFormat(text, 0, metrics, views);
        ASSERT_FALSE(made.empty()) << text;
        parent.addConstraints(made);
    }
};

TEST_F(LayoutConstraintTest, NoWorksCardPlacesItsImageAndLabelsDownTheCard) {
    const double W = 375;
    auto card = std::make_shared<UIView>(CGRectMake(0, 0, 294, 430.5));
    auto views = addViews(*card, 4);
    // With W = 375 each ratio comes back to its own number: the horizontal insets are 119.5 each,
    // leaving 294 − 239 = 55 for view0's width.
    add(*card, format("H:|-%f-[view0]-%f-|", 119.5 / 375 * W, 119.5 / 375 * W), views);
    for (int i = 1; i <= 3; ++i)
        add(*card, format("H:|[view%d]|", i), views);
    add(*card, format("V:|-%f-[view0(==%f)]", 69.5 / 375 * W, 69.5 / 375 * W), views);
    // Going down the card, view0 ends at 69.5 + 69.5 = 139, view1 starts 6 below at 145 and ends
    // at 163, view2 starts 200 below at 363 and ends at 377, and view3 starts 8 below at 385.
    add(*card, format("V:[view0]-%f-[view1(==%f)]", 6.0 / 375 * W, 18.0 / 375 * W), views);
    add(*card, format("V:[view1]-%f-[view2(==%f)]", 200.0 / 375 * W, 14.0 / 375 * W), views);
    add(*card, format("V:[view2]-%f-[view3(==%f)]", 8.0 / 375 * W, 18.0 / 375 * W), views);
    card->layoutIfNeeded();

    EXPECT_EQ(views["view0"]->frame(), CGRectMake(119.5, 69.5, 55, 69.5));
    EXPECT_EQ(views["view1"]->frame(), CGRectMake(0, 145, 294, 18));
    EXPECT_EQ(views["view2"]->frame(), CGRectMake(0, 363, 294, 14));
    EXPECT_EQ(views["view3"]->frame(), CGRectMake(0, 385, 294, 18));
    // 385 + 18 = 403, the bottom of the last label.
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(views["view3"]->frame()), 403);
}

TEST_F(LayoutConstraintTest, TabButtonsChainAlongTheBottomEdge) {
    const double V = 375;
    const double N = 44;
    auto main = std::make_shared<UIView>(CGRectMake(0, 0, V, 667));
    NSLayoutConstraint::Views views;
    for (int i = 0; i < 4; ++i) {
        auto button = std::make_shared<UIView>();
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(button);
        views[format("btn_%d", i)] = button;
    }
    // Each button is V / 4 = 93.75 wide; the first is pinned to the left edge, the middle two
    // chain after their neighbours, and the last is pinned to the right, so the four widths must
    // add up to exactly 375.
    add(*main, format("H:|[btn_%d(==%f)]", 0, V / 4), views);
    for (int i = 1; i < 3; ++i)
        add(*main, format("H:[btn_%d][btn_%d(==%f)]", i - 1, i, V / 4), views);
    add(*main, format("H:[btn_%d(==%f)]|", 3, V / 4), views);
    for (int i = 0; i < 4; ++i)
        add(*main, format("V:[btn_%d(==%f)]|", i, 9 * N / 8), views);
    main->layoutIfNeeded();

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(views[format("btn_%d", i)]->frame(), CGRectMake(i * 93.75, 617.5, 93.75, 49.5))
            << i;
}

TEST_F(LayoutConstraintTest, AreasChainedBelowEachOtherAndTheirContentFollowOnTheRunLoop) {
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 667));
    window->makeKeyAndVisible();
    auto main = std::make_shared<UIView>(window->bounds());
    window->addSubview(main);
    auto top = std::make_shared<UIView>();
    auto bottom = std::make_shared<UIView>();
    for (const auto& area : {top, bottom}) {
        area->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(area);
    }
    const NSLayoutConstraint::Views views{{"topview", top}, {"bootomview", bottom}};
    // A = 667 − 110 − 20 = 537, so the top area is 5A / 7 ≈ 383.571429 high and the bottom one 3A
    // / 7 ≈ 230.142857.
    const double A = 667 - 2.5 * 44 - 20;
    add(*main, "H:|[topview]|", views);
    add(*main, "H:|[bootomview]|", views);
    add(*main, format("V:|-%f-[topview(==%f)]", 64.0, 5 * A / 7), views);
    // The bottom area starts where the top one ends, at 64 + 383.571429 = 447.571429, and runs to
    // 677.714286, past the 667-point main view, because no constraint ties it to main's bottom.
    add(*main, format("V:[topview][bootomview(==%f)]", 3 * A / 7), views);

    auto text = std::make_shared<UIView>();
    text->setTranslatesAutoresizingMaskIntoConstraints(false);
    bottom->addSubview(text);
    const NSLayoutConstraint::Views inner{{"textView", text}};
    // The text starts 3A / 7 / 8 ≈ 28.767857 below the top of bottom and reaches its bottom edge;
    // these constraints go on bottom, the text's superview.
    add(*bottom, format("V:|-%f-[textView]|", 3 * A / 7 / 8), inner);
    add(*bottom, "H:|-20-[textView]-20-|", inner);

    EXPECT_EQ(bottom->frame(), CGRectZero) << "laid out by the update pass, not at once";
    // Running the run loop without moving time lets the update pass lay out the window's views.
    advance(0);
    EXPECT_NEAR(top->frame().origin.y, 64, 1e-5);
    EXPECT_NEAR(top->frame().size.height, 383.571429, 1e-5);
    EXPECT_NEAR(bottom->frame().origin.y, 447.571429, 1e-5);
    EXPECT_NEAR(CGRectGetMaxY(bottom->frame()), 677.714286, 1e-5);
    EXPECT_EQ(bottom->frame().size.width, 375);
    EXPECT_NEAR(text->frame().origin.y, 28.767857, 1e-5);
    EXPECT_NEAR(CGRectGetMaxY(text->frame()), bottom->frame().size.height, 1e-9);
    EXPECT_EQ(text->frame().origin.x, 20);
    // 375 minus the two 20-point insets.
    EXPECT_EQ(text->frame().size.width, 335);

    // A new size of the main view lays the areas out again.
    main->setFrame(CGRectMake(0, 0, 320, 480));
    // A second update pass after the resize: 320 − 40 = 280 for the text.
    advance(0);
    EXPECT_EQ(bottom->frame().size.width, 320);
    EXPECT_EQ(text->frame().size.width, 280);
}

TEST_F(LayoutConstraintTest, StandardSpacingsMetricsAndViewsThatKeepTheirSize) {
    auto main = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    auto views = addViews(*main, 3);
    // view2 is placed by its own frame and serves only as the anchor for view0's top.
    views["view2"]->setTranslatesAutoresizingMaskIntoConstraints(true);
    views["view2"]->setFrame(CGRectMake(0, 100, 50, 50));
    // A bare "-" is the standard spacing, 20 from an edge and 8 between views, as the expected
    // frames show: view0 at 20, view1 at 20 + 100 + 8 = 128, ending 20 before 375, so 227 wide.
    add(*main, "H:|-[view0]-[view1]-|", views);
    // Metrics stand in for their names in the format: view0's top is 150 + 10 = 160 and its height
    // is 30.
    add(*main, "V:[view2]-gap-[view0(==size)]", views, {{"gap", 10}, {"size", 30}});
    add(*main, "V:|[view1]|", views);
    main->layoutIfNeeded();

    // view0 keeps its width of 100; view1 takes the rest up to the edge spacing.
    EXPECT_EQ(views["view0"]->frame(), CGRectMake(20, 160, 100, 30));
    EXPECT_EQ(views["view1"]->frame(), CGRectMake(128, 0, 227, 667));
    EXPECT_EQ(views["view2"]->frame(), CGRectMake(0, 100, 50, 50)) << "placed by its frame";
}

TEST_F(LayoutConstraintTest, FormatsThatCannotBeReadGiveNothingAndALogLine) {
    auto main = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    auto views = addViews(*main, 1);
    // orphan has no superview, so a "|" in its format has nothing to bind to.
    views["orphan"] = std::make_shared<UIView>();
    const char* bad[] = {
        "H:|-[view0",         // unclosed
        "H:[nobody]",         // unknown view
        "H:|-margin-[view0]", // unknown metric
        "H:[view0(>=10)]",    // a relation the app does not write
        "H:[view0]-10",       // a spacing that leads nowhere
        "H:|[orphan]|",       // no superview for the edges
        "H:view0",            // no brackets
    };
    // The log sink is swapped for each format so that its lines are counted on their own, and the
    // earlier sink is put back before the checks.
    for (const char* text : bad) {
        std::vector<std::string> lines;
        auto previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
        const auto made = NSLayoutConstraint::constraintsWithVisualFormat(text, 0, {}, views);
        setLogSink(previous);
        EXPECT_TRUE(made.empty()) << text;
        // Every bad format must log exactly one line.
        EXPECT_EQ(lines.size(), 1u) << text;
    }
}

TEST_F(LayoutConstraintTest, ConstraintsReadAsTheirRelations) {
    auto main = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    auto views = addViews(*main, 2);
    // The numbers are written the way format would write them, with six decimals.
    const auto made = NSLayoutConstraint::constraintsWithVisualFormat(
        "V:|-12.000000-[view0(==18.000000)]-6.000000-[view1]", 0, {}, views);
    // Three constraints, in this order: view0's height, view0's top to main's top with 12, and
    // view1's top to view0's bottom with 6.
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->firstItem(), views["view0"]);
    EXPECT_EQ(made[0]->firstAttribute(), NSLayoutAttributeHeight);
    // A height constant has no second item.
    EXPECT_EQ(made[0]->secondItem(), nullptr);
    EXPECT_EQ(made[0]->constant(), 18);
    EXPECT_EQ(made[1]->firstAttribute(), NSLayoutAttributeTop);
    EXPECT_EQ(made[1]->secondItem(), main);
    EXPECT_EQ(made[1]->constant(), 12);
    EXPECT_EQ(made[2]->firstItem(), views["view1"]);
    EXPECT_EQ(made[2]->secondItem(), views["view0"]);
    EXPECT_EQ(made[2]->secondAttribute(), NSLayoutAttributeBottom);
    EXPECT_EQ(made[2]->constant(), 6);
}

} // namespace
