/*
 * Keeps one mutex-guarded string for the process, created on first use and exchanged by copy.
 */
#include "instrument/analyser_measurement_directory.h"

#include <mutex>

namespace {

struct DirectoryState {
    std::mutex lock;
    std::wstring directory;
};

DirectoryState& state() {
    static DirectoryState s;
    return s;
}

}  // namespace

void AnalyserMeasurementDirectory::Set(const std::wstring& directory) {
    DirectoryState& s = state();
    std::lock_guard guard(s.lock);
    s.directory = directory;
}

std::wstring AnalyserMeasurementDirectory::Get() {
    DirectoryState& s = state();
    std::lock_guard guard(s.lock);
    return s.directory;
}

// Leaves the locking to Set, because the mutex is not recursive and must not be taken twice.
void AnalyserMeasurementDirectory::Clear() {
    Set(std::wstring());
}
