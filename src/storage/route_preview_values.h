#pragma once
// What the route module's preview window shows of the value measurements of an analyser
// project: each one's name, limits, unit and reference value, gathered once per item id and
// served from a cache afterwards, so that repainting and moving through the route never
// reopens data or reference files. The cache is never refreshed: a new object sees new
// references. The project is not owned and outlives the object. One thread at a time (the
// user interface's).

#include <json/value.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/definitions.h"
#include "core/unit.h"
#include "params/trend_value.h"

namespace r6600 {

class ProjectAnalyser;

struct RoutePreviewEntry {
    // 1 for a value measurement whose buffer holds single values; an entry that is not valid
    // carries no meaningful limits or unit.
    int32_t valid = 0;
    std::string name;  // the item's name bytes, as stored
    int32_t codePage = 0;
    int32_t itemId = 0;
    // The item's limits setup (the project extras' "limits" entry of the id); null without one.
    Json::Value limits;
    double referenceValue = invalid_double();  // "no value" without a stored reference
    Unit unit;
    // The cell's latest value and the one kept before the route's last run (not filled
    // when there is none); a value counts only when TrendValue::IsFilled.
    TrendValue latestValue;
    TrendValue previousValue;
    int32_t status = 0;  // the latest value's status word
};

class RoutePreviewValues {
  public:
    explicit RoutePreviewValues(ProjectAnalyser* project) : project_(project) {}

    // The entry of the item, from the cache when it has been gathered before; an entry that
    // is not valid for a missing item, an item that is not a measurement, and a measurement
    // whose records are arrays or whose buffer does not hold single values.
    RoutePreviewEntry GetEntry(int32_t id);
    // For a measurement, its entry when valid; for any other item, the valid entries of its
    // direct children in child order; empty when the id is not in the project.
    std::vector<RoutePreviewEntry> GetList(int32_t id);

  private:
    RoutePreviewEntry Gather(int32_t id);

    ProjectAnalyser* project_;  // not owned
    std::map<int32_t, RoutePreviewEntry> cache_;
};

}  // namespace r6600
