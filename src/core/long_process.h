#pragma once
// A long file operation: set up with its paths, then run once on a worker thread,
// reporting progress in bytes to a listener that may ask it to stop.
//
// The runner (a progress dialog or a file task) sets the listener, if any, before it
// calls Run once; the listener is not owned and outlives the run. Run returns 0 on
// success and on cancellation, otherwise the Ret of the first failure, after which
// nothing further is done; the error record then holds the details of a failed
// file-system operation. Nothing is rolled back.

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/long_process_listener.h"
#include "core/ret.h"

namespace r6600 {

class LongProcess {
  public:
    LongProcess() = default;
    LongProcess(const LongProcess&) = delete;
    LongProcess& operator=(const LongProcess&) = delete;
    virtual ~LongProcess() = default;

    // Does the whole job (on the worker thread).
    virtual Ret Run() = 0;

    void SetListener(ILongProcessListener* listener) { listener_ = listener; }
    ILongProcessListener* GetListener() const { return listener_; }
    // Details of the failed file-system step, after a failed Run.
    const FsError& GetError() const { return error_; }

  protected:
    bool Cancelled() const { return listener_ != nullptr && listener_->Cancelled(); }

    FsError error_;
    ILongProcessListener* listener_ = nullptr;  // not owned
};

// One conversion job of a file (derived elsewhere, for example the record converter).
class Converter : public LongProcess {
  public:
    // Bytes of work.
    virtual uint64_t GetSize() = 0;
};

// Makes the converter of one file.
class ConverterCreator {
  public:
    virtual ~ConverterCreator() = default;
    virtual std::shared_ptr<Converter> Create(std::wstring_view source, std::wstring_view target,
                                              ILongProcessListener* listener) = 0;
};

}  // namespace r6600
