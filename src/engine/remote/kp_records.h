#pragma once
// The records of the calibration engine's settings and results, their key-path readers
// and writers (key_path_tree.h), and the text helpers of the remote station's packets.
//
// Field order, keys and defaults are fixed: the writers write and the readers read in the
// declared order; a nested record passes its own key path as the prefix of its fields
// ("meas.sensor.file"). The calibration module keeps KpConnection, KpMeasChain, KpOutput
// and KpView in the sections "[connection]", "[device]", "[output]" and "[kt7]" of its
// settings file, each written with "=" under an empty prefix.
//
// A KpConfig is identified by its time stamp (a tick count in ms): CopyIfNewer copies only
// between records whose stamps differ. Every new stamp comes from NextStamp, so two
// configurations or results made within one tick still differ.
//
// Plain values; KpExchange is the one block shared between threads (its lock guards the
// configuration, the results and the flag).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/remote/key_path_tree.h"

// The serial connection to the calibration station.
struct KpConnection {
    std::string descriptor;  // the USB serial converter's description (ANSI page)
    uint32_t baud = 0;
};

struct KpSensor {
    std::wstring file;  // sensitivities file; trimmed after reading
    double sensitivity = 1.0;
    std::wstring unit = L"mV";
};

struct KpBoard {
    int32_t fsc = 32768;  // sampling frequency, Hz
    uint8_t channel = 0;  // over all modules
    bool icp = false;
    bool turnOffHipass = false;  // DC coupling
};

struct KpFilters {
    bool useDcCanceler = false;
    bool useFir = false;
    double hp = 0.0;  // high-pass corner, Hz
    double lp = 0.0;  // low-pass corner, Hz
    bool useEnvelope = false;
};

struct KpProc {
    int32_t settlingLen = 65536;  // samples
    uint32_t measLen = 32768;     // samples
    uint32_t measCnt = 5;
    int32_t useSettlingHann = 0;  // 1 over the settling length, 2 over half of it, else none
    uint32_t viewPeriods = 4;
};

struct KpMeasChain {
    KpSensor sensor;
    KpBoard board;
    KpFilters filters;
    KpProc proc;
};

struct KpView {
    int32_t view = 0;
    bool exportCsv = false;
    std::wstring csvPath;
};

struct KpOutput {
    double value = 0.0;
    std::wstring unit = L"mV";
    double tolerance = 10.0;
    double maxDvt = 0.1;
};

struct KpConfig {
    explicit KpConfig(uint32_t stamp = 0) : timeStamp(stamp) {}

    uint32_t timeStamp;  // ms tick count; not a key
    KpMeasChain meas;    // "meas"
    KpView kt7;          // "kt7"
    KpOutput output;     // "output"
};

struct KpResults {
    uint32_t timeStamp = 0;  // tick count of the last change
    // 0 values (expected-output unit), 1 frequencies (Hz), 2 view samples, 3 and 4 unused.
    std::vector<double> series[5];

    // Empties the five series.
    void Clear();
};

// Shared between the engine's device thread, the link and the user interface.
struct KpExchange {
    explicit KpExchange(std::size_t resultCount) : results(resultCount) {}

    std::mutex lock;
    KpConfig config;                 // under lock
    std::vector<KpResults> results;  // under lock
    std::atomic<bool> newConfig{true};
};

// The next stamp of a record whose stamp was `previous`: the tick count, or previous + 1
// while the tick has not moved past it (the ticks wrap after 2^32 ms).
uint32_t NextStamp(uint32_t previous);

void ReadRecord(const KeyPathTree& tree, std::wstring_view prefix, KpConnection& r);
void ReadRecord(const KeyPathTree& tree, std::wstring_view prefix, KpSensor& r);
void ReadRecord(const KeyPathTree& tree, std::wstring_view prefix, KpBoard& r);
void ReadRecord(const KeyPathTree& tree, std::wstring_view prefix, KpFilters& r);
void ReadRecord(const KeyPathTree& tree, std::wstring_view prefix, KpProc& r);
void ReadRecord(const KeyPathTree& tree, std::wstring_view prefix, KpMeasChain& r);
void ReadRecord(const KeyPathTree& tree, std::wstring_view prefix, KpView& r);
void ReadRecord(const KeyPathTree& tree, std::wstring_view prefix, KpOutput& r);
void ReadRecord(const KeyPathTree& tree, std::wstring_view prefix, KpConfig& r);

void WriteRecord(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view separator,
                 const KpConnection& r);
void WriteRecord(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view separator,
                 const KpSensor& r);
void WriteRecord(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view separator,
                 const KpBoard& r);
void WriteRecord(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view separator,
                 const KpFilters& r);
void WriteRecord(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view separator,
                 const KpProc& r);
void WriteRecord(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view separator,
                 const KpMeasChain& r);
void WriteRecord(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view separator,
                 const KpView& r);
void WriteRecord(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view separator,
                 const KpOutput& r);
void WriteRecord(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view separator,
                 const KpConfig& r);

// The command byte, ":" and the payload when it is not empty, ";".
std::string BuildPacket(char command, std::string_view payload);
// The text after the first ":" up to the next ";" or the end; empty without ":".
std::string PacketPayload(std::string_view packet);
// Stamps the record (NextStamp), then reads the UTF-8 items "key=value,..." into it; keys
// that are absent keep their values, invalid UTF-8 becomes U+FFFD.
void ApplyConfigPayload(std::string_view payload, KpConfig& config);
// The value and the frequency series, each as its count and a blank, then every element
// ("%g") and a blank: (1.5, 2) and (0.25) give "2 1.5 2 1 0.25 ".
std::string FormatResultsPayload(const KpResults& results);
// False, nothing copied, when the stamps are equal; else a full copy and true.
bool CopyIfNewer(const KpConfig& source, KpConfig& destination);
