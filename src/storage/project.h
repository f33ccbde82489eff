#pragma once
// The common base of the project kinds (analyser, balancer, recorder): a 32-bit state word
// whose four bytes each kind uses as its own flags, the directory that holds the project and
// the project's name. The project folder (or file) is the directory joined with the name.
// A plain object used by one thread at a time.

#include <cstdint>
#include <string>
#include <string_view>

namespace r6600 {

class Project {
  public:
    Project() = default;
    Project(const Project&) = default;
    Project& operator=(const Project&) = default;
    virtual ~Project();

    // The directory joined with the name.
    std::wstring GetPath() const;

    uint32_t state = 0;  // 0 at construction; the bytes are the kind's flags
    std::wstring directory;
    std::wstring name;
};

// A project name that may become part of a path: not empty, no "/" or "\" and no zero
// character, and neither "." nor "..".
bool is_single_name_component(std::wstring_view name);

}  // namespace r6600
