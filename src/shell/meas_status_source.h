#pragma once
// What the measurement status manager reads of each acquisition module in one timer pass:
// its board status (BoardStatus::TakeView, read under the record's lock with the changed
// flag cleared), whether a data file write failed, and the module settings its texts need.
// MeasStatusSource delivers it; the instrument's source (instrument_status_source) reads the
// instrument's modules, tests install their own.
//
// UI thread only.

#include <cstdint>
#include <string>

#include "acquisition/device/board_status.h"
#include "params/sensor_setup_block.h"

struct ModuleStatusReading {
    BoardStatus::View board;
    bool writeFailed = false;  // a data-file write of continuous saving failed
    std::wstring name;         // the caption of the module's error message
    int32_t runMode = 0;       // 0 single, 1 continuous, 2 to 7 the repetition modes
    r6600::MeasTriggerSettings trigger;
    std::wstring inputUnit;  // the unit text of the module's first input
};

class MeasStatusSource {
  public:
    virtual ~MeasStatusSource() = default;
    virtual int32_t ModuleCount() = 0;
    // Module 0 to ModuleCount() - 1; takes (clears) the module's changed flag.
    virtual void Read(int32_t module, ModuleStatusReading& out) = 0;
};

// The instrument's modules: their board status records, the save-error flag of continuous
// saving (IntervalTrigger) and the modules' run-time board settings.
MeasStatusSource& instrument_status_source();
