/*
 * Checks the free frame helpers x, y, w and h and their setters on a view framed 10, 20, 300, 40.
 * Each getter reads one frame value, and each setter changes only its own value. For a null raw
 * pointer, nullptr or an empty shared pointer, the getters read 0 and the setters do nothing. The
 * helpers accept raw and shared pointers alike.
 */
#include "service/Extention.h"

#include <gtest/gtest.h>

#include <functional>

using platform::CGRect;
using platform::CGRectMake;
using platform::UIView;

namespace {

TEST(ExtentionTest, GettersReadTheFrame) {
    auto view = std::make_shared<UIView>(CGRectMake(10, 20, 300, 40));
    EXPECT_EQ(x(view.get()), 10);
    EXPECT_EQ(y(view.get()), 20);
    EXPECT_EQ(w(view.get()), 300);
    // h is given the shared pointer itself, not the raw pointer from get().
    EXPECT_EQ(h(view), 40);
}

TEST(ExtentionTest, EachSetterChangesOneValueAndKeepsTheOtherThree) {
    struct Case {
        const char* name;
        std::function<void(UIView*)> set;
        CGRect expected;
    };
    const Case cases[] = {
        {"x", [](UIView* v) { setX(v, 5); }, CGRectMake(5, 20, 300, 40)},
        {"y", [](UIView* v) { setY(v, -7.5); }, CGRectMake(10, -7.5, 300, 40)},
        {"w", [](UIView* v) { setW(v, 120); }, CGRectMake(10, 20, 120, 40)},
        {"h", [](UIView* v) { setH(v, 0); }, CGRectMake(10, 20, 300, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<UIView>(CGRectMake(10, 20, 300, 40));
        c.set(view.get());
        EXPECT_EQ(view->frame(), c.expected);
    }
}

TEST(ExtentionTest, NoViewReadsZeroAndIgnoresSetters) {
    const UIView* none = nullptr;
    EXPECT_EQ(x(none), 0);
    EXPECT_EQ(y(nullptr), 0);
    EXPECT_EQ(w(std::shared_ptr<UIView>()), 0);
    EXPECT_EQ(h(none), 0);
    // These setters pass only if calling them with no view neither crashes nor throws.
    setX(nullptr, 1);
    setY(nullptr, 1);
    setW(std::shared_ptr<UIView>(), 1);
    setH(nullptr, 1);
}

} // namespace
