#pragma once

#include <string>

namespace platform {

// A font: a family, a size in points and a weight. Every text of the platform is set in
// one system family (a CJK family, so that Chinese texts measure as they draw); a named
// family that is not installed falls back to it.
class UIFont {
public:
    static UIFont systemFontOfSize(double size);
    static UIFont boldSystemFontOfSize(double size);
    static UIFont fontWithName(const std::string& name, double size);
    static const std::string& systemFamilyName();

    const std::string& familyName() const { return family_; }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }

    bool operator==(const UIFont&) const = default;

private:
    UIFont(std::string family, double size, bool bold);

    std::string family_;
    double size_;
    bool bold_;
};

} // namespace platform
