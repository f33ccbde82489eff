#pragma once
// Converts a classic balancing job file of the old layout (versions 0 to 2: a 155-byte
// header and 128-byte run records) into the current layout (version 4: the BalancingSetup
// record, one plane record per plane, one BalancingRun record per old run record) in place,
// keeping the old file as a backup.
//
// For a file N the conversion is written to "N_tmpNN.err" (the first free two-digit number)
// and flushed to the disc; then N becomes "N_backNN" and the new file takes the name N. No
// rename ever replaces an existing file, and a failed second rename puts the old file back
// under its name. Any failure leaves the old file untouched and gives 22 (the ".err" file,
// once created, stays for inspection); a cancellation through the listener removes the
// temporary file and gives 0. A short last run record ends the runs without an error.
//
// Progress: total = the old file's size; 4 + 155 after the header, 128 per run record. Run
// executes once on a worker thread (a progress dialog's); the listener's cancel flag is read
// between run records.

#include <string>
#include <string_view>

#include "core/long_process.h"

namespace r6600 {

class Stream;

class BalancerConverter : public LongProcess {
  public:
    static constexpr int32_t kOldHeaderBytes = 155;
    static constexpr int32_t kOldRunBytes = 128;
    static constexpr int32_t kNewVersion = 4;

    // listener: not owned, may be null.
    BalancerConverter(std::wstring_view directory, std::wstring_view fileName,
                      ILongProcessListener* listener);

    // 0 on success or after a cancellation, 22 when the conversion failed.
    Ret Run() override;

  private:
    bool Convert(Stream& oldFile, Stream& newFile);

    std::wstring directory_;
    std::wstring fileName_;
};

}  // namespace r6600
