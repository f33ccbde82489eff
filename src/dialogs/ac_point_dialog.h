#pragma once
// AcPointDialog: what the instrument knows of an AC measuring point. Three sections over
// copies of three records: the sensor on the input (ICP supply, sensitivity, unit, name,
// mounting position, the DC channel with its gap voltage), the ISO machine class and the
// bearing at the point. It is opened from the sensor menu in four modes, one per loader:
// one channel (all three sections, with the rows of one input: position and gap channel),
// and "All AC", "All Bearings", "All ISO" (one section for every input at once, with the
// caller's edit-state list).
//
// Bearing kinds: the channel bearing's option (0 from the database, 1 given by its
// geometry, "user") counts only while one of the bearing's eight values is not 0; otherwise
// the bearing is "undef" (2). A bearing taken from the database search or from the recently
// used bearings goes into the instrument's list of recent bearings at once
// (Instrument::bearings), whatever the dialog's end. Lengths are shown in mm, or in inches
// with the imperial unit system, and kept in mm.
//
// Saving with ICP on for a sensor that measures no acceleration asks first ("ICP is on!
// Confirm?"); No keeps the dialog open.
//
// Built on the caller's stack, loaded, run once, read back. UI thread only.

#include <memory>
#include <string>

#include "core/ac_sensor_settings.h"
#include "dialogs/named_sensor_dialog.h"
#include "dialogs/sensor_helper_window.h"
#include "params/bearing_definition.h"
#include "params/sensor_setup_block.h"
#include "widgets/html_dlg.h"

class AcPointDialog : public NamedSensorDialog<r6600::AcSensorSettings> {
  public:
    enum Row : int {
        kIcp = 67,
        kGapChannel = 74,
        kIsoGroup = 89,
        kIsoFoundation = 90,
        kBearing = 91,
        kRotatingRace = 92,
        kBalls = 93,
        kBallDiameter = 94,
        kPitchDiameter = 95,
        kContactAngle = 96,
    };
    // The stored values of the "Bearing" options: a recent bearing n is kRecentBearing + n.
    static constexpr int32_t kBearingDatabase = 0;
    static constexpr int32_t kBearingUser = 1;
    static constexpr int32_t kBearingUndef = 2;
    static constexpr int32_t kRecentBearing = 3;

    AcPointDialog();
    ~AcPointDialog() override;

    // The loaders: each copies its records, sets the sections and prepares the dialog (the
    // ISO help window, the length unit, the named-sensor list).
    void SetupChannel(const r6600::AcSensorSettings& sensor, const r6600::ChannelBearing& bearing,
                      const r6600::ChannelOption& iso);
    void SetupAllAc(const r6600::AcSensorSettings& sensor);
    void SetupAllBearings(const r6600::ChannelBearing& bearing);
    void SetupAllIso(const r6600::ChannelOption& iso);

    const r6600::AcSensorSettings& GetSensor() const { return sensor_; }
    const r6600::ChannelBearing& GetBearing() const { return bearing_; }
    const r6600::ChannelOption& GetIso() const { return iso_; }

    // The shown kind of the bearing: its option, or undef (2) when none of its values is set.
    static int32_t EffectiveBearingKind(const r6600::ChannelBearing& bearing);

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void ApplyOption() override;
    bool CanSave() override;
    int GetOptionListBottom(int rowId) override;
    std::wstring GetEditText() override;
    int GetEditNumberMode() override;
    int GetEditMaxLength(int rowId) override { return (void)rowId, 0; }
    bool IsTextRow(int rowId) override;
    void OnOptionsOpened() override;
    void OnOptionsClosed() override;
    void SelectCurrentOption(int rowId) override;

  private:
    void Prepare(bool several, bool sensor, bool bearing, bool iso);
    void AddSensorRows();
    void AddIsoRows();
    void AddBearingRows();
    void ApplyBearingOption(int32_t value);

    r6600::ChannelBearing bearing_;
    r6600::ChannelOption iso_;
    bool several_ = false;
    bool sensorSection_ = false;
    bool bearingSection_ = false;
    bool isoSection_ = false;
    // The variable of the "Bearing" row: the shown kind.
    int32_t bearingKind_ = kBearingUndef;
    // mm per shown length unit, and its text.
    double lengthFactor_ = 1.0;
    std::wstring lengthUnit_ = L"mm";
    // The ISO machine groups beside the "ISO Machine Group" options and the sensor
    // placement picture beside the "Position" options (owned; null until the dialog is
    // prepared or when they could not be built).
    std::unique_ptr<widgets::HelperWindow> isoHelp_;
    std::unique_ptr<SensorHelperWindow> placementHelp_;
};
