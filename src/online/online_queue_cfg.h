#pragma once
// The settings of the online measurement queue and of the save regulators that decide which
// readings go into it, read from two INI files of the data directory:
//   "online.cfg": section "Queue" (use queue, packet size, memory and file packets,
//     reporting interval) and section "Regulator" (the default regulator settings);
//   "regulators_<project>.cfg": one section per group of measurements, named by the
//     comma-separated measurement ids it applies to, each over the default settings.
//
// Values are read as single INI values (platform/ini_file.h; each file read once) and converted as a wide string
// stream converts them: leading blanks, an optional sign, the digits (doubles in decimal
// notation), stopping at the first other character. A missing key, an empty value or one
// without a number at its start keeps the field's current value; bools take only 0 or 1;
// the unsigned keys keep their value for a text with a minus sign; a number beyond the
// field's range keeps it too. The texts "rel", "abs" and "min" default to their current
// text, so an empty value empties them.
//
// One process-wide instance (online_queue_cfg). Threads: loaded on the engine's set-up
// thread before the online interface and its threads exist; afterwards only read, without
// a lock.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ini_file.h"

// The settings of one save regulator. A plain value.
struct RegulatorCfg {
    bool allReadings = false;                    // "all readings"
    bool checkHeads = true;                      // "check heads"
    int32_t shortDynamicMaxSamples = 4096;       // "short dynamic max samples"
    int64_t staticsIntervalSave = 21600;         // "statics interval save", s
    int64_t shortDynamicsIntervalSave = 21600;   // "short dynamics interval save", s
    int64_t longDynamicsIntervalSave = 21600;    // "long dynamics interval save", s
    int64_t intervalCheckChanges = 21600;        // "interval check changes", s
    int64_t intervalCheckRunups = 86400;         // "interval check runups", s
    int64_t minInterval = 0;                     // "min interval [sec]"
    bool adaptive = true;                        // "adaptive"
    bool alwaysSaveFirstAfterCondition = false;  // "always save first after condtion"
    std::wstring rel = L"0.05,0.1,0.2,0.5";      // "rel"
    std::wstring abs = L"\u00b5m,10;mm/s,0.3;g,0.5;mV,5;Hz,0.5";  // "abs"
    std::wstring min = L"\u00b5m,5;mm/s,0.5;g,0.3;mV,5;Hz,0.01";  // "min"
    int32_t nMaxAbs = 50;                                         // "n max abs"
    double nMaxRel = 0.15;                                        // "n max rel"
    double nMinRel = 0.3;                                         // "n min rel"
    double signsRel = 0.2;                                        // "signs rel"
    int32_t runupsMax = 5;                                        // "runups max"
    int32_t runupsMin = 2;                                        // "runups min"
    int32_t delayAfterMin = 0;                                    // "delay after min [sec]"
    uint32_t log = 0;                                             // "log": level of the cell's logs
    uint32_t logLines = 5000;                                     // "log lines": per log file
    uint32_t param = 1;                                           // "param"
    uint32_t summaryInterval = 86400;                             // "summary interval [sec]"

    // Reads every key of the table, in table order, from the section of the file over the
    // current values.
    void ReadSection(const platform::IniSnapshot& file, const std::wstring& section);
};

class OnlineQueueCfg {
  public:
    // Defaults of the queue values.
    static constexpr uint32_t kDefaultUseQueue = 1;
    static constexpr int32_t kDefaultOptimalPacket = 50000000;
    static constexpr int32_t kDefaultMemoryPackets = 10;
    static constexpr int32_t kDefaultFilePackets = 200;
    static constexpr int32_t kDefaultReportingInterval = 86400;

    // The regulator settings of a group of measurement ids.
    struct Entry {
        std::vector<int32_t> ids;
        RegulatorCfg cfg;
    };

    // Resets every field but the per-id list to its default, then reads section "Queue"
    // and section "Regulator" of the file (a missing file leaves the defaults).
    void Load(const std::wstring& path);
    // Writes the five values of section "Queue" with their current values into the file
    // (the settings file writer: other keys and sections stay), so that the file shows
    // every key after the engine's first start. The save regulators' id lists live in
    // "regulators_<project>.cfg" and are not written. False (logged) when a value could
    // not be written.
    bool Save(const std::wstring& path) const;
    // Rebuilds the per-id list from the file: every section header (the text between the
    // first "[" and the first "]" after it, on a trimmed line of at most 1023 units) gives
    // one entry, its ids split at "," (a piece without digits is id 0), its settings the
    // section's keys over a copy of the default settings. An empty path or a file that
    // cannot be read logs "OnlineQueueCfg::loadIds: file %s not opened (%s)" and leaves the
    // list empty.
    void loadIds(const std::wstring& path);
    // The settings of the first entry whose ids hold the id; the default settings when none
    // does.
    const RegulatorCfg& Find(int32_t id) const;
    // Whether the online interface is made: use queue above 0 in the engine build
    // (is_engine_build), above 1 otherwise.
    bool UseQueue() const;

    uint32_t GetUseQueue() const { return useQueue_; }
    int32_t GetOptimalPacket() const { return optimalPacket_; }
    int32_t GetMemoryPackets() const { return memoryPackets_; }
    int32_t GetFilePackets() const { return filePackets_; }
    int32_t GetReportingInterval() const { return reportingInterval_; }  // seconds
    const RegulatorCfg& GetDefault() const { return default_; }
    const std::vector<Entry>& GetEntries() const { return entries_; }

  private:
    RegulatorCfg default_;
    std::vector<Entry> entries_;
    uint32_t useQueue_ = kDefaultUseQueue;
    int32_t optimalPacket_ = kDefaultOptimalPacket;
    int32_t memoryPackets_ = kDefaultMemoryPackets;
    int32_t filePackets_ = kDefaultFilePackets;
    int32_t reportingInterval_ = kDefaultReportingInterval;
};

// The process-wide instance.
OnlineQueueCfg& online_queue_cfg();

// The conversions of one value text, as described above; false (value unchanged) when
// nothing can be read. Exposed for tests.
namespace online_cfg_text {
bool read_bool(const std::wstring& text, bool& value);
bool read_int32(const std::wstring& text, int32_t& value);
bool read_int64(const std::wstring& text, int64_t& value);
bool read_uint32(const std::wstring& text, uint32_t& value);
bool read_double(const std::wstring& text, double& value);
}  // namespace online_cfg_text
