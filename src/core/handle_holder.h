#pragma once
// HandleHolder: owns one POSIX file descriptor and closes it exactly once.
//
// -1 is the empty holder; every other value (0 included) is a descriptor. Attach takes a
// descriptor without closing the one held before: the caller closes or releases that first.
// The holder closes what it holds when it is destroyed. Not copyable; one thread at a time.

namespace r6600 {

class HandleHolder {
  public:
    static constexpr int kInvalid = -1;

    HandleHolder() = default;
    explicit HandleHolder(int handle) : handle_(handle) {}
    ~HandleHolder() { Close(); }
    HandleHolder(const HandleHolder&) = delete;
    HandleHolder& operator=(const HandleHolder&) = delete;

    void Attach(int handle) { handle_ = handle; }
    int Get() const { return handle_; }
    bool IsValid() const { return handle_ != kInvalid; }
    // Closes a held descriptor; the holder is then empty.
    void Close();
    // True when empty or closed without error; the holder is empty afterwards either way.
    bool CloseChecked();

  private:
    int handle_ = kInvalid;
};

}  // namespace r6600
