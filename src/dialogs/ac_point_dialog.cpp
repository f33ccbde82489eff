/*
 * Edits the sensor, ISO machine group and bearing settings of AC channels, for one channel or for
 * several at once. A Setup method copies the settings in and Prepare chooses the sections;
 * BuildRows then makes the rows from these copies. Chosen options and typed texts go back into the
 * same copies through ApplyOption and ApplyText, which set keepState when an entry cannot be used.
 * Two helper windows accompany the option lists of the position and the ISO group, and the dialog
 * works without them when they cannot be created.
 */
#include "dialogs/ac_point_dialog.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/unit_conversion.h"
#include "dialogs/value_entry.h"
#include "system/stream_number.h"
#include "texts/bearing_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/enum_setting_texts.h"
#include "texts/limits_texts.h"
#include "texts/message_texts.h"
#include "texts/number_texts.h"
#include "texts/sensor_texts.h"
#include "texts/setting_texts.h"
#include "texts/value_formats.h"
#include "widgets/find_dlg.h"
#include "widgets/gui_utilities.h"
#include "widgets/msg_dlg.h"
#include "widgets/my_dialog.h"

namespace {

// The units an AC sensor may measure in.
const std::vector<r6600::Unit>& ac_units() {
    // Built on the first call and shared by later ones. FillOptions offers these units in this
    // order.
    static const std::vector<r6600::Unit> units{
        r6600::kUnitGAcceleration, r6600::kUnitMPerS2,  r6600::kUnitMmPerS,
        r6600::kUnitMPerS,         r6600::kUnitIps,     r6600::kUnitMicrometre,
        r6600::kUnitMillimetre,    r6600::kUnitMil,     r6600::kUnitNewton,
        r6600::kUnitPascal,        r6600::kUnitMilliampere, r6600::kUnitAmpere,
        r6600::kUnitMillivolt,     r6600::kUnitVolt};
    return units;
}

// Compared with Unit::GetQuantity() in CanSave, so it has to match the number that method gives
// for acceleration units.
constexpr int32_t kQuantityAcceleration = 4;
// The option list of the ISO machine groups ends this far above the help window.
constexpr int kHelpGap = 20;

// A bearing counts as defined as soon as one of its eight numbers is not zero. The name is not
// looked at, so a bearing with a name but no numbers is treated as undefined.
bool any_bearing_value(const r6600::BearingDefinition& b) {
    for (double v : {b.rollingElements, b.elementDiameter, b.pitchDiameter, b.contactAngle,
                     b.userFtf, b.userBsf, b.userBpfo, b.userBpfi}) {
        if (v != 0.0)
            return true;
    }
    return false;
}

}  // namespace

AcPointDialog::AcPointDialog() = default;

AcPointDialog::~AcPointDialog() {
    // The object can outlive its window, so the pointer and the window are both tested before
    // destroying.
    if (isoHelp_ && isoHelp_->IsWindow())
        isoHelp_->DestroyWindow();
}

namespace {

// Shows the helper window directly below the option list in the z-order.
void show_below_list(ui::Window& helper, ModalParamSubmenu* list) {
    // The order matters: the helper is raised first and the list after it, so the list ends on top
    // where the two overlap. The other way round the helper could cover the options.
    helper.BringWindowToTop();
    helper.ShowWindow(true);
    if (list != nullptr)
        list->BringWindowToTop();
}

}  // namespace

// The stored option alone does not decide the kind. A bearing marked as a database bearing whose
// numbers are all 0 is shown as undefined, which also leaves out its further rows.
int32_t AcPointDialog::EffectiveBearingKind(const r6600::ChannelBearing& bearing) {
    return any_bearing_value(bearing.bearing) ? int32_t(bearing.bearingOption) : kBearingUndef;
}

// --- Loaders -------------------------------------------------------------------------------

void AcPointDialog::SetupChannel(const r6600::AcSensorSettings& sensor,
                                 const r6600::ChannelBearing& bearing,
                                 const r6600::ChannelOption& iso) {
    sensor_ = sensor;
    bearing_ = bearing;
    iso_ = iso;
    // One channel: all three sections are shown, and several = false lets AddSensorRows add the
    // position and gap channel rows.
    Prepare(false, true, true, true);
}

void AcPointDialog::SetupAllAc(const r6600::AcSensorSettings& sensor) {
    sensor_ = sensor;
    // The bearing and ISO copies are not touched here. Their sections are switched off, so no rows
    // are made from what they hold.
    Prepare(true, true, false, false);
}

void AcPointDialog::SetupAllBearings(const r6600::ChannelBearing& bearing) {
    bearing_ = bearing;
    Prepare(true, false, true, false);
}

void AcPointDialog::SetupAllIso(const r6600::ChannelOption& iso) {
    iso_ = iso;
    Prepare(true, false, false, true);
}

// Common end of the Setup methods, called after the settings have been copied. It can run again on
// the same dialog: sections, helper windows and length unit are all set anew.
void AcPointDialog::Prepare(bool several, bool sensor, bool bearing, bool iso) {
    several_ = several;
    sensorSection_ = sensor;
    bearingSection_ = bearing;
    isoSection_ = iso;
    if (isoHelp_ && isoHelp_->IsWindow())
        isoHelp_->DestroyWindow();
    isoHelp_ = std::make_unique<widgets::HelperWindow>();
    // A failed Build leaves a null pointer. The later uses test for null, so the dialog then just
    // shows no ISO help.
    if (!isoHelp_->Build())
        isoHelp_.reset();
    placementHelp_ = std::make_unique<SensorHelperWindow>();
    if (!placementHelp_->Create())
        placementHelp_.reset();
    // Millimetres per shown length unit. Diameters are stored in mm, divided by this factor for
    // display and multiplied by it when typed: with inches, 12.7 mm is shown as 0.5, and 0.5 typed
    // gives 12.7 mm again.
    lengthFactor_ = 1.0;
    lengthUnit_ = L"mm";
    double inch = 0.0;
    // Inches are used only when the factor was found and is above 0. Otherwise mm with factor 1
    // stays, so the division in AddBearingRows never meets a zero.
    if (instrument_globals().unitsType == 1 &&
        r6600::unit_factor(&r6600::kUnitInch, &r6600::kUnitMillimetre, inch) && inch > 0.0) {
        lengthFactor_ = inch;
        lengthUnit_ = L"in";
    }
    LoadSensorList();
}

// --- Rows ----------------------------------------------------------------------------------

void AcPointDialog::BuildRows() {
    // Worked out before any rows are added, because AddBearingRows and IsTextRow choose by it.
    // Each rebuild takes it afresh from the bearing copy, so a changed bearing brings its own set
    // of rows.
    bearingKind_ = EffectiveBearingKind(bearing_);
    if (sensorSection_)
        AddSensorRows();
    if (isoSection_)
        AddIsoRows();
    if (bearingSection_)
        AddBearingRows();
}

void AcPointDialog::AddSensorRows() {
    AddFieldRow(icp_label(), FormatMixedValue(kIcp, on_off_text(&sensor_.icp)), kIcp,
                sensor_.icp);
    AddSensitivityRow(false);
    AddUnitRow();
    AddNameRow();
    // Position and gap channel belong to a single sensor and are not offered when several channels
    // are set together.
    if (several_)
        return;
    AddPositionRow();
    if (sensor_.unit.IsLengthOrVoltage())
        AddFieldRow(dc_gap_channel_caption(),
                    FormatMixedValue(kGapChannel, format_dc_gap_channel(&sensor_.gapChannel)),
                    kGapChannel, sensor_.gapChannel);
}

void AcPointDialog::AddIsoRows() {
    const texts::IsoSettingsDlgSection& t = texts::IsoSettingsDlg();
    AddFieldRow(t.IsoMachineGroup, FormatMixedValue(kIsoGroup, iso_group_text(&iso_.option1)),
                kIsoGroup, iso_.option1);
    // The foundation applies to groups 1 to 4. Group 0, which FillOptions also offers, gets no
    // foundation row.
    if (iso_.option1 >= 1 && iso_.option1 <= 4)
        AddFieldRow(t.IsoMachineFoundation,
                    FormatMixedValue(kIsoFoundation, foundation_text(&iso_.option2)),
                    kIsoFoundation, iso_.option2);
}

void AcPointDialog::AddBearingRows() {
    const texts::BearingSettingsDlgSection& t = texts::BearingSettingsDlg();
    r6600::BearingDefinition& b = bearing_.bearing;
    // A database bearing is shown by its own name, the other kinds by the name of the kind.
    const std::wstring kind =
        bearingKind_ == kBearingDatabase ? b.GetName() : bearing_type_text(&bearingKind_);
    AddFieldRow(t.Bearing, FormatMixedValue(kBearing, kind), kBearing, bearingKind_);
    if (bearingKind_ == kBearingUndef)
        return;
    AddFieldRow(t.BearingRotationRace,
                FormatMixedValue(kRotatingRace, bearing_race_text(&bearing_.outerRaceRotates)),
                kRotatingRace, bearing_.outerRaceRotates);
    // The geometry can be edited for a user bearing only; a database bearing ends with the
    // rotating race row.
    if (bearingKind_ != kBearingUser)
        return;
    AddFieldRow(t.NB, FormatMixedValue(kBalls, format_param_number4(&b.rollingElements)), kBalls,
                b.rollingElements);
    // Only the shown text is converted. The rows below are still given the stored fields, which
    // stay in mm.
    const double ball = b.elementDiameter / lengthFactor_;
    const double pitch = b.pitchDiameter / lengthFactor_;
    AddFieldRow(t.BD, FormatMixedValue(kBallDiameter, format_param_number4(&ball)), kBallDiameter,
                b.elementDiameter, true, lengthUnit_);
    AddFieldRow(t.PD, FormatMixedValue(kPitchDiameter, format_param_number4(&pitch)),
                kPitchDiameter, b.pitchDiameter, true, lengthUnit_);
    AddFieldRow(fmt::sprintf(L"%s [°]", t.FI), FormatMixedValue(kContactAngle, format_phase(b.contactAngle)),
                kContactAngle, b.contactAngle);
}

bool AcPointDialog::IsTextRow(int rowId) {
    if (rowId == kName)
        return true;
    // Relies on the row ids from kBalls to kContactAngle being consecutive: an id inserted between
    // them becomes a text row too. Sensitivity, unit and position are not text rows here, although
    // ApplyText accepts typed text for them.
    return rowId >= kBalls && rowId <= kContactAngle && bearingKind_ == kBearingUser;
}

// --- Options -------------------------------------------------------------------------------

void AcPointDialog::FillOptions(int rowId) {
    switch (rowId) {
        case kIcp:
            AddOption(texts::Common().on, true);
            AddOption(texts::Common().off, false);
            break;
        case kSensitivity:
            FillSensitivityOptions();
            break;
        case kUnit:
            FillUnitOptions(ac_units());
            break;
        case kName:
            FillNameOptions();
            break;
        case kPosition:
            FillPositionOptions();
            break;
        case kGapChannel: {
            const uint8_t none = 255;
            AddOption(format_dc_gap_channel(&none), none);
            // Stopping before 255 keeps the value for "none" apart from the real channels and lets
            // each number fit into the byte.
            for (uint32_t d = 0; d < instrument().dcPerModule && d < 255; ++d) {
                const uint8_t channel = uint8_t(d);
                AddOption(format_dc_gap_channel(&channel), channel);
            }
            break;
        }
        case kIsoGroup:
            for (uint8_t group = 0; group <= 4; ++group)
                AddOption(iso_group_text(&group), group);
            break;
        case kIsoFoundation:
            for (uint8_t foundation = 0; foundation <= 1; ++foundation)
                AddOption(foundation_text(&foundation), foundation);
            break;
        case kBearing: {
            // These kinds and the recent bearings share one list of int32_t values.
            // ApplyBearingOption tells them apart, so the values from kRecentBearing upwards must
            // not meet the three kinds.
            for (int32_t kind : {kBearingDatabase, kBearingUser, kBearingUndef})
                AddOption(kind == kBearingDatabase ? texts::BearingSettingsDlg().BearingTypeDatabase
                                                   : bearing_type_text(&kind),
                          kind);
            // The recent bearings, newest first.
            const r6600::RecentBearingList& recent = instrument().bearings;
            // Counts down with an unsigned index: a size of 3 gives 2, 1, 0, and an empty list
            // gives no option. The value carries the list index, which ApplyBearingOption gets
            // back by subtracting kRecentBearing.
            for (size_t i = recent.size(); i-- > 0;)
                AddOption(recent[i].GetName(), int32_t(kRecentBearing + int32_t(i)));
            break;
        }
        case kRotatingRace:
            for (uint8_t outer = 0; outer <= 1; ++outer)
                AddOption(bearing_race_text(&outer), outer);
            break;
        default:
            break;
    }
}

void AcPointDialog::SelectCurrentOption(int rowId) {
    if (rowId == kUnit)
        SelectUnitOption(sensor_.unit);
    else
        ModalParamDlg::SelectCurrentOption(rowId);
}

void AcPointDialog::ApplyOption() {
    const int row = GetSelectedId();
    // Bearing and name options need more than storing a value, so they branch off before the
    // general handling in ApplyOptionBytes.
    if (row == kBearing) {
        int32_t value = 0;
        if (ChosenOptionValue(value))
            ApplyBearingOption(value);
        else
            keepState = true;
        return;
    }
    if (row == kName) {
        ApplyNameOption();
        return;
    }
    // Has to run before the sensitivity is set, since the conversion below reads sensor_.unit as
    // the new choice leaves it.
    ApplyOptionBytes();
    // A voltage sensor gives its own unit in mV: V gives 1000, mV 1.
    double factor = 0.0;
    double offset = 0.0;
    // Units that do not convert to mV, such as mm/s, leave the sensitivity as it is. The offset is
    // required by the call but not used.
    if (row == kUnit &&
        r6600::unit_conversion(&sensor_.unit, &r6600::kUnitMillivolt, factor, offset))
        sensor_.sensitivity = static_cast<float>(factor);
}

void AcPointDialog::ApplyBearingOption(int32_t value) {
    r6600::RecentBearingList& recent = instrument().bearings;
    switch (value) {
        case kBearingDatabase: {
            widgets::DlgFindBear find(bearing_);
            // A cancelled search returns before GetResult, so the bearing stays as it was.
            if (find.DoModal() != widgets::kDialogAccepted) {
                keepState = true;
                return;
            }
            find.GetResult(bearing_);
            // Only a result marked as named joins the recent bearings; any other result is still
            // taken over for the channel.
            if (bearing_.bearingOption == r6600::ChannelBearing::kOptionNamed)
                recent.Add(bearing_.bearing);
            return;
        }
        case kBearingUser:
            // n = d = D = 1, angle 0, no user factors; the name stays.
            bearing_.SetGeometry(&r6600::default_bearing_definition());
            return;
        case kBearingUndef:
            bearing_.Clear();
            return;
        default:
            break;
    }
    // Turns the option value back into a list index: kRecentBearing + 2 gives 2. The subtraction
    // is done in 64 bits so that it cannot overflow, and an index outside the list is refused
    // instead of being used for the access.
    const int64_t index = int64_t(value) - kRecentBearing;
    if (index < 0 || index >= int64_t(recent.size())) {
        keepState = true;
        return;
    }
    // A copy, not a reference: Add changes the list that holds this entry, and a reference into it
    // might no longer point to the same bearing.
    const r6600::BearingDefinition taken = recent[size_t(index)];
    bearing_.SetNamed(&taken);
    recent.Add(taken);
}

// --- Typed values --------------------------------------------------------------------------

void AcPointDialog::ApplyText(const std::wstring& text, int rowId) {
    r6600::BearingDefinition& b = bearing_.bearing;
    switch (rowId) {
        case kSensitivity:
            ApplySensitivityText(text);
            return;
        case kPosition:
            ApplyPositionText(text);
            return;
        case kUnit:
            ApplyUnitText(text);
            return;
        case kName:
            ApplyNameText(text);
            return;
        default:
            break;
    }
    // The number of balls is read as a whole number, so it is handled before the floating-point
    // reading used for the remaining rows.
    if (rowId == kBalls) {
        const std::optional<int32_t> balls = read_magnitude_text(text);
        if (balls)
            b.rollingElements = double(*balls);
        else
            keepState = true;
        return;
    }
    const std::optional<double> read = read_stream_float<double>(text);
    // Text that is not a number leaves the stored value alone.
    if (!read) {
        keepState = true;
        return;
    }
    switch (rowId) {
        case kBallDiameter:
            // The sign is dropped and the shown unit converted to mm: with inches, -0.5 is stored
            // as 12.7. The pitch diameter is handled alike.
            b.elementDiameter = std::fabs(*read) * lengthFactor_;
            break;
        case kPitchDiameter:
            b.pitchDiameter = std::fabs(*read) * lengthFactor_;
            break;
        case kContactAngle:
            b.contactAngle = widgets::normalize_angle_180(*read);
            break;
        default:
            break;
    }
}

std::wstring AcPointDialog::GetEditText() {
    // The unit row has its own edit text; the others use that of the base class.
    return GetSelectedId() == kUnit ? UnitEditText() : ModalParamDlg::GetEditText();
}

int AcPointDialog::GetEditNumberMode() {
    const int row = GetSelectedId();
    return row == kUnit || row == kName ? 0 : 1;
}

// --- Saving and the help window ------------------------------------------------------------

bool AcPointDialog::CanSave() {
    // Saving goes ahead at once without a sensor section, with ICP off or with an acceleration
    // unit. ICP switched on for another quantity, for example a sensor in mm/s, has to be
    // confirmed, and any answer but yes prevents the save.
    if (!sensorSection_ || !sensor_.icp || sensor_.unit.GetQuantity() == kQuantityAcceleration)
        return true;
    const texts::MessagesSection& m = texts::Messages();
    return widgets::ask_yes_no(m.Warning, m.IcpOnWarning + L" " + m.ConfirmQuestion) ==
           widgets::kMsgYes;
}

// Ends the list above the help window belonging to the row: a help window starting at 500 gives
// 480. Without that window the base class decides.
int AcPointDialog::GetOptionListBottom(int rowId) {
    if (rowId == kPosition && placementHelp_)
        return placementHelp_->GetTop() - kHelpGap;
    if (rowId == kIsoGroup && isoHelp_ && isoHelp_->IsWindow())
        return isoHelp_->GetNormalRect().top - kHelpGap;
    return ModalParamDlg::GetOptionListBottom(rowId);
}

void AcPointDialog::OnOptionsOpened() {
    // Shows the help that matches the selected row. The conditions mirror those in
    // GetOptionListBottom, which keeps room for the same window.
    if (GetSelectedId() == kPosition && placementHelp_)
        show_below_list(*placementHelp_, OptionList());
    else if (GetSelectedId() == kIsoGroup && isoHelp_ && isoHelp_->IsWindow())
        show_below_list(*isoHelp_, OptionList());
}

void AcPointDialog::OnOptionsClosed() {
    // Hides both helpers without asking which row was open. They are hidden, not destroyed, so the
    // next opening can show them again.
    if (placementHelp_)
        placementHelp_->ShowWindow(false);
    if (isoHelp_ && isoHelp_->IsWindow())
        isoHelp_->ShowWindow(false);
}
