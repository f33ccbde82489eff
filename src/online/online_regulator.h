#pragma once
// The save regulator of one online measurement: after every finished reading it decides
// whether the reading carries information (first reading, status change, threshold
// crossing, significant value or spectrum change, interval, a request) and puts save items
// into the process's measurement queue, each labelled in the cell's decision text with a
// one-letter reason. It counts its decisions, writes the cell's diagnostic log and summary
// table when they exist, and marks saved readings in the buffer's trend store.
//
// Save item (little-endian): int32 267 + L | 128-byte item name | int32 131 | the cell's
// 131-byte record header with L at 57 and the status without bit 17 at 61 | int32 L |
// L data bytes: n float32 values per value array, each 79-byte and 56-byte result record,
// the buffer's extra block; L counts the result records n times (the server expects that
// length), and the bytes beyond the written data are zero.
//
// Threads: runs on the device thread that finishes the measurement's readings, unlocked;
// RequestOneReading from any thread (an atomic flag). It takes the buffer's lock around the
// buffer and trend-store accesses and the data's lock around the cell's copy.

#include <atomic>
#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/filetime.h"
#include "online/cell_regulator.h"
#include "online/regulator_band_view.h"
#include "online/regulator_phase_view.h"

class Logger;

namespace r6600 {
class DataBuffer;
class Unit;
}  // namespace r6600

namespace online {

class OnlineData;

class OnlineRegulator : public CellRegulator {
  public:
    using Values = std::vector<std::complex<double>>;

    struct Counters {
        uint32_t checked = 0;
        uint32_t saved = 0;
        uint32_t savedWithStatus = 0;
        uint32_t start = 0;
        uint32_t systemTimeChange = 0;
        uint32_t headStatusChange = 0;
        uint32_t significantChange = 0;
        uint32_t spectrumSignificantChange = 0;
        uint32_t last = 0;  // never counted
        uint32_t timeInterval = 0;
        uint32_t allReadings = 0;
        uint32_t oneReading = 0;
        RegulatorBandCounters bands;
    };

    // The settings come from the item's unit-script block when its "params from script"
    // flag is set, else from the queue configuration for the measurement's id. Either log
    // may be null; both outlive the regulator.
    OnlineRegulator(OnlineData& data, Logger* log, Logger* summaryLog);
    ~OnlineRegulator() override;

    void OnReadingFinished() override;
    void OneReading() override { RequestOneReading(); }
    void RequestOneReading() { oneReadingRequested.store(true); }

    // The threshold of the list ("unit,value;...") for the unit: the listed unit text
    // itself, else the first of the fixed units that converts and is listed, converted; 0
    // when none is.
    static double UnitThreshold(const r6600::Unit* unit, const std::wstring& list);

    const Counters& GetCounters() const { return counters; }

  private:
    struct Pending {
        r6600::FILETIME time = 0;
        Values values;
        RegulatorBandView band;
        RegulatorPhaseView phaseView;
        int32_t status = 0;
        bool saveWorthy = false;
        int32_t averages = 0;
        std::vector<uint8_t> item;
        bool minOk = false;
    };

    void Reset();
    void Decide();
    void Prepare();
    bool Save(const char* letter);
    bool IsSignificantChange(std::complex<double> x, std::complex<double> y, double a, double q);
    void BuildItem(std::vector<uint8_t>& item);
    void WriteSummary(const Counters& now);
    void Diag(const std::wstring& text);
    void ReplaceSummaryHeader();

    OnlineData& data;
    r6600::DataBuffer* buffer = nullptr;  // not owned
    bool hasTrend = false;
    uint32_t itemId = 0;
    bool scalar = false;

    bool allReadings = false;
    bool checkChanges = false;
    bool checkInterval = true;
    bool alwaysSaveFirstAfterCondition = false;
    bool intervalWithoutInterest = false;
    int64_t saveInterval = 0;   // 100 ns
    int64_t delayAfterMin = 0;  // 100 ns
    int64_t minInterval = 0;    // 100 ns
    bool suppressTo10Hz = false;
    std::vector<double> abs;
    std::vector<double> rel;
    std::vector<double> min;
    int32_t logLevel = 0;
    int64_t summaryInterval = 0;  // 100 ns

    Pending pending;
    Values current;
    RegulatorBandView band;
    RegulatorPhaseView phaseView;
    Values reference;
    RegulatorBandView referenceBand;
    RegulatorPhaseView referencePhase;
    bool referenceMinOk = false;

    int32_t status = 0;
    int32_t lastSavedStatus = 0;
    int32_t savedStatus = 0;
    bool saveWorthy = false;
    r6600::FILETIME readingTime = 0;
    r6600::FILETIME lastSaveTime = 0;
    r6600::FILETIME minOkSince = 0;
    r6600::FILETIME lastSummaryTime = 0;
    int32_t averages = 0;
    bool started = false;
    bool statusClean = false;
    bool minOk = true;
    bool machineOk = false;
    bool interestOk = false;
    std::atomic<bool> oneReadingRequested{false};

    Logger* log = nullptr;         // not owned
    Logger* summaryLog = nullptr;  // not owned
    std::wstring line;
    Counters counters;
    Counters copy;
    std::vector<uint8_t> scratch;
};

// Registers the regulator as the cells' regulator creator.
void install_online_regulator();

}  // namespace online
