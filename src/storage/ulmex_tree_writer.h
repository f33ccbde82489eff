#pragma once
// Writes the online machine tree file's JSON from a list of project items (the form the
// tree reader takes back):
// - the sensor table: the AC sensor records of every measurement place, numbered 0, 1, 2 ...
//   through its sensor block chain (a later place overwrites earlier entries of the same
//   number);
// - the points: every measurement of data type 52, grouped by machine id and then by
//   machine-part id (ascending), in list order inside a group;
// - the root {"id" 0, "name", "type" "root", "stop_meas" false, "sensors"}, one item
//   "machine<id>" per machine, and below a machine with more than one part one item
//   "machinepart<id>" per part holding its points; a machine with a single part holds its
//   points directly.
// With no point at all nothing is written.

#include <json/forwards.h>

#include <span>
#include <string>
#include <utility>

namespace r6600 {

class ProjectItem;

class UlmexTreeWriter {
  public:
    // The items are not owned and must outlive the writer.
    UlmexTreeWriter(std::wstring treeName, std::span<const ProjectItem* const> items)
        : treeName_(std::move(treeName)), items_(items) {}

    // Fills the target object; leaves it unchanged when there is no machine.
    void Write(Json::Value& target) const;

  private:
    std::wstring treeName_;
    std::span<const ProjectItem* const> items_;
};

}  // namespace r6600
