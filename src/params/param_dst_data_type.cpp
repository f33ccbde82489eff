/*
 * Describes the choice parameters that say what is measured and how an overall value is detected.
 * The data type depends on its context number, which selects the default, the allowed list and the
 * offered list from separate tables; a failed lookup becomes UnknownConstrain. The other
 * parameters have fixed lists, except the value type, whose list and default both depend on one
 * flag. Lists are handed out by reference, so they must outlive the parameters that use them.
 */
#include "params/param_dst_data_type.h"

#include <map>

#include "core/param_texts.h"
#include "params/param_tables.h"

namespace r6600 {

namespace {

namespace meas = param_text::MeasDlg;

constexpr wchar_t kValueTypeKey[] = L"detect";

}  // namespace

// --- ParamDstDataType -------------------------------------------------------------------------

ParamDstDataType::ParamDstDataType(DataType* value, DataTypeChoice choice, ChangeGuard guard)
    : ParamDstEnum<DataType>(value), choice(std::move(choice)) {
    // An empty guard is not registered. In this body the name choice means the constructor
    // argument, which has already been moved from; reading the stored copy here would need
    // this->choice.
    if (guard)
        AddChangeGuard(std::move(guard));
}

std::wstring ParamDstDataType::GetLabel() const {
    const bool inner = choice.context == 5 || choice.context == 6;
    return *(inner ? meas::DataSubtype() : meas::DataType()).Get();
}

std::wstring ParamDstDataType::GetSymbol() const {
    return param_table::kSymbolType;
}

DataType ParamDstDataType::GetDefault() const {
    // The map is const, so operator[] is not available, and at() would raise std::out_of_range
    // instead of the parameter's own exception.
    const std::map<int32_t, DataType>& defaults = param_table::default_data_types();
    const auto it = defaults.find(choice.context);
    if (it == defaults.end())
        throw Exceptions::UnknownConstrain(Self());
    return it->second;
}

const std::vector<DataType>& ParamDstDataType::GetAllowedValues() const {
    // Allowed and offered lists are looked up independently, so a new context needs an entry in
    // both tables, plus one in the defaults if GetDefault is to work for it.
    const auto& lists = param_table::allowed_data_types();
    const auto it = lists.find(choice.context);
    if (it == lists.end())
        throw Exceptions::UnknownConstrain(Self());
    return it->second;
}

const std::vector<DataType>& ParamDstDataType::GetOfferedValues() const {
    const auto& lists = param_table::offered_data_types();
    const auto it = lists.find(choice.context);
    if (it == lists.end())
        throw Exceptions::UnknownConstrain(Self());
    return it->second;
}

const std::vector<const LocalText*>& ParamDstDataType::GetItemTexts() const {
    return choice.shortNames ? param_table::data_type_short_names()
                             : param_table::data_type_names();
}

// --- ParamDstDetectType -----------------------------------------------------------------------

std::wstring ParamDstDetectType::GetLabel() const {
    return *meas::Detect().Get();
}

std::wstring ParamDstDetectType::GetSymbol() const {
    return param_table::kSymbolDetect;
}

// The vector is built on the first call and then shared by every parameter of this class. Its
// order is deliberate and differs from the numeric order of the codes, so do not sort it.
const std::vector<DetectTypes>& ParamDstDetectType::GetAllowedValues() const {
    // RMS and the scaled peaks first, the statistics last.
    static const std::vector<DetectTypes> codes{DetectRMS,    DetectScaled0P, DetectScaledPP,
                                                DetectTrue0P, DetectTruePP,   DetectAvg,
                                                DetectCrest,  DetectKurtosis};
    return codes;
}

const std::vector<const LocalText*>& ParamDstDetectType::GetItemTexts() const {
    return param_table::detection_names();
}

// --- ParamDstDetectTypeQvmx -------------------------------------------------------------------

std::wstring ParamDstDetectTypeQvmx::GetLabel() const {
    return *meas::Detect().Get();
}

const std::vector<QvmxDetectType>& ParamDstDetectTypeQvmx::GetAllowedValues() const {
    static const std::vector<QvmxDetectType> codes{QvmxDetectRMS, QvmxDetectPeak};
    return codes;
}

const std::vector<const LocalText*>& ParamDstDetectTypeQvmx::GetItemTexts() const {
    return param_table::qvmx_detection_names();
}

// --- ParamDstValueType ------------------------------------------------------------------------

std::wstring ParamDstValueType::GetLabel() const {
    return *meas::Detect().Get();
}

std::wstring ParamDstValueType::GetConfigKey() const {
    return kValueTypeKey;
}

ValueTypes ParamDstValueType::GetDefault() const {
    // GetAllowedValues passes on the same flag, which keeps the default inside the allowed list:
    // with true the default is 0 and the list 0, 3, 1, 2; with false it is 3 and the list 3, 1, 2.
    return allowUndefined ? ValueTypeUndefined : ValueTypeRMS;
}

const std::vector<ValueTypes>& ParamDstValueType::GetAllowedValues() const {
    return param_table::value_type_codes<ValueTypes>(allowUndefined);
}

const std::vector<ValueTypes>& ParamDstValueType::GetOfferedValues() const {
    // The flag plays no part here, so a parameter standing at undefined holds a value that this
    // list lacks. Code that searches the list for the current value must cope with finding
    // nothing.
    return param_table::offered_value_type_codes<ValueTypes>();
}

const std::vector<const LocalText*>& ParamDstValueType::GetItemTexts() const {
    return param_table::value_type_names();
}

// --- ParamDstFrespResult ----------------------------------------------------------------------

std::wstring ParamDstFrespResult::GetLabel() const {
    return *meas::FrespResultType().Get();
}

const std::vector<FrespResult>& ParamDstFrespResult::GetAllowedValues() const {
    return param_table::fresp_result_codes();
}

const std::vector<const LocalText*>& ParamDstFrespResult::GetItemTexts() const {
    return param_table::fresp_result_names();
}

}  // namespace r6600
