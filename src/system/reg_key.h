#pragma once
// A key of the device value store, with logged, exception-raising operations.
//
// Linux has no registry: a key is a directory and a value is a file in it (the serial
// device lookup opens a device's sysfs directory read-only through the wrapping
// constructor). Every message names the key by the name given at construction; failures
// throw utils::UtilsErrorWinError carrying errno. Value names are single plain name
// components. The key closes its directory when destroyed. One thread at a time.

#include <cstdint>
#include <string>
#include <vector>

class RegKey {
  public:
    static constexpr uint32_t kRead = 1;
    static constexpr uint32_t kWrite = 2;

    // Opens root/subKey (a directory); logs "RegKey %s: opened"; throws "RegKey %s: error
    // while opening". kWrite asks for a key whose values can be written.
    RegKey(const std::wstring& name, const std::wstring& root, const std::wstring& subKey,
           uint32_t access);
    // Takes over a directory descriptor opened elsewhere.
    RegKey(const std::wstring& name, int directoryFd);
    ~RegKey();
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // True when the value exists, false when it does not (ENOENT); throws otherwise.
    bool ValueExists(const std::wstring& valueName);
    // The value's bytes; throws "RegKey %s: error while queyring value %s" on failure and
    // for a value of 0 bytes.
    std::vector<uint8_t> QueryValue(const std::wstring& valueName);
    // Stores the lines of the text (split at "\n", empty ones dropped) in the multi-string
    // form (encode_multi_string); the file is replaced only once the new one is complete.
    void SetMultiString(const std::wstring& valueName, const std::wstring& text);

  private:
    [[noreturn]] void Throw(const std::wstring& text, int code) const;

    std::wstring name_;
    int fd_ = -1;
};

// The multi-string bytes of the text: each non-empty line as UTF-16 LE with a zero
// character, then one more zero character.
std::string encode_multi_string(const std::wstring& text);
