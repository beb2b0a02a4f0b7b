# Our own code builds warning-free; third-party headers are included as system headers.
# GCC 12 reports false -Wrestrict overlaps inside std::string at -O3 (its bug 105329).
function(tovira_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Werror
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()
