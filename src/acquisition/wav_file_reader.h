#pragma once
// The instrument-wide reader of a WAV file that feeds module 0, as the instrument sees it.
// Readers are made by the source factory (acquisition/source_factory.h) that the program
// registers at start; the instrument owns the one reader, the module that plays it only
// refers to it.
//
// Threads: the user-interface thread, while no measurement runs.

#include <string>

class WavFileReader {
  public:
    virtual ~WavFileReader() = default;

    // Closes the file; the reader is freed next.
    virtual void Close() = 0;
    // The name of the file being read.
    virtual std::wstring GetFileName() const = 0;
};
