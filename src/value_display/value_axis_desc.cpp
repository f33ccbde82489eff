/*
 * Works out how one column of buffer values becomes displayed numbers. The constructor runs
 * BuildTransforms, which picks the values, their offset, the units and the two conversion steps,
 * and then derives the name and unit text from the fields set there. The value kind steers these
 * choices through the small predicates below: a setting that does not apply to a kind is held as a
 * null pointer, which the transform builders read as nothing to do.
 */
#include "value_display/value_axis_desc.h"

#include <cmath>
#include <numbers>

#include "instrument/instrument_globals.h"
#include "core/data_record_header.h"
#include "core/definitions.h"
#include "core/sensor_common.h"
#include "core/unit_conversion.h"
#include "params/data_cell.h"
#include "params/data_cell_graph_settings.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer.h"
#include "system/orbit_converter.h"
#include "texts/setting_texts.h"
#include "texts/unit_texts.h"

namespace {

constexpr int32_t kAngleQuantity = r6600::QuantityAngle;

// Kinds without a name, kind 1 among them, give an empty string; the constructor names kind 1 from
// the detection type instead.
const wchar_t* kind_name(int32_t kind) {
    switch (kind) {
        case 2: return L"X";
        case 3: return L"Y";
        case 4: case 6: case 7: case 8: return L"A";
        case 5: return L"B";
        case 9: return L"P";
        case 10: return L"S";
        case 11: case 13: return L"Re";
        case 12: case 14: return L"Im";
        case 15: return L"Min";
        case 16: return L"Max";
        case 17: return L"dB";
        case 18: return L"Coh";
        case 19: return L"Crest";
        case 20: case 22: return L"Amin";
        case 21: case 23: return L"Amax";
        default: return L"";
    }
}

// Kinds that follow the graph's dB setting. Each of them is also in has_detection, so a detection
// factor can apply when dB is off.
bool has_scale_kind(int32_t kind) {
    return kind == 6 || kind == 20 || kind == 21;
}

bool has_detection(int32_t kind) {
    switch (kind) {
        case 6: case 7: case 11: case 12: case 20: case 21: case 22: case 23: return true;
        default: return false;
    }
}

// Kinds whose values carry the cell's units (the fixed-unit and unit-less kinds excluded).
bool has_cell_units(int32_t kind) {
    // Leaves out 8 to 10 and 17 to 19; of these, 9 and 10 get degrees and hertz in
    // BuildTransforms, the others no unit.
    return (kind >= 1 && kind <= 7) || (kind >= 11 && kind <= 16) || (kind >= 20 && kind <= 23);
}

}  // namespace

double shaft_position_offset(int32_t index, double a, double b, double g0, double g1) {
    // Two zero angles skip the range check and then fail the sine test, so they give INVALID_VALUE
    // and not 0.
    const bool bothZero = a == 0.0 && b == 0.0;
    if ((!r6600::is_valid_angle(float(a)) || !r6600::is_valid_angle(float(b))) && !bothZero)
        return 0.0;
    // The orbit graph's test: sin 30 degrees is 0.49999999999999994 in doubles, and a pair
    // 30 degrees apart is meant to pass.
    const double s = std::sin((a - b) * std::numbers::pi / 180.0);
    // The sine also rejects sensors that nearly face each other: 0 and 170 degrees give about 0.17
    // in size, while 45 and -45 give 1 and pass.
    if (std::fabs(s) < 0.5 - 1e-9 || r6600::is_invalid(g0) || r6600::is_invalid(g1))
        return INVALID_VALUE;
    OrbitConverter converter;
    converter.Setup(a, b);
    double x = 0.0;
    double y = 0.0;
    converter.ConvertPoint(g0, g1, x, y);
    return index == 2 ? x : y;
}

std::unique_ptr<Transform> MakeUnitTransform(const r6600::Unit* dataUnit,
                                             const r6600::Unit* displayUnit) {
    if (dataUnit == nullptr || displayUnit == nullptr)
        return std::make_unique<TransformIdentity>();
    // Angles never reach the linear conversion; only the phase-range setting decides what happens
    // to them.
    if (dataUnit->GetQuantity() == kAngleQuantity) {
        if (instrument_globals().phaseRange == 1)
            return std::make_unique<TransformPhase>();
        return std::make_unique<TransformIdentity>();
    }
    double factor = 1.0;
    double offset = 0.0;
    // Equal units convert with 1 and 0, which would turn -0.0 into 0.0: nothing to convert.
    if (!r6600::unit_conversion(dataUnit, displayUnit, factor, offset) ||
        (factor == 1.0 && offset == 0.0))
        return std::make_unique<TransformIdentity>();
    // No inner transform is linked, because ValueAxisDesc applies the unit step and the display
    // step one after the other itself.
    return std::make_unique<TransformLin1>(nullptr, factor, offset);
}

std::unique_ptr<Transform> MakeDisplayTransform(const r6600::Unit* displayUnit,
                                                const int32_t* scaleKind,
                                                const int32_t* detection) {
    // Decibels take precedence: with scale kind 2 the detection mode is not looked at. Over a
    // reference of 1, a value of 10 shows as 20.
    if (scaleKind != nullptr && *scaleKind == 2) {
        const double reference = displayUnit != nullptr ? r6600::db_reference(*displayUnit) : 1.0;
        return std::make_unique<TransformLog1>(nullptr, 20.0, reference);
    }
    if (detection != nullptr) {
        const double f = r6600::detection_factor(3, *detection);
        // A factor of 1 would change nothing, so it ends in the identity below.
        if (f != 1.0)
            return std::make_unique<TransformLin1>(nullptr, f, 0.0);
    }
    return std::make_unique<TransformIdentity>();
}

ValueAxisDesc::ValueAxisDesc(const r6600::DataBuffer& buffer, int32_t valueIndex, bool derived,
                             bool withTransforms) {
    // Has to come first, since the name and unit text below are made from the kind, units and
    // settings it stores.
    BuildTransforms(buffer, valueIndex, derived, withTransforms);
    if (valueKind_ == 1) {
        const r6600::DetectTypes* type = buffer.GetTypeParam().GetDetectTypePtr();
        name_ = type != nullptr ? detection_text(reinterpret_cast<const int32_t*>(type))
                                : std::wstring(L"Y");
    } else {
        name_ = kind_name(valueKind_);
    }
    // Without a display unit the unit text stays empty.
    if (displayUnit_ != nullptr) {
        const r6600::DataCellTypeParam& params = buffer.GetTypeParam();
        // Crest and kurtosis values are plain numbers; a cepstrum's decibels carry no unit
        // reference.
        unitText_ = format_unit_label_text(displayUnit_, detection_, scaleKind_,
                                           params.IsDetectType3or4(), params.IsCepstrum(),
                                           !params.IsCepstrum(), nullptr);
    }
}

void ValueAxisDesc::BuildTransforms(const r6600::DataBuffer& buffer, int32_t valueIndex,
                                    bool derived, bool withTransforms) {
    offset_ = 0.0;
    if (!derived) {
        // Outside derived mode only index 0 has values; any other index leaves a null pointer,
        // which callers must test through GetValues before asking for a value.
        values_ = valueIndex == 0 ? buffer.GetValues() : nullptr;
    } else {
        values_ = buffer.GetArrayPointer(valueIndex);
        const r6600::DataRecordHeader& header = buffer.GetHeader();
        const double g0 = header.Get<float>(r6600::DataRecordHeader::kOffsetDc1);
        const double g1 = header.Get<float>(r6600::DataRecordHeader::kOffsetDc2);
        // Channels 0 and 1 take their own DC reading, while 2 and 3 take x and y of the position
        // computed from both. Higher indices keep an offset of 0.
        if (valueIndex == 0)
            offset_ = g0;
        else if (valueIndex == 1)
            offset_ = g1;
        else if (valueIndex == 2 || valueIndex == 3)
            offset_ = shaft_position_offset(valueIndex, buffer.GetDcSensor(0).positionAngle,
                                            buffer.GetDcSensor(1).positionAngle, g0, g1);
    }

    // x + (-0.0) is x for every x, while x + 0.0 turns -0.0 into 0.0: a zero offset is kept
    // as -0.0 so that the values pass unchanged.
    if (offset_ == 0.0)
        offset_ = -0.0;

    valueKind_ = buffer.GetValueKind(valueIndex);
    const r6600::DataCellGraphSettings& settings = buffer.GetDataCell().graphSettings;
    // The pointers lead to the live settings, but the transforms are built from the values found
    // now; a later change of a setting needs another BuildTransforms.
    scaleKind_ = has_scale_kind(valueKind_) ? &settings.axeY : nullptr;
    detection_ = has_detection(valueKind_) ? &settings.detectType : nullptr;
    dataUnit_ = nullptr;
    displayUnit_ = nullptr;
    if (valueKind_ == 9) {
        dataUnit_ = displayUnit_ = &r6600::kUnitDegree;
    } else if (valueKind_ == 10) {
        dataUnit_ = displayUnit_ = &r6600::kUnitHz;
    } else if (has_cell_units(valueKind_)) {
        dataUnit_ = buffer.GetTypeParam().GetUnitPtr();
        // An empty graph unit means that the values stay in their stored unit.
        displayUnit_ = settings.graphUnit.IsEmpty() ? dataUnit_ : &settings.graphUnit;
    }

    if (!withTransforms) {
        // The settings are dropped along with the conversions, so that the unit text made in the
        // constructor describes the plain stored values.
        scaleKind_ = nullptr;
        detection_ = nullptr;
        displayUnit_ = dataUnit_;
        unitTransform_ = std::make_unique<TransformIdentity>();
        displayTransform_ = std::make_unique<TransformIdentity>();
        return;
    }
    unitTransform_ = MakeUnitTransform(dataUnit_, displayUnit_);
    displayTransform_ = MakeDisplayTransform(displayUnit_, scaleKind_, detection_);
}

void ValueAxisDesc::DeleteTransforms() {
    unitTransform_.reset();
    displayTransform_.reset();
}
