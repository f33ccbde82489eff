#pragma once
// The program's paths for a benchmark: a scratch work root (removed at the end) and the
// committed data directory as the program directory, so the coefficient files are found.
// R6600_SOURCE_DIR is set by the benchmark's target.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "system/app_paths.h"

namespace bench {

struct ScratchPaths {
    ScratchPaths() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "r6600-bench-XXXXXX").string();
        root = std::filesystem::path(::mkdtemp(pattern.data()));
        const std::string work = (root / "work").string();
        const std::string program = R6600_SOURCE_DIR "/data/vantri";
        init_app_paths(std::wstring(work.begin(), work.end()),
                       std::wstring(program.begin(), program.end()));
    }
    ~ScratchPaths() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    ScratchPaths(const ScratchPaths&) = delete;
    ScratchPaths& operator=(const ScratchPaths&) = delete;
    std::filesystem::path root;
};

}  // namespace bench
