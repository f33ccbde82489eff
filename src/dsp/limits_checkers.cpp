/*
 * Sorts a value into alarm bands by limits that depend on the speed, are given by the user, or
 * come from the ISO zones. The constructors do the fallible work: they check the entry, convert
 * the limits into the item's unit and resolve the alarms, throwing on the first thing that does
 * not fit. Evaluate then just compares. The user and ISO checkers share one form, N ascending
 * limits with N + 1 prepared bands, while the speed-dependent checker works out its bands at each
 * call.
 */
#include "dsp/limits_checkers.h"

#include <algorithm>
#include <cfloat>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/fault_severity.h"
#include "core/unit_conversion.h"
#include "dsp/iso_zone_thresholds.h"
#include "params/data_cell_type_param.h"
#include "params/ex_rows.h"
#include "params/iso_machine_class.h"
#include "params/vorla_limits.h"
#include "texts/limits_texts.h"

namespace {

using r6600::Ex::ParamTemplate;

constexpr char16_t kBlank = u' ';

[[noreturn]] void refuse(const char* why) {
    throw std::runtime_error(why);
}

// The limits are RMS values, so an item that measures peak gets them times sqrt 2; an item without
// overall settings keeps them as they are.
double detection_factor(const r6600::DataCellTypeParam& item) {
    const auto* s = item.GetSettings<r6600::OverallSettings>();
    return s != nullptr ? overall_detection_factor(s->detectType) : 1.0;
}

r6600::Unit item_unit(const r6600::DataCellTypeParam& item) {
    r6600::Unit unit = r6600::kUnitEmpty;
    if (!item.CopyUnit(unit))
        refuse("the item has no unit");
    return unit;
}

LimitBand make_band(std::shared_ptr<const Json::Value> alarm, double lower, double upper) {
    LimitBand band;
    band.alarm = std::move(alarm);
    band.rangeText = limit_range_text(lower, upper);
    band.code = kBlank;
    return band;
}

// The machine class of an entry: "mach_grp" 1 to 4 (default 1), "mach_fnd" "rigid"
// (default) or "flexible".
r6600::IsoMachineClass entry_class(const Json::Value& entry) {
    r6600::IsoMachineClass c;
    c.group = 1;
    if (entry.isMember(r6600::Ex::kMachGrp)) {
        // A missing member leaves the default, but one that is present and unusable throws: group
        // 5 is refused rather than taken as group 1.
        uint32_t group = 0;
        if (!ParamTemplate<uint32_t>::FromJson(entry[r6600::Ex::kMachGrp], group) || group < 1 ||
            group > 4)
            refuse("machine group");
        c.group = static_cast<uint8_t>(group);
    }
    if (entry.isMember(r6600::Ex::kMachFnd)) {
        std::string foundation;
        if (!ParamTemplate<std::string>::FromJson(entry[r6600::Ex::kMachFnd], foundation) ||
            (foundation != r6600::Ex::kRigid && foundation != r6600::Ex::kFlexible))
            refuse("machine foundation");
        c.foundation = foundation == r6600::Ex::kFlexible ? 1 : 0;
    }
    return c;
}

}  // namespace

// --- LimitAlarms ------------------------------------------------------------------------

LimitAlarms::LimitAlarms(const Json::Value& alarms) {
    // Each alarm is copied once into a shared object; the bands and limit lines handed out point
    // to these copies and stay valid after the list and the source JSON have gone.
    if (alarms.isArray())
        for (const Json::Value& alarm : alarms)
            all_.push_back(std::make_shared<const Json::Value>(alarm));
    sorted_ = all_;
    // Stable, so alarms of equal severity keep their order in the project's list and the default
    // choice of alarms is repeatable.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) {
        return alarm_severity(*a) < alarm_severity(*b);
    });
}

std::shared_ptr<const Json::Value> LimitAlarms::ById(const Json::Value& id) const {
    uint32_t wanted = 0;
    if (!ParamTemplate<uint32_t>::FromJson(id, wanted))
        refuse("alarm id");
    // An id that two alarms share names the later, as in the limits setup.
    for (auto it = all_.rbegin(); it != all_.rend(); ++it) {
        uint32_t own = 0;
        if ((*it)->isObject() && ParamTemplate<uint32_t>::FromJson((**it)[r6600::Ex::kId], own) &&
            own == wanted)
            return *it;
    }
    refuse("unknown alarm id");
}

// The callers take front(), back() or size() - 1 of the result, so an empty list has to throw
// here.
const std::vector<std::shared_ptr<const Json::Value>>& LimitAlarms::Sorted() const {
    if (sorted_.empty())
        refuse("no alarms");
    return sorted_;
}

// --- LimitsCheckerVorla -----------------------------------------------------------------

LimitsCheckerVorla::LimitsCheckerVorla(const r6600::DataCellTypeParam& item,
                                       const Json::Value& entry, const LimitAlarms& alarms) {
    if (!r6600::SuitsVorlaLimits(item))
        refuse("the item does not suit the maker's limits");
    if (entry.isMember(r6600::Ex::kCoef)) {
        if (!entry[r6600::Ex::kCoef].isNumeric())
            refuse("coef");
        coef_ = entry[r6600::Ex::kCoef].asDouble();
    }
    const r6600::Unit unit = item_unit(item);
    const r6600::Unit millimetresPerSecond = r6600::Unit::Sized(5, r6600::PrefixMilli);
    const r6600::Unit g = r6600::Unit::Sized(8, r6600::PrefixNone);
    // Velocity is tried first. Only when mm/s does not convert into the item's unit is g tried,
    // and that success also selects the acceleration curve in Limit, so the table and the
    // conversion factor belong together.
    if (!r6600::unit_conversion(&millimetresPerSecond, &unit, factor_, offset_)) {
        if (!r6600::unit_conversion(&g, &unit, factor_, offset_))
            refuse("unit");
        accelerationTable_ = true;
    }
    // The detection scales the factor and not the offset: Limit multiplies the curve first and
    // adds the offset last.
    factor_ *= detection_factor(item);
    const Json::Value& ids = entry[r6600::Ex::kAlarmIds];
    if (ids.isArray() && ids.size() >= 3) {
        for (Json::ArrayIndex i = 0; i < 3; ++i)
            alarms_[i] = alarms.ById(ids[i]);
    } else {
        // Fewer than three ids, or none, select by severity: the mildest, the lower middle and the
        // most severe alarm. Four alarms give indices 0, 1 and 3; a single alarm serves all three
        // bands.
        const auto& sorted = alarms.Sorted();
        alarms_[0] = sorted.front();
        alarms_[1] = sorted[(sorted.size() - 1) / 2];
        alarms_[2] = sorted.back();
    }
}

double LimitsCheckerVorla::Limit(double rpm) const {
    const double limit = r6600::machine_limit_curve(rpm, accelerationTable_ ? 1 : 0, coef_);
    return limit * factor_ + offset_;
}

LimitBand LimitsCheckerVorla::Evaluate(double value, double speedHz,
                                       const std::wstring& description) const {
    // The curve takes rpm, the caller gives Hz: 25 Hz is 1500 rpm. With d = 4.5 a value of 4.4
    // gets the first alarm, 4.5 the second and 9.0 the third. A NaN fails both comparisons and
    // gets the third.
    const double d = Limit(60.0 * speedHz);
    LimitBand band = value < d         ? make_band(alarms_[0], -DBL_MAX, d)
                     : value < 2.0 * d ? make_band(alarms_[1], d, 2.0 * d)
                                       : make_band(alarms_[2], 2.0 * d, DBL_MAX);
    band.description = description;
    return band;
}

// --- LimitsCheckerUser ------------------------------------------------------------------

LimitsCheckerUser::LimitsCheckerUser(const Json::Value& entry, const r6600::DataCellTypeParam& item,
                                     const LimitAlarms& alarms) {
    Build(entry, item, alarms);
}

// Works on local copies and calls SetBands last, so a throw anywhere before leaves the limits and
// bands of the object as they were. The ISO checker relies on being able to go on after such a
// failure.
void LimitsCheckerUser::Build(const Json::Value& entry, const r6600::DataCellTypeParam& item,
                              const LimitAlarms& alarms) {
    const Json::Value& values = entry[r6600::Ex::kLimVals];
    if (!values.isArray() || values.empty())
        refuse("no limit values");
    std::vector<double> limits;
    for (const Json::Value& v : values) {
        if (!v.isNumeric())
            refuse("limit value");
        limits.push_back(v.asDouble());
    }
    const Json::Value& ids = entry[r6600::Ex::kAlarmIds];
    // N limits separate N + 1 bands, and SetBands reads one alarm for each; two limits need
    // exactly three ids.
    if (!ids.isArray() || ids.size() != limits.size() + 1)
        refuse("one alarm per band");
    // Without "lim_unit" the values are taken to be in the item's unit already, and the item then
    // needs no unit of its own.
    if (entry.isMember(r6600::Ex::kLimUnit)) {
        r6600::Unit from = r6600::kUnitEmpty;
        if (!ParamTemplate<r6600::Unit>::FromJson(entry[r6600::Ex::kLimUnit], from))
            refuse("lim_unit");
        const r6600::Unit to = item_unit(item);
        double factor = 1.0, offset = 0.0;
        if (!r6600::unit_conversion(&from, &to, factor, offset))
            refuse("the limits' unit does not convert");
        if (factor != 1.0 || offset != 0.0)
            for (double& limit : limits)
                limit = limit * factor + offset;
    }
    std::vector<std::shared_ptr<const Json::Value>> bandAlarms;
    for (const Json::Value& id : ids)
        bandAlarms.push_back(alarms.ById(id));
    SetBands(limits, bandAlarms);
}

void LimitsCheckerUser::SetBands(const std::vector<double>& limits,
                                 const std::vector<std::shared_ptr<const Json::Value>>& alarms) {
    limits_ = limits;
    bands_.clear();
    // Limits 2 and 5 give three bands: below 2, 2 to 5, and from 5 up. The bands are built from
    // neighbouring limits in the order given; nothing here sorts them.
    for (std::size_t i = 0; i <= limits.size(); ++i) {
        const double lower = i == 0 ? -DBL_MAX : limits[i - 1];
        const double upper = i == limits.size() ? DBL_MAX : limits[i];
        bands_.push_back(make_band(alarms[i], lower, upper));
    }
}

LimitBand LimitsCheckerUser::Evaluate(double value, double, const std::wstring&) const {
    std::size_t i = 0;
    // The negated comparison moves a value equal to a limit into the band above, and lets NaN pass
    // every limit into the last band. The index stops at limits_.size(), which is the last valid
    // index of bands_.
    while (i < limits_.size() && !(value < limits_[i]))
        ++i;
    return bands_[i];
}

std::vector<LimitLine> LimitsCheckerUser::GetLimitLines() const {
    std::vector<LimitLine> lines;
    for (std::size_t i = 0; i < limits_.size(); ++i) {
        const LimitBand& below = bands_[i];
        const LimitBand& above = bands_[i + 1];
        // The line takes the alarm with the higher level of its two neighbours, whichever side
        // that is; on equal levels the upper band's alarm wins.
        lines.push_back({limits_[i], below.Level() > above.Level() ? below.alarm : above.alarm});
    }
    return lines;
}

// --- LimitsCheckerIso -------------------------------------------------------------------

LimitsCheckerIso::LimitsCheckerIso(const Json::Value& entry, const r6600::DataCellTypeParam& item,
                                   const r6600::IsoMachineClass* machineClass,
                                   const LimitAlarms& alarms) {
    try {
        Build(entry, item, alarms);
        // User limits are labelled with the class from the entry, not the caller's. A bad group or
        // foundation throws here too and leads to the zones below, whose SetBands replaces the
        // bands already built.
        Label(entry_class(entry));
        return;
    } catch (const std::exception&) {
        // No usable user limits: the zones of the machine class.
    }
    // The caller's class has precedence for the zones. Without one the entry is read again, and a
    // bad class in it now leaves the constructor as an exception.
    const r6600::IsoMachineClass c = machineClass != nullptr ? *machineClass : entry_class(entry);
    IsoZoneThresholds zones;
    zones.Setup(&item, &c);
    const std::vector<double> boundaries = zones.GetThresholds();
    if (boundaries.empty())
        refuse("no ISO zones for the item");
    const auto& sorted = alarms.Sorted();
    std::vector<std::shared_ptr<const Json::Value>> bandAlarms;
    // Four zones share the alarms in ascending severity, the last one repeating: with three alarms
    // the zones get alarms 0, 1, 2 and 2. Surplus alarms at the severe end go unused.
    for (std::size_t i = 0; i <= boundaries.size(); ++i)
        bandAlarms.push_back(sorted[std::min(i, sorted.size() - 1)]);
    SetBands(boundaries, bandAlarms);
    // Zones that rest on the entry's class or its defaults stay unlabelled: their description is
    // empty and their code blank.
    if (machineClass != nullptr)
        Label(c);
}

void LimitsCheckerIso::Label(const r6600::IsoMachineClass& machineClass) {
    const texts::IsoSettingsDlgSection& words = texts::IsoSettingsDlg();
    const std::wstring& foundation =
        machineClass.IsFlexible() ? words.FoundationFlexible : words.FoundationRigid;
    const std::wstring description = fmt::sprintf(L"ISO 20816: %s%d, %s", words.Group,
                                                  static_cast<int>(machineClass.group), foundation);
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        bands_[i].description = description;
        // Letters follow the band index, so three limits give A to D and more limits go on with E.
        bands_[i].code = static_cast<char16_t>(u'A' + i);
    }
}
