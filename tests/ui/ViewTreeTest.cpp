/*
 * Tests for how UIView keeps its tree: subview order and its mirror in the layer's sublayers,
 * moving and removing views, and ownership between parent and child. Further tests cover when a
 * redraw is requested, hit testing, tag lookup, point conversion, and the link between frame,
 * bounds and centre. The helpers view, tags and layerOrder build tagged views and read back the
 * order of subviews and of sublayers. In layerOrder, 0 stands for a sublayer owned by no subview,
 * so each step can be checked against a list of tags.
 */
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIView.h"
#include "platform/ui/controls/UILabel.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

std::shared_ptr<UIView> view(long tag, CGRect frame = CGRectMake(0, 0, 10, 10)) {
    auto v = std::make_shared<UIView>(frame);
    v->setTag(tag);
    return v;
}

std::vector<long> tags(const UIView& parent) {
    std::vector<long> order;
    for (const auto& child : parent.subviews())
        order.push_back(child->tag());
    return order;
}

// The layers of `parent`, named by their view's tag, or 0 for a plain sublayer.
std::vector<long> layerOrder(const UIView& parent) {
    std::vector<long> order;
    // Matches each sublayer against every subview's layer by identity; a layer no subview owns
    // keeps 0.
    for (const auto& layer : parent.layer()->sublayers()) {
        long tag = 0;
        for (const auto& child : parent.subviews())
            if (child->layer() == layer)
                tag = child->tag();
        order.push_back(tag);
    }
    return order;
}

TEST(ViewTreeTest, SubviewOrderFollowsEveryInsertion) {
    auto parent = view(100);
    auto a = view(1);
    auto b = view(2);
    auto c = view(3);
    auto d = view(4);
    parent->addSubview(a);
    parent->addSubview(b);
    // Trace: [1, 2]; c at index 0 gives [3, 1, 2]; d above c gives [3, 4, 1, 2]; c to front gives
    // [4, 1, 2, 3]; b to back gives [2, 4, 1, 3]; b below c gives [4, 1, 2, 3].
    parent->insertSubview(c, 0);
    EXPECT_EQ(tags(*parent), (std::vector<long>{3, 1, 2}));
    parent->insertSubviewAboveSubview(d, c);
    EXPECT_EQ(tags(*parent), (std::vector<long>{3, 4, 1, 2}));
    parent->bringSubviewToFront(c);
    EXPECT_EQ(tags(*parent), (std::vector<long>{4, 1, 2, 3}));
    parent->sendSubviewToBack(b);
    EXPECT_EQ(tags(*parent), (std::vector<long>{2, 4, 1, 3}));
    parent->insertSubviewBelowSubview(b, c);
    EXPECT_EQ(tags(*parent), (std::vector<long>{4, 1, 2, 3}));
    parent->addSubview(a); // already here: moves to the top
    EXPECT_EQ(tags(*parent), (std::vector<long>{4, 2, 3, 1}));
    // The sublayers must follow exactly the subview order.
    EXPECT_EQ(layerOrder(*parent), tags(*parent));
}

TEST(ViewTreeTest, PlainSublayersKeepTheirPlaceBetweenSubviews) {
    auto parent = view(100);
    auto a = view(1);
    auto b = view(2);
    auto c = view(3);
    parent->addSubview(a);
    parent->layer()->addSublayer(CAShapeLayer::layer());
    parent->addSubview(b);
    EXPECT_EQ(layerOrder(*parent), (std::vector<long>{1, 0, 2}));
    parent->insertSubview(c, 1); // below b, so above the plain layer
    // The index counts subviews only, so c's layer lands directly below b's, leaving the plain
    // layer in its place.
    EXPECT_EQ(layerOrder(*parent), (std::vector<long>{1, 0, 3, 2}));
    parent->bringSubviewToFront(a);
    EXPECT_EQ(layerOrder(*parent), (std::vector<long>{0, 3, 2, 1}));
    parent->insertSubview(b, 0); // below c, the subview it now comes before
    EXPECT_EQ(tags(*parent), (std::vector<long>{2, 3, 1}));
    // The plain layer, at the bottom since a went to the front, stays there while b's layer moves
    // below c's.
    EXPECT_EQ(layerOrder(*parent), (std::vector<long>{0, 2, 3, 1}));

    // Taking every sublayer away takes the subviews with their layers.
    for (const auto& layer : parent->layer()->sublayers())
        layer->removeFromSuperlayer();
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_TRUE(parent->layer()->sublayers().empty());
    EXPECT_EQ(a->superview(), nullptr);
}

TEST(ViewTreeTest, MovingAndRemovingViews) {
    auto first = view(100);
    auto second = view(200);
    auto a = view(1);
    auto b = view(2);
    first->addSubview(a);
    first->addSubview(b);
    // Adding a to second takes it out of first, and its layer moves to second's layer too.
    second->addSubview(a);
    EXPECT_EQ(tags(*first), (std::vector<long>{2}));
    EXPECT_EQ(tags(*second), (std::vector<long>{1}));
    EXPECT_EQ(a->superview(), second);
    EXPECT_EQ(a->layer()->superlayer(), second->layer().get());

    b->removeFromSuperview();
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_TRUE(first->layer()->sublayers().empty());
    EXPECT_EQ(b->superview(), nullptr);
    b->removeFromSuperview(); // no superview: nothing happens

    // A view cannot become a subview of itself or of its own subviews.
    a->addSubview(second);
    a->addSubview(a);
    // Both requests are refused and leave the tree as it was.
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(second->superview(), nullptr);
}

TEST(ViewTreeTest, TheParentOwnsItsChildrenAndNotTheOtherWayRound) {
    auto parent = view(100);
    std::weak_ptr<UIView> child;
    {
        auto made = view(1);
        parent->addSubview(made);
        child = made;
    }
    // Once made is out of scope, only the parent's reference keeps the child alive, so removing it
    // from the parent frees it.
    ASSERT_FALSE(child.expired());
    child.lock()->removeFromSuperview();
    EXPECT_TRUE(child.expired());

    auto kept = view(2);
    parent->addSubview(kept);
    std::weak_ptr<UIView> weakParent = parent;
    // Children hold no strong reference back, so resetting the only outside reference destroys the
    // parent, and the surviving child is left with no superview and no superlayer.
    parent.reset();
    EXPECT_TRUE(weakParent.expired());
    EXPECT_EQ(kept->superview(), nullptr);
    EXPECT_EQ(kept->layer()->superlayer(), nullptr);
}

// Counts its drawing passes.
class CountingView : public UIView {
public:
    using UIView::UIView;
    void drawRect(CGContext&, const CGRect&) override { ++draws; }
    int draws = 0;
};

TEST(ViewTreeTest, RedrawIsAskedOnlyForChangesThatAlterTheDrawing) {
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 100, 20));
    label->setText("浏览量");
    label->layer()->displayIfNeeded();
    ASSERT_FALSE(label->layer()->needsDisplay());

    struct Step {
        const char* name;
        std::function<void()> change;
        bool redraw;
    };
    const Step steps[] = {
        {"same text", [&] { label->setText("浏览量"); }, false},
        {"new text", [&] { label->setText("分享率"); }, true},
        {"same font", [&] { label->setFont(UIFont::systemFontOfSize(17)); }, false},
        {"new font", [&] { label->setFont(UIFont::systemFontOfSize(14)); }, true},
        {"same colour", [&] { label->setTextColor(UIColor::blackColor()); }, false},
        {"new colour", [&] { label->setTextColor(UIColor::grayColor()); }, true},
        {"same lines", [&] { label->setNumberOfLines(1); }, false},
        {"new alignment", [&] { label->setTextAlignment(NSTextAlignmentCenter); }, true},
        {"moved", [&] { label->setFrame(CGRectMake(5, 5, 100, 20)); }, false},
        {"resized", [&] { label->setFrame(CGRectMake(5, 5, 120, 20)); }, true},
        {"background", [&] { label->setBackgroundColor(UIColor::redColor()); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Each step first runs any pending drawing and clears the render mark, so needsDisplay
        // reflects only that step's change. Setting a value equal to the current one asks for no
        // redraw. A move keeps the size and needs none, while a resize does.
        label->layer()->displayIfNeeded();
        label->layer()->markRendered();
        step.change();
        EXPECT_EQ(label->layer()->needsDisplay(), step.redraw);
    }
    // A background change needs no drawing pass, but the picture changed.
    EXPECT_TRUE(label->layer()->needsRender());

    auto counting = std::make_shared<CountingView>(CGRectMake(0, 0, 10, 10));
    counting->layer()->displayIfNeeded();
    counting->layer()->displayIfNeeded();
    // A new layer needs one drawing pass; a second displayIfNeeded with nothing changed draws
    // nothing until setNeedsDisplay marks it again.
    EXPECT_EQ(counting->draws, 1);
    counting->setNeedsDisplay();
    counting->layer()->displayIfNeeded();
    EXPECT_EQ(counting->draws, 2);
}

TEST(ViewTreeTest, HitTestingTagsAndPoints) {
    auto root = view(100, CGRectMake(0, 0, 300, 300));
    auto panel = view(1, CGRectMake(50, 50, 100, 100));
    auto button = view(2, CGRectMake(10, 10, 20, 20));
    auto cover = view(3, CGRectMake(0, 0, 300, 300));
    root->addSubview(panel);
    panel->addSubview(button);
    // button sits at panel's (50, 50) plus (10, 10), covering 60 to 80 in root, so (65, 65) finds
    // the deepest view; (120, 120) is inside panel only; (400, 10) lies outside root.
    EXPECT_EQ(root->hitTest({65, 65}), button);
    EXPECT_EQ(root->hitTest({120, 120}), panel);
    EXPECT_EQ(root->hitTest({400, 10}), nullptr);
    button->setUserInteractionEnabled(false);
    // A view with interaction disabled is skipped, and the hit falls to its parent.
    EXPECT_EQ(root->hitTest({65, 65}), panel);
    root->addSubview(cover);
    // cover, added last, lies on top and wins; once hidden it is skipped.
    EXPECT_EQ(root->hitTest({65, 65}), cover);
    cover->setHidden(true);
    EXPECT_EQ(root->hitTest({65, 65}), panel);

    EXPECT_EQ(root->viewWithTag(2), button);
    EXPECT_EQ(root->viewWithTag(9), nullptr);
    // Converting upward adds each origin on the way: 1 + 10 + 50 = 61; converting down to button
    // subtracts them.
    EXPECT_EQ(button->convertPointToView({1, 1}, root.get()), CGPointMake(61, 61));
    EXPECT_EQ(root->convertPointToView({61, 61}, button.get()), CGPointMake(1, 1));
    // A nullptr source gives the same answer as converting from root here, since root sits at 0,0.
    EXPECT_EQ(button->convertPointFromView({61, 61}, nullptr), CGPointMake(1, 1));
}

TEST(ViewTreeTest, BoundsAndCentre) {
    auto v = view(1, CGRectMake(10, 20, 100, 50));
    EXPECT_EQ(v->bounds(), CGRectMake(0, 0, 100, 50));
    // The centre is origin plus half the size: (10 + 50, 20 + 25) = (60, 45).
    EXPECT_EQ(v->center(), CGPointMake(60, 45));
    v->setBounds(CGRectMake(0, 0, 40, 10)); // keeps the centre
    // Keeping centre (60, 45) with size 40 x 10 puts the origin at (60 - 20, 45 - 5) = (40, 40); a
    // centre of (0, 0) then gives (-20, -5).
    EXPECT_EQ(v->frame(), CGRectMake(40, 40, 40, 10));
    v->setCenter({0, 0});
    EXPECT_EQ(v->frame(), CGRectMake(-20, -5, 40, 10));
}

} // namespace
