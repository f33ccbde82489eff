#pragma once
// ParamSummary: the short description of a measurement's settings, shown to the user or used
// in file names, built from the measurement's parameter list.
//
// Parameters are found by their symbol (exact comparison); only shown parameters take part.
// The groups, in order, each left out when empty and joined by the caller's separator:
//   1. order (a ParamDstOrder) and "x ", the data types joined by "-", the detections by ",";
//   2. "ch" with the channels;
//   3. "QVMX FS" with the rates and unit;
//   4. the band from the first "Bmin" (a ParamDstFmin) and "Bmax" (a ParamDstFmax):
//      "B:10-1000Hz", "Bmin:10Hz", "Bmax:1000Hz", or "B:" when each present edge is 0
//      (values compared with 0 exactly), nothing when neither exists;
//   5. to 7. "R", "FS" and "f" with their values and unit;
//   8. with counts: "NS", "T" and "L" with their values, following each other directly;
//   9. with unit: "eu" with the unit.
// A group names its symbol followed by the key separator, ":" (or "=" in the file-name
// form). In the file-name form every "/" of the unit group becomes "_per_", and at the end
// every character a file name cannot hold becomes "_" (params/file_name_cleaning.h).
//
// A short-lived local of its caller; it does not own the list.

#include <memory>
#include <string>
#include <vector>

#include "params/param.h"

namespace r6600 {

class ParamSummary {
  public:
    // params: the list to describe (not owned; outlives the summary).
    ParamSummary(const ParamList* params, bool forFileName);

    // The summary into out; separator goes between groups.
    void Build(std::wstring& out, const std::wstring& separator, bool withCounts,
               bool withUnit) const;

    // The first shown parameter with the symbol; null when there is none.
    std::shared_ptr<Param> FindParam(const std::wstring& symbol) const;
    // Every shown parameter with the symbol, in list order.
    ParamList FindParams(const std::wstring& symbol) const;
    // Empty without a matching parameter; otherwise [symbol and key separator], the value
    // texts joined by joiner, [the unit text of the last of them].
    std::wstring GroupText(const std::wstring& symbol, bool showSymbol, bool showUnit,
                           const std::wstring& joiner) const;

  private:
    std::wstring HeadGroup() const;
    std::wstring BandGroup() const;

    const ParamList* const params;
    const bool forFileName;
    const std::wstring keySeparator;
};

}  // namespace r6600
