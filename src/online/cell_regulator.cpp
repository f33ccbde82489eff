/*
 * Keeps one process-wide creator function behind a lock and calls it to make regulators.
 */
#include "online/cell_regulator.h"

#include <mutex>
#include <utility>

namespace online {
namespace {

struct Registration {
    std::mutex lock;
    CellRegulatorCreator creator;
};

// The local static is built on first use, so registration works even during static initialisation.
Registration& registration() {
    static Registration r;
    return r;
}

}  // namespace

void set_cell_regulator_creator(CellRegulatorCreator creator) {
    std::lock_guard<std::mutex> hold(registration().lock);
    registration().creator = std::move(creator);
}

std::unique_ptr<CellRegulator> create_cell_regulator(OnlineData& data, Logger* cellLog,
                                                     Logger* summaryLog) {
    CellRegulatorCreator creator;
    {
        std::lock_guard<std::mutex> hold(registration().lock);
        // The copy lets the creator run without the lock, so it may itself register another.
        creator = registration().creator;
    }
    return creator ? creator(data, cellLog, summaryLog) : nullptr;
}

}  // namespace online
