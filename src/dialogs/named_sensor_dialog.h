#pragma once
// NamedSensorDialog: what the AC measuring-point dialog and the DC sensor dialog share over
// the sensor record they edit (an AcSensorSettings or a DcSensorSettings): the named-sensor
// list with the "Name" row (its options, the loading of a listed sensor and the "save" and
// "delete" commands, which change "sensors.json" at once), and the rows both have in the
// same form: "Sensitivity", "Unit" and "Position [°]".
//
// The list is loaded by the dialog's loader (LoadSensorList); a read error is shown and the
// dialog goes on with an empty list. Loading a listed sensor marks every row changed in the
// edit-state list (when the dialog has one).
//
// UI thread only.

#include <string>
#include <vector>

#include "core/unit.h"
#include "dialogs/modal_param_dlg.h"
#include "dialogs/sensor_list.h"

template <typename Record>
class NamedSensorDialog : public ModalParamDlg {
  public:
    // Row ids the sensor dialogs share with the edit-state lists of the instrument.
    enum SensorRow : int {
        kUnit = 28,
        kName = 64,
        kSensitivity = 68,
        kPosition = 70,
    };
    // Ids of the two commands of the "Name" list.
    static constexpr int kSaveNameOption = -2;
    static constexpr int kDeleteNameOption = -1;

    const SensorList& Sensors() const { return sensors_; }

  protected:
    void LoadSensorList() { sensors_.Load(); }

    // --- Rows ---
    // "Sensitivity [mV / <unit>]" ("-" for a mixed unit row), 5 significant digits; a DC
    // input's caption says "mA" when the instrument takes DC inputs in milliamperes.
    void AddSensitivityRow(bool dcInput);
    void AddUnitRow();
    // The name with its axis mark ("undef" when empty); the unit column says "linearized"
    // when the "Sensors" directory holds the name's ".lin" file.
    void AddNameRow();
    void AddPositionRow();

    // --- Options ---
    // 1, 10, 100 and "user".
    void FillSensitivityOptions();
    // The units given, then "user".
    void FillUnitOptions(const std::vector<r6600::Unit>& units);
    // "undef", every listed name, "user", then "save" when the record's name is not listed
    // with its values and "delete" when it is listed.
    void FillNameOptions();
    // "undef", 0, 45, 90, 180, -90, -45 and "user".
    void FillPositionOptions();

    // --- Applying ---
    // The chosen "Name" option: the two commands (which leave the row unmarked), or the
    // chosen name, whose listed sensor is loaded without a question.
    void ApplyNameOption();
    // A typed name: stored, then a listed sensor of that name is offered for loading.
    void ApplyNameText(const std::wstring& text);
    // 0 and a text without a number are refused ("Sensitivity: invalid value").
    void ApplySensitivityText(const std::wstring& text);
    // Folded into (-180, 180].
    void ApplyPositionText(const std::wstring& text);
    void ApplyUnitText(const std::wstring& text);

    // The texts of the unit row's entry: the user text of the unit.
    std::wstring UnitEditText() const;

    Record sensor_;
    SensorList sensors_;
};
