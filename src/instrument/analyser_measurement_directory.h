#pragma once
// AnalyserMeasurementDirectory: the process-wide measurement directory that the analyser
// module publishes when a measurement starts (empty when none). The recording measurement
// puts its records folders under it.
//
// Threads: written by the analyser module on the user-interface thread, read by the
// recording measurement on a device thread; every access takes the text's own lock, which
// is never held while anything else is called.

#include <string>

class AnalyserMeasurementDirectory {
  public:
    static void Set(const std::wstring& directory);
    // A copy of the current directory.
    static std::wstring Get();
    static void Clear();
};
