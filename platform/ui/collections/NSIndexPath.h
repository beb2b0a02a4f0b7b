#pragma once

#include <compare>

namespace platform {

// Where an item is in a collection view: its section and its place in the section.
struct NSIndexPath {
    long section = 0;
    long item = 0;

    static NSIndexPath indexPathForItem(long item, long section) {
        return NSIndexPath{section, item};
    }
    long row() const { return item; }

    auto operator<=>(const NSIndexPath&) const = default;
};

} // namespace platform
