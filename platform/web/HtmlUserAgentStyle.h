#pragma once

namespace platform {

// The style every page starts from (the HTML layout engine ships none): which elements
// are blocks, lists, tables or hidden, and the usual margins, sizes and weights.
const char* htmlUserAgentStyleSheet();

} // namespace platform
