#pragma once
// A thin wrapper of a file descriptor whose every failure is one line in the program log
// ("File open error %s %d" and the like: the path and errno). Nothing throws: every
// operation answers true or false. A short read or write (the call succeeded but moved
// fewer bytes) answers false without a line. The access, creation and seek constants keep
// the values the data processors pass. One thread at a time.

#include <complex>
#include <cstdint>
#include <string>

class Win32File {
  public:
    // Desired access.
    static constexpr uint32_t kGenericRead = 0x80000000u;
    static constexpr uint32_t kGenericWrite = 0x40000000u;
    // Creation disposition.
    static constexpr uint32_t kCreateNew = 1;         // fails when the file exists
    static constexpr uint32_t kCreateAlways = 2;      // created or truncated
    static constexpr uint32_t kOpenExisting = 3;      // fails when missing
    static constexpr uint32_t kOpenAlways = 4;        // created when missing
    static constexpr uint32_t kTruncateExisting = 5;  // fails when missing, truncated
    // Seek methods.
    static constexpr uint32_t kBegin = 0;
    static constexpr uint32_t kCurrent = 1;
    static constexpr uint32_t kEnd = 2;

    Win32File() = default;
    ~Win32File();
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    // Closes an open file first. The share mode has no POSIX counterpart: other openers
    // are never locked out, which every share mode the program passes allows.
    bool Open(const std::wstring& path, uint32_t desiredAccess, uint32_t shareMode,
              uint32_t creationDisposition);
    // True when already closed; the descriptor is forgotten also after a failure.
    bool Close();
    bool Read(void* buffer, uint32_t count);
    bool Write(const void* buffer, uint32_t count);
    bool Seek(int64_t distance, uint32_t moveMethod);
    bool Flush();

    bool IsOpen() const { return fd_ >= 0; }
    const std::wstring& Path() const { return path_; }

  private:
    int fd_ = -1;
    std::wstring path_;
};

// The largest magnitude (hypotenuse of real and imaginary part) of count values; 0 for
// none.
double max_abs_complex(const std::complex<double>* values, int32_t count);
