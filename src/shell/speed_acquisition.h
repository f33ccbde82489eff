#pragma once
// SpeedAcquisition: gets the machine speed and the line (mains) frequency a module's run
// needs before it starts. It takes a preset, asks the user, or prepares up to two short
// detection measurements (a speed spectrum on a vibration input, a line-frequency spectrum
// on a current input) that the module base runs, and afterwards evaluates them: a measured
// speed, a peak of the spectrum picked from a list, or a typed value.
//
// Owned by the module screen for one start (ScreenModul::PrepareSpeedValues), kept during
// the detection run and deleted after it. The notice "Speed Detection" (or its kin) is shown
// from the set-up until the object is deleted.
//
// Units: detected frequencies in Hz; the limits of typed values 50000 Hz and 1000 m/s.
// UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/value_with_unit.h"
#include "storage/data_buffer_ptr.h"

namespace widgets {
class CNotifyWnd;
}

// A value handed to a run, and whether it came from a detection run or its pick list (true)
// or was typed in or is empty (false).
struct AcquiredValue : r6600::ValueWithUnit {
    AcquiredValue() = default;
    AcquiredValue(const r6600::ValueWithUnit& value, bool wasDetected)
        : r6600::ValueWithUnit(value), detected(wasDetected) {}
    bool detected = false;
};

enum class SpeedKind { Speed, LineFrequency };

class SpeedAcquisition {
  public:
    using Items = std::vector<r6600::DataBuffer*>;  // not owned

    SpeedAcquisition();
    ~SpeedAcquisition();
    SpeedAcquisition(const SpeedAcquisition&) = delete;
    SpeedAcquisition& operator=(const SpeedAcquisition&) = delete;

    // Decides what the items need, asks for a typed speed or builds the detection cells,
    // shows the errors of a failed set-up (then no cell is kept) and the notice.
    void Setup(const Items& items, bool speedRequiredArg, bool askForSpeed, bool linearSpeed,
               const r6600::ValueWithUnit& presetSpeed);
    // The speed cell's buffer, then the line-frequency cell's (each when present).
    std::vector<r6600::DataBuffer*> GetDetectionCells() const;
    // Evaluates the line frequency, then (only when that succeeded) the speed, asking where
    // needed; then copies both values out, whatever the evaluations gave.
    void Finish(AcquiredValue& speed, AcquiredValue& lineFrequency);
    bool BothRequired() const { return speedRequired && lineFrequencyRequired; }
    // False when a required value has no unit.
    bool ValuesValid() const;
    // The texts joined by line breaks under the heading of the cells that exist.
    void ShowDetectionError(const std::vector<std::wstring>& errors) const;

    const widgets::CNotifyWnd* Notice() const { return notice.get(); }

  private:
    bool Evaluate(SpeedKind kind, AcquiredValue& value);

    bool linearSpeed = false;
    AcquiredValue speedValue;
    AcquiredValue lineFrequencyValue;
    r6600::DataBufferPtr speedCell;
    r6600::DataBufferPtr lineFrequencyCell;
    std::unique_ptr<widgets::CNotifyWnd> notice;
    bool speedRequired = false;
    bool lineFrequencyRequired = false;
};

// The typed entry of a speed (rotational, or linear with linearSpeed) or a line frequency in
// the configured unit, asked again while it is above its limit; its absolute value is kept.
// False when cancelled (the value is left as it was). showHint: the tacho warning under the
// speed's title.
bool EnterSpeedValue(SpeedKind kind, bool linearSpeed, AcquiredValue& value, bool showHint);
// The pick list of the detected peak frequencies (Hz) beside the spectrum; OK without a
// choice leads to the typed entry. False when cancelled.
bool SelectDetectedValue(SpeedKind kind, bool linearSpeed, AcquiredValue& value,
                         const std::vector<double>& peaks, r6600::DataBuffer* spectrum);
