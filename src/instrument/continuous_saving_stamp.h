#pragma once
// ContinuousSavingStamp: the process-wide name of the current continuous-saving period, with
// its milliseconds ("2025_03_04_05_06_07_089"); empty outside a run. The analyser project
// holder sets it at every start of a saving period, the measurement engine clears it when it
// closes, and the recorder's processor names the recording it opens after it, so that the raw
// record and the saved measurements of one period carry the same name.
//
// Threads: written on the user-interface thread (with the devices locked), read by the
// recorder's processor on a device thread. A string is not atomic, so every access takes the
// stamp's own lock; the lock is never held while anything else is called.

#include <string>

class ContinuousSavingStamp {
  public:
    static void Set(const std::wstring& stamp);
    // A copy of the current stamp.
    static std::wstring Get();
    static void Clear();
};
