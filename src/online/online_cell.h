#pragma once
// One published measurement of the online interface: its latest record (OnlineData), the
// listener of its operator commands (the measurement's processor or a binary-input
// processor), its save regulator and its two optional logs in "<log dir>/_meas":
//   "<owner>_id=<id %05d>_cellid=<cell id %05d>.log"          the cell log (level above 1)
//   "<owner>_id=<id %05d>_cellid=<cell id %05d>_summary.csv"  the summary (level above 0)
// The log level is the "log" value of the measurement's regulator settings
// (online/online_queue_cfg.h), or the item's own level when that is larger. The owner's name
// comes from the machine tree, that is from the network: it is made a plain file name
// (clean_file_name) and cut to 100 bytes.
//
// Threads: made on the engine's set-up thread; OnReadingFinished and Log on the device
// thread of the measurement, OneReading and OneReadingButton on a data server's client
// thread. Owns its data, regulator and logs; the buffer and the listener are borrowed.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "online/cell_regulator.h"
#include "online/online_data.h"
#include "processors/online_cell_port.h"

class Logger;

namespace online {

class OnlineCell final : public ::OnlineCell {
  public:
    // Throws std::runtime_error "OnlineCell: null buf" without a buffer, and what the data's
    // construction throws.
    OnlineCell(r6600::DataBuffer* buffer, IOnlineCellCmdListener* listener,
               const std::wstring& ownerName);
    ~OnlineCell() override;

    // Copies the reading, logs it (cell log level 4 and above) and hands it to the
    // regulator.
    void OnReadingFinished() override;
    // A line of the processor's log: into the cell log while its level is above 3.
    void Log(const std::wstring& line) override;
    // The regulator's one-reading request (when there is a regulator).
    void OneReading();
    // For a measurement with a control-button mask only: the regulator's one-reading
    // request, then the listener's.
    void OneReadingButton();
    // The cell log while its level is above 3, else null.
    Logger* GetLog();
    OnlineData& GetData() { return *data; }

    Logger* GetCellLog() const { return cellLog.get(); }
    Logger* GetSummaryLog() const { return summaryLog.get(); }
    // The file name (without directory) of the cell log, the summary log adding
    // "_summary.csv" in place of ".log".
    static std::wstring LogBaseName(const std::wstring& ownerName, int32_t itemId, int32_t cellId);

  private:
    std::unique_ptr<OnlineData> data;
    IOnlineCellCmdListener* listener = nullptr;  // not owned
    uint32_t controlButtonMask = 0;
    std::unique_ptr<CellRegulator> regulator;
    std::unique_ptr<Logger> cellLog;
    std::unique_ptr<Logger> summaryLog;
};

// The cells by item id, as the data servers look them up (not owning).
using OnlineCellMap = std::map<uint32_t, OnlineCell*>;

// Raises the limit of open files of the process to 8192 (at most the hard limit) unless it
// is that high already, once per process; logs "_setmaxstdio OK" or "_setmaxstdio ret = %d,
// %s".
void raise_open_file_limit();

}  // namespace online
