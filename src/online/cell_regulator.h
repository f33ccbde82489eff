#pragma once
// The save regulator of an online cell as the cell sees it: after every finished reading
// the cell hands the reading to its regulator, which decides whether it is saved into the
// online queue; the data server's one-reading requests reach it through the cell. The
// regulator itself (online/online_regulator.h) registers its creator here; without a
// creator no cell has a regulator and nothing is saved into the queue.
//
// Threads: the creator is registered at start, before any engine is set up, and called on
// the engine's set-up thread; OnReadingFinished runs on the device thread that finished the
// reading, OneReading on a data server's client thread.

#include <functional>
#include <memory>

class Logger;

namespace online {

class OnlineData;

class CellRegulator {
  public:
    virtual ~CellRegulator() = default;
    // A reading of the cell's measurement was finished and copied into the cell's data.
    virtual void OnReadingFinished() = 0;
    // The next reading is to be saved (a one-reading request); any thread.
    virtual void OneReading() = 0;
};

// Makes the regulator of a cell over its data with the cell's logs (either may be null);
// all three outlive the regulator.
using CellRegulatorCreator = std::function<std::unique_ptr<CellRegulator>(
    OnlineData& data, Logger* cellLog, Logger* summaryLog)>;

// Registration; an empty function removes the creator.
void set_cell_regulator_creator(CellRegulatorCreator creator);
// The regulator of the registered creator; null without one.
std::unique_ptr<CellRegulator> create_cell_regulator(OnlineData& data, Logger* cellLog,
                                                     Logger* summaryLog);

}  // namespace online
