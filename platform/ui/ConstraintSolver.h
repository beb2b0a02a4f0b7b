#pragma once

#include <memory>
#include <vector>

namespace platform {

class NSLayoutConstraint;
// Frames from the constraints that a view holds, for the views among them that do not
// translate their frames into constraints. Along each axis a view has a leading edge, a
// size and a trailing edge; fixed edges, sizes and spacings are carried along the chains
// until each view has two of the three. A view with only one edge keeps its size, a view
// with neither keeps its place. Relations other than equality are not solved.
class ConstraintSolver {
public:
    static void solve(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
};

} // namespace platform
