#pragma once
// Measurement quick templates: named, ready measurement set-ups offered when the user adds
// a measurement.
//
// A QuickTemplate is a name (UTF-8) and the parameter block of one data cell. Its sub-type
// tells the kind: 0 for a template the user made, 1 to 15 for the built-in ones. The
// stored name of a built-in template is not what the user sees ("ISO 0P" shows the
// sub-type's text "ISO 0-P"); the texts library gives the display text, which this
// library does not need.
//
// The file "meas_templates" in the user template directory holds the list: an empty
// header chunk (int32 4), then one chunk per template to the end of the file (int32 size
// = 8 + name bytes + parameter record size, int32 name length, the name bytes, the
// parameter record). There is no count.
//
// quick_templates() is the program's one list. It is loaded on first use; a list that is
// empty afterwards (no file, nothing readable) becomes the built-in list; when the file is
// there but cannot be read, that list is never saved over it.
// save_quick_templates() writes it after every change. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/unit.h"
#include "params/data_cell_type_param.h"

namespace r6600 {
class Stream;
}

class QuickTemplate {
  public:
    std::string name;  // UTF-8
    r6600::DataCellTypeParam params;

    // Empty name, default parameter block.
    QuickTemplate() = default;
    QuickTemplate(std::string templateName, const r6600::DataCellTypeParam& templateParams)
        : name(std::move(templateName)), params(templateParams) {}

    // Names equal byte for byte and the parameter blocks equal.
    bool operator==(const QuickTemplate& other) const;

    bool IsBuiltIn() const { return params.subtype != r6600::SubtypeMeasured; }
    bool IsUserDefined() const { return params.subtype == r6600::SubtypeMeasured; }

    // The parameters for a new cell. A user's template gives its own block; a built-in one
    // shows a frequency unit in the given speed unit and, with imperial units, a velocity
    // unit as ips.
    r6600::DataCellTypeParam GetParams(const r6600::Unit& speedUnit, bool imperial) const;

    // One template chunk. Read starts from an empty name and the default block; a chunk
    // that ends after the name keeps the default block. False with the stream's lastError.
    bool Read(r6600::Stream& stream);
    bool Write(r6600::Stream& stream) const;
    // 8 + name bytes + the parameter record's size.
    int32_t GetSerializedSize() const;
};

class QuickTemplateList {
  public:
    // Appends the templates of a file; reading stops at the first damaged record and keeps
    // what was read before it. A failure stays in the stream's lastError.
    void Load(r6600::Stream& stream);
    // The header chunk and every template in order, while the stream reports no error.
    void Save(r6600::Stream& stream);

    // The fifteen built-in templates in their fixed order.
    static std::vector<QuickTemplate> Defaults();
    void ResetToDefaults();

    // Inserts before the position; appends when the position is not below the count.
    void Insert(const QuickTemplate& quickTemplate, uint32_t position);
    // Positions below Count only (callers pass the selected row).
    void Erase(uint32_t position);
    QuickTemplate& At(uint32_t position) { return templates_[position]; }
    const QuickTemplate& At(uint32_t position) const { return templates_[position]; }
    uint32_t Count() const { return static_cast<uint32_t>(templates_.size()); }
    void Clear() { templates_.clear(); }

  private:
    std::vector<QuickTemplate> templates_;
};

// The program's list, loaded from meas_templates_path() on the first call (safe load with
// recovery; failures are shown to the user) and reset to the built-ins when empty.
QuickTemplateList& quick_templates();
// Writes the program's list safely, creating the template directory when missing; a
// failure is shown to the user and the list in memory stays as it is.
void save_quick_templates();
// Forgets the loaded list so that the next quick_templates() loads the file again (tests,
// and a change of the data directory).
void reset_quick_templates();
