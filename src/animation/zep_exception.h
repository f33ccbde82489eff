#pragma once
// zep::Exception: the one error of the deflection-shape store and its records. It carries a
// core Ret code, an empty detail text (what() returns it), the source name "zep_project"
// and the line of the raise site; the module screen formats the four fields for the user
// and the project manager turns the code into its result.

#include <cstdint>
#include <exception>
#include <string>

namespace zep {

class Exception : public std::exception {
  public:
    Exception(int32_t code, int32_t line) : code(code), source("zep_project"), line(line) {}

    const char* what() const noexcept override { return detail.c_str(); }

    int32_t code;
    std::string detail;
    std::string source;
    int32_t line;
};

// Raises zep::Exception with the code at this line.
#define ZEP_RAISE(code) throw ::zep::Exception(static_cast<int32_t>(code), __LINE__)

}  // namespace zep
