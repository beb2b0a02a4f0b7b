#pragma once

#include <string>

// printf-style text, for the layout formats and labels that hand-built screens write with
// "%f" and "%d" (six decimals, as the platform writes numbers into a format). The text is
// never cut short. The compiler checks the arguments against the pattern.
[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...);
