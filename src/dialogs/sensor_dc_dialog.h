#pragma once
// CSensorDCDialog: the sensor of a DC input (sensitivity, offset, unit, name, mounting
// position) over a copy of its DcSensorSettings, for one DC channel or, with the caller's
// edit-state list, for every DC channel at once ("All DC", which has no position row).
//
// Sensitivities and offsets are in mV, or in mA when the instrument's DC inputs read a
// current; choosing a unit that converts to that electrical unit sets both to the
// conversion (V gives 1000 and 0 on voltage inputs). The "Name" row shares the named-sensor
// list with the AC measuring-point dialog.
//
// Built on the caller's stack, set up, run once, read back. UI thread only.

#include <memory>
#include <string>

#include "core/dc_sensor_settings.h"
#include "dialogs/named_sensor_dialog.h"
#include "dialogs/sensor_helper_window.h"

class CSensorDCDialog : public NamedSensorDialog<r6600::DcSensorSettings> {
  public:
    static constexpr int kOffset = 69;

    // Copies the record, keeps the two flags, creates the sensor placement picture (not
    // when only viewed) and loads the named-sensor list.
    void Setup(const r6600::DcSensorSettings& sensor, bool allChannels, bool viewOnly);
    const r6600::DcSensorSettings& GetSensor() const { return sensor_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void ApplyOption() override;
    std::wstring GetEditText() override;
    int GetEditNumberMode() override;
    int GetEditMaxLength(int rowId) override;
    bool IsTextRow(int rowId) override { return rowId == kName; }
    void SelectCurrentOption(int rowId) override;
    // The placement picture shows while the position options are open.
    void OnOptionsOpened() override;
    void OnOptionsClosed() override;

  private:
    bool allChannels_ = false;
    std::unique_ptr<SensorHelperWindow> placementHelp_;  // null when absent
};
