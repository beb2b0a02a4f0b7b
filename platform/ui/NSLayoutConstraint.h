#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class UIView;

enum NSLayoutAttribute {
    NSLayoutAttributeNotAnAttribute,
    NSLayoutAttributeLeft,
    NSLayoutAttributeRight,
    NSLayoutAttributeTop,
    NSLayoutAttributeBottom,
    NSLayoutAttributeLeading,
    NSLayoutAttributeTrailing,
    NSLayoutAttributeWidth,
    NSLayoutAttributeHeight,
};

enum NSLayoutRelation {
    NSLayoutRelationLessThanOrEqual = -1,
    NSLayoutRelationEqual = 0,
    NSLayoutRelationGreaterThanOrEqual = 1,
};

using NSLayoutFormatOptions = unsigned long;

// One linear relation between two views' attributes:
// first.attribute = second.attribute × multiplier + constant (no second: the constant).
// The constraint does not keep its views alive.
class NSLayoutConstraint {
public:
    using Views = std::map<std::string, std::shared_ptr<UIView>>;
    using Metrics = std::map<std::string, double>;

    // The visual format language, the part the app writes: "H:" or "V:", "|" for the
    // superview's edges, "-N-" spacings (numbers or metric names; a bare "-" is the
    // standard 8 between views and 20 to an edge), "[name]" and "[name(==N)]", views side
    // by side. A format that cannot be read gives no constraints and a log line.
    static std::vector<std::shared_ptr<NSLayoutConstraint>>
    constraintsWithVisualFormat(const std::string& format, NSLayoutFormatOptions options,
                                const Metrics& metrics, const Views& views);

    NSLayoutConstraint(const std::shared_ptr<UIView>& first, NSLayoutAttribute firstAttribute,
                       NSLayoutRelation relation, const std::shared_ptr<UIView>& second,
                       NSLayoutAttribute secondAttribute, double multiplier, double constant);

    std::shared_ptr<UIView> firstItem() const { return first_.lock(); }
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    NSLayoutRelation relation() const { return relation_; }
    std::shared_ptr<UIView> secondItem() const { return second_.lock(); }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }

private:
    std::weak_ptr<UIView> first_;
    NSLayoutAttribute firstAttribute_;
    NSLayoutRelation relation_;
    std::weak_ptr<UIView> second_;
    NSLayoutAttribute secondAttribute_;
    double multiplier_;
    double constant_;
};

} // namespace platform
