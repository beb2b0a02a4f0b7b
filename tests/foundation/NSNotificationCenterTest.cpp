/*
 * Tests how NSNotificationCenter delivers: the observers of a name are called in the order they
 * were added, with the posted name and userInfo, and tokens from addObserver remove them. Removals
 * during a delivery take effect within that delivery, additions wait for the next post, and an
 * observer may post again. Each fixture test has its own center, and record adds an observer that
 * appends a label to calls_ so that call order can be compared.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

class NSNotificationCenterTest : public ::testing::Test {
protected:
    // A center of its own, so that no observer of another test is involved.
    NSNotificationCenter center_;
    std::vector<std::string> calls_;

    // Returns the token so that a test can later remove this observer.
    NSNotificationCenter::ObserverToken record(const std::string& name, const std::string& who) {
        return center_.addObserver(name,
                                   [this, who](const NSNotification&) { calls_.push_back(who); });
    }
};

TEST_F(NSNotificationCenterTest, DeliversToObserversOfTheNameInRegistrationOrder) {
    nlohmann::json seen;
    record("UIKeyboardWillShowNotification", "first");
    // Registered between the two observers of the posted name, so it also checks that other names
    // are skipped.
    record("kReachabilityChangedNotification", "other name");
    center_.addObserver("UIKeyboardWillShowNotification", [&](const NSNotification& n) {
        calls_.push_back("second");
        seen = n.userInfo;
        EXPECT_EQ(n.name, "UIKeyboardWillShowNotification");
    });

    const nlohmann::json frame = {{"UIKeyboardFrameEndUserInfoKey", {0, 451, 375, 216}}};
    center_.postNotification("UIKeyboardWillShowNotification", frame);

    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(seen, frame);
}

TEST_F(NSNotificationCenterTest, RemovedObserverIsNotCalledAndUnknownTokensAreIgnored) {
    const auto token = record("n", "removed");
    record("n", "kept");
    center_.removeObserver(token);
    center_.removeObserver(token);
    // Removing the same token a second time, and removing 0, leave the remaining observer
    // untouched.
    center_.removeObserver(0);
    center_.postNotification("n");
    EXPECT_EQ(calls_, std::vector<std::string>{"kept"});
}

TEST_F(NSNotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalledAfterwards) {
    // The lambda captures both by reference and reads them only when called, after both have been
    // assigned.
    NSNotificationCenter::ObserverToken later = 0;
    NSNotificationCenter::ObserverToken self = 0;
    self = center_.addObserver("n", [&](const NSNotification&) {
        calls_.push_back("remover");
        center_.removeObserver(later);
        // Removing `later` before its turn keeps it from being called in this delivery. Removing
        // itself does not stop the running call, and the second post calls nobody.
        center_.removeObserver(self); // runs on to its end
        calls_.push_back("remover done");
    });
    later = record("n", "later");

    center_.postNotification("n");
    center_.postNotification("n");
    EXPECT_EQ(calls_, (std::vector<std::string>{"remover", "remover done"}));
}

TEST_F(NSNotificationCenterTest, ObserverAddedDuringDeliveryWaitsForTheNextNotification) {
    bool added = false;
    center_.addObserver("n", [&](const NSNotification&) {
        calls_.push_back("adder");
        // The flag adds the new observer only once; without it every delivery would add another.
        if (!added) {
            added = true;
            record("n", "new");
        }
    });
    center_.postNotification("n");
    EXPECT_EQ(calls_, std::vector<std::string>{"adder"});
    center_.postNotification("n");
    EXPECT_EQ(calls_, (std::vector<std::string>{"adder", "adder", "new"}));
}

TEST_F(NSNotificationCenterTest, ObserverMayPostAnotherNotification) {
    center_.addObserver("outer", [&](const NSNotification&) {
        calls_.push_back("outer");
        // The inner post is delivered at once, before the outer observer goes on; its userInfo
        // value 2 dumps as "2".
        center_.postNotification("inner", {{"status", 2}});
        calls_.push_back("outer done");
    });
    center_.addObserver("inner", [&](const NSNotification& n) {
        calls_.push_back("inner " + n.userInfo.at("status").dump());
    });
    center_.postNotification("outer");
    EXPECT_EQ(calls_, (std::vector<std::string>{"outer", "inner 2", "outer done"}));
}

TEST(NSNotificationCenterDefault, IsOneSharedCenter) {
    EXPECT_EQ(&NSNotificationCenter::defaultCenter(), &NSNotificationCenter::defaultCenter());
    int calls = 0;
    // The default center is shared by the whole process, so the name is specific to this test and
    // the observer is removed straight after use.
    const auto token = NSNotificationCenter::defaultCenter().addObserver(
        "NSNotificationCenterDefault.test", [&](const NSNotification&) { ++calls; });
    NSNotificationCenter::defaultCenter().postNotification("NSNotificationCenterDefault.test");
    NSNotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace platform
