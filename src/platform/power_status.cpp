/*
 * Reads battery and mains state from small text files, one directory per supply, and lets a
 * replacement source stand in for that reader. Callers get the source in force from
 * power_status_source and call Read on it, which builds a fresh PowerStatus each time.
 */
#include "platform/power_status.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

// A file that is missing or unreadable gives an empty string, which callers treat as matching no
// value.
std::string read_first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

std::atomic<PowerStatusSource*> replacement_source{nullptr};

}  // namespace

SystemPowerStatus::SystemPowerStatus(std::string supply_dir) : supply_dir_(std::move(supply_dir)) {}

PowerStatus SystemPowerStatus::Read() {
    PowerStatus status;
    std::vector<fs::path> supplies;
    std::error_code ec;
    // An error ends the loop without throwing; with no directory at all the default status is
    // returned.
    for (fs::directory_iterator it(supply_dir_, ec), end; !ec && it != end; it.increment(ec))
        supplies.push_back(it->path());
    // Directory order is unspecified, so sorting keeps the choice of the first battery stable
    // between reads.
    std::sort(supplies.begin(), supplies.end());
    for (const fs::path& supply : supplies) {
        const std::string type = read_first_line(supply / "type");
        if (type == "Battery" && !status.batteryPresent) {
            const std::string capacity = read_first_line(supply / "capacity");
            int percent = 255;
            // Digits only and at most three of them, so stoi cannot throw; an empty or non-numeric
            // capacity leaves 255, unknown.
            if (!capacity.empty() &&
                std::all_of(capacity.begin(), capacity.end(),
                            [](char c) { return c >= '0' && c <= '9'; }) &&
                capacity.size() <= 3)
                percent = std::stoi(capacity);
            status.batteryPresent = true;
            status.percent = percent;
            status.charging = read_first_line(supply / "status") == "Charging";
        } else if (type == "Mains" && read_first_line(supply / "online") == "1") {
            status.pluggedIn = true;
        }
    }
    return status;
}

PowerStatus FixedPowerStatus::Read() {
    std::lock_guard<std::mutex> guard(lock_);
    return status_;
}

void FixedPowerStatus::Set(const PowerStatus& status) {
    std::lock_guard<std::mutex> guard(lock_);
    status_ = status;
}

// The atomic pointer holds only an override; null selects the built-in source, created on first
// use.
PowerStatusSource& power_status_source() {
    static SystemPowerStatus system;
    PowerStatusSource* r = replacement_source.load();
    return r ? *r : system;
}

void set_power_status_source(PowerStatusSource* replacement) {
    replacement_source.store(replacement);
}

}  // namespace platform
