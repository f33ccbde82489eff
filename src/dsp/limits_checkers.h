#pragma once
// The alarm-limit checkers behind make_limits_checker (dsp/limits_checker.h). Their
// constructors throw std::exception (std::runtime_error, or JsonCpp's) when the limits do not
// fit; the factory turns that into LimitsCheckerNone.

#include <json/value.h>

#include <memory>
#include <vector>

#include "dsp/limits_checker.h"

namespace r6600 {
class DataCellTypeParam;
struct IsoMachineClass;
}  // namespace r6600

// The alarms of a limits entry: the alarm list with its lookup by id and its order by
// ascending severity (the default choice of alarms).
class LimitAlarms {
  public:
    explicit LimitAlarms(const Json::Value& alarms);
    // The alarm of the id; throws for an unknown id.
    std::shared_ptr<const Json::Value> ById(const Json::Value& id) const;
    // By ascending severity (stable); empty throws.
    const std::vector<std::shared_ptr<const Json::Value>>& Sorted() const;

  private:
    std::vector<std::shared_ptr<const Json::Value>> all_;
    std::vector<std::shared_ptr<const Json::Value>> sorted_;
};

// The maker's velocity (mm/s) or acceleration (g) limits d(rpm) x coef in the item's unit
// and detection: below d the first alarm, below 2d the second, else the third.
class LimitsCheckerVorla final : public LimitsChecker {
  public:
    LimitsCheckerVorla(const r6600::DataCellTypeParam& item, const Json::Value& entry,
                       const LimitAlarms& alarms);
    LimitBand Evaluate(double value, double speedHz,
                       const std::wstring& description) const override;
    std::vector<LimitLine> GetLimitLines() const override { return {}; }
    // The limit d at the rpm, in the item's unit and detection.
    double Limit(double rpm) const;

  private:
    double factor_ = 1.0;
    double offset_ = 0.0;
    double coef_ = 1.0;
    bool accelerationTable_ = false;
    std::shared_ptr<const Json::Value> alarms_[3];
};

// Ascending limits from "lim_vals" (converted from "lim_unit" into the item's unit) with one
// alarm per band from "alarm_ids": a value equal to a limit belongs to the band above it.
class LimitsCheckerUser : public LimitsChecker {
  public:
    LimitsCheckerUser(const Json::Value& entry, const r6600::DataCellTypeParam& item,
                      const LimitAlarms& alarms);
    LimitBand Evaluate(double value, double speedHz,
                       const std::wstring& description) const override;
    std::vector<LimitLine> GetLimitLines() const override;

  protected:
    LimitsCheckerUser() = default;
    // The limits and bands of the entry; throws when they do not fit.
    void Build(const Json::Value& entry, const r6600::DataCellTypeParam& item,
               const LimitAlarms& alarms);
    // Bands for the limits, band i with alarm i.
    void SetBands(const std::vector<double>& limits,
                  const std::vector<std::shared_ptr<const Json::Value>>& alarms);

    std::vector<double> limits_;
    std::vector<LimitBand> bands_;
};

// User limits labelled as ISO zones, or, without usable user limits, the ISO 10816 zones of
// the machine class (IsoZoneThresholds) with the default alarms.
class LimitsCheckerIso final : public LimitsCheckerUser {
  public:
    LimitsCheckerIso(const Json::Value& entry, const r6600::DataCellTypeParam& item,
                     const r6600::IsoMachineClass* machineClass, const LimitAlarms& alarms);

  private:
    void Label(const r6600::IsoMachineClass& machineClass);
};
