#pragma once
// The power status of the machine (battery charge, charging, mains), in place of
// GetSystemPowerStatus; replaceable so that tests can set it.
//
// The system source reads the power-supply class of sysfs (/sys/class/power_supply): the
// first supply of type "Battery" (by name order) gives the charge ("capacity") and whether
// it charges ("status" is "Charging"); any supply of type "Mains" with "online" 1 means
// plugged in. Without a battery the answer is no battery and 100 %. The source in force
// may be read from any thread; set_power_status_source is for test set-up only.

#include <mutex>
#include <string>

namespace platform {

struct PowerStatus {
    int percent = 100;  // 0 to 100; 255 when unknown
    bool charging = false;
    bool pluggedIn = false;
    bool batteryPresent = false;
    bool operator==(const PowerStatus&) const = default;
};

class PowerStatusSource {
  public:
    virtual ~PowerStatusSource() = default;
    virtual PowerStatus Read() = 0;
};

// The power-supply class under the directory.
class SystemPowerStatus final : public PowerStatusSource {
  public:
    explicit SystemPowerStatus(std::string supply_dir = "/sys/class/power_supply");
    PowerStatus Read() override;

  private:
    std::string supply_dir_;
};

// A status set by the test. Thread-safe.
class FixedPowerStatus final : public PowerStatusSource {
  public:
    explicit FixedPowerStatus(PowerStatus status = {}) : status_(status) {}
    PowerStatus Read() override;
    void Set(const PowerStatus& status);

  private:
    std::mutex lock_;
    PowerStatus status_;
};

// The source in force (the system one unless a test installed another).
PowerStatusSource& power_status_source();
// Installs a source (not owned; must outlive its use); nullptr restores the system one.
void set_power_status_source(PowerStatusSource* replacement);

}  // namespace platform
