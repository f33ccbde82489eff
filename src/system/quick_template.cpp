/*
 * Keeps the list of quick measurement templates, each a name with a parameter block, and moves it
 * between memory, the templates file and the built-in set. In the stream the list is an empty
 * header chunk followed by one chunk per template, so Load and Save must change together.
 * quick_templates loads the one shared list on first use and falls back to the built-in rows when
 * it is empty. save_quick_templates goes through the same state, because the outcome of that load
 * decides whether the file may be written.
 */
#include "system/quick_template.h"

#include <utility>

#include "core/chunk.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/stream.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/safe_list_file.h"
#include "system/section_texts.h"
#include "system/utils_error.h"

using r6600::DataCellTypeParam;
using r6600::DataType;
using r6600::Unit;

bool QuickTemplate::operator==(const QuickTemplate& other) const {
    return name == other.name && params.Equals(other.params);
}

// Works on a copy, so the stored template keeps its own unit. A user-defined template comes back
// exactly as stored. Otherwise a frequency unit is replaced by the caller's speed unit, and a
// velocity unit becomes ips when imperial is set; other quantities, such as acceleration in g,
// stay as they are.
DataCellTypeParam QuickTemplate::GetParams(const Unit& speedUnit, bool imperial) const {
    DataCellTypeParam result = params;
    if (IsUserDefined())
        return result;
    if (Unit* unit = result.GetUnitPtr()) {
        const int32_t quantity = unit->GetQuantity();
        if (quantity == r6600::QuantityFrequency)
            *unit = speedUnit;
        else if (imperial && quantity == r6600::QuantityVelocity)
            *unit = r6600::kUnitIps;
    }
    return result;
}

// Write announces this size when it opens the chunk, so it must follow any change to what Write
// puts out. The name "SPEED" gives 8 + 5 = 13 plus the size of the parameter block.
int32_t QuickTemplate::GetSerializedSize() const {
    return 8 + static_cast<int32_t>(name.size()) + params.GetSerializedSize();
}

bool QuickTemplate::Read(r6600::Stream& stream) {
    // Both fields are reset first, so a failed or short read leaves nothing of the former template
    // behind.
    name.clear();
    params = DataCellTypeParam();
    r6600::ChunkReader reader;
    if (!reader.Begin(stream))
        return false;
    if (!reader.ReadString(name))
        return false;
    // A chunk that ends right after the name is accepted, and the template then keeps default
    // parameters.
    if (stream.Tell() < reader.GetEnd() && !params.Read(stream))
        return false;
    return reader.End();
}

bool QuickTemplate::Write(r6600::Stream& stream) const {
    // Writing refreshes fields of the block, so the template's own block stays untouched.
    DataCellTypeParam copy = params;
    r6600::ChunkWriter writer;
    return writer.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) &&
           writer.WriteString(name) && copy.Write(stream) && writer.End();
}

// Templates are appended to those already in the list. Reading stops at the first one that fails
// and keeps the earlier ones: if the third of three is damaged, two remain.
void QuickTemplateList::Load(r6600::Stream& stream) {
    r6600::ChunkReader header;
    if (!header.Begin(stream) || !header.End())
        return;
    while (stream.Tell() != stream.GetSize()) {
        QuickTemplate quickTemplate;
        if (!quickTemplate.Read(stream))
            return;
        templates_.push_back(std::move(quickTemplate));
    }
}

void QuickTemplateList::Save(r6600::Stream& stream) {
    r6600::ChunkWriter header;
    if (!header.Begin(stream, 4) || !header.End())
        return;
    for (const QuickTemplate& quickTemplate : templates_) {
        // The stream's error is tested before each template, so nothing more is written after a
        // failure.
        if (stream.lastError != r6600::NoError || !quickTemplate.Write(stream))
            return;
    }
}

namespace {

// One built-in row: the type's default block with the sub-type and the changes of its row.
struct BuiltIn {
    const char* name;
    DataType type;
    int32_t subtype;
};

// The edit runs only when the block holds settings of type S; otherwise nothing happens and
// nothing is reported. The block's type and default settings must therefore be in place before the
// call.
template <typename S, typename F>
void change(DataCellTypeParam& params, F&& edit) {
    if (S* settings = params.GetSettings<S>())
        edit(*settings);
}

void set_overall(DataCellTypeParam& p, r6600::DetectTypes detect, float highpass, float lowpass,
                 int32_t samples, const Unit& unit) {
    change<r6600::OverallSettings>(p, [&](r6600::OverallSettings& s) {
        s.detectType = detect;
        s.highpass = highpass;
        s.lowpass = lowpass;
        s.numSamples = samples;
        s.unit = unit;
    });
}

void set_time(DataCellTypeParam& p, float highpass, float lowpass, int32_t samples,
              const Unit& unit) {
    change<r6600::TimeSettings>(p, [&](r6600::TimeSettings& s) {
        s.highpass = highpass;
        s.lowpass = lowpass;
        s.numSamples = samples;
        s.unit = unit;
    });
}

}  // namespace

// Builds the list anew on each call. The row "BEARING RMS", for example, has sub-type 3, so it
// starts from the wideband defaults and gets RMS detection, a 5000 to 25600 band, 65536 samples
// and the unit g.
std::vector<QuickTemplate> QuickTemplateList::Defaults() {
    using namespace r6600;
    // The last number of a row is stored as the sub-type and also selects the case below, so a
    // renumbered row needs its case renumbered too.
    static const BuiltIn kRows[] = {
        {"SPEED", DataTypeSpeed, 1},          {"ISO RMS", DataTypeWideband, 2},
        {"BEARING RMS", DataTypeWideband, 3}, {"LBEARING RMS", DataTypeWideband, 4},
        {"OVERALL RMS", DataTypeWideband, 5}, {"ISO 0P", DataTypeWideband, 6},
        {"BEARING 0P", DataTypeWideband, 7},  {"LBEARING 0P", DataTypeWideband, 8},
        {"OVERALL 0P", DataTypeWideband, 9},  {"SUBTYPE_ISO_TIME", DataTypeTime, 10},
        {"BEARING TIME", DataTypeTime, 11},   {"LBEARING TIME", DataTypeTime, 12},
        {"OVERALL TIME", DataTypeTime, 13},   {"ISO SPEC", DataTypeSpec, 14},
        {"OVERALL SPEC", DataTypeSpec, 15},
    };
    const Unit g = kUnitGAcceleration;
    std::vector<QuickTemplate> list;
    for (const BuiltIn& row : kRows) {
        DataCellTypeParam p;
        p.type = row.type;
        p.innerType = row.type;
        // Has to follow the type and precede the switch, whose edits change the settings loaded
        // here.
        p.LoadDefaultSettings();
        p.subtype = static_cast<KT7_Subtype>(row.subtype);
        switch (row.subtype) {
            case 1:
                change<SpeedSettings>(p, [](SpeedSettings& s) { s.unit = kUnitHz; });
                break;
            case 3:
                set_overall(p, DetectRMS, 5000.0f, 25600.0f, 65536, g);
                break;
            case 4:
                set_overall(p, DetectRMS, 500.0f, 25600.0f, 65536, g);
                break;
            case 5:
                set_overall(p, DetectRMS, 0.0f, 25600.0f, 65536, g);
                break;
            case 6:
                change<OverallSettings>(p, [](OverallSettings& s) { s.detectType = DetectTrue0P; });
                break;
            case 7:
                set_overall(p, DetectTrue0P, 5000.0f, 25600.0f, 65536, g);
                break;
            case 8:
                set_overall(p, DetectTrue0P, 500.0f, 25600.0f, 65536, g);
                break;
            case 9:
                set_overall(p, DetectTrue0P, 0.0f, 25600.0f, 65536, g);
                break;
            case 11:
                set_time(p, 5000.0f, 25600.0f, 32768, g);
                break;
            case 12:
                set_time(p, 500.0f, 25600.0f, 32768, g);
                break;
            case 13:
                set_time(p, 0.0f, 25600.0f, 65536, g);
                break;
            case 14:
                // Only the number of averages differs from the spectrum defaults; the band and the
                // unit stay.
                change<SpectrumSettings>(p, [](SpectrumSettings& s) { s.numAvg = 4; });
                break;
            case 15:
                change<SpectrumSettings>(p, [&](SpectrumSettings& s) {
                    s.highpass = 0.0f;
                    s.range = 25600.0f;
                    s.unit = g;
                    s.numAvg = 16;
                });
                break;
            default:
                break;  // 2 and 10: the type's defaults as they are
        }
        list.emplace_back(row.name, p);
    }
    return list;
}

void QuickTemplateList::ResetToDefaults() {
    templates_ = Defaults();
}

// A position at or past the end appends: with three templates, 3 and 900 both add at the end,
// while 1 puts the new one before the second.
void QuickTemplateList::Insert(const QuickTemplate& quickTemplate, uint32_t position) {
    if (position >= templates_.size())
        templates_.push_back(quickTemplate);
    else
        templates_.insert(templates_.begin() + position, quickTemplate);
}

// The position must be below the number of templates. Later templates move down by one, so
// positions held by a caller shift.
void QuickTemplateList::Erase(uint32_t position) {
    templates_.erase(templates_.begin() + position);
}

namespace {

struct LoadedList {
    QuickTemplateList list;
    bool loaded = false;
    // False when the file is there but could not be read: the list then holds the built-in
    // templates for this run, and saving them would replace the user's own.
    bool savable = true;
};

// The title of the list's error and recovery boxes, looked up when one shows it.
utils::ListTitle basic_measurements_title() {
    return utils::ListTitle([] {
        return utils::section_text(L"Messages", L"BasicMeasurements", L"Basic measurements");
    });
}

LoadedList& program_list() {
    static LoadedList instance;
    return instance;
}

}  // namespace

QuickTemplateList& quick_templates() {
    LoadedList& state = program_list();
    if (!state.loaded) {
        // Set before the load, so a call made while the load is still running, or after it threw,
        // does not start another.
        state.loaded = true;
        state.savable = utils::load_list_with_recovery(state.list, meas_templates_path(),
                                                       basic_measurements_title(), true);
        // Covers every load that ends with no templates, a saved empty list included: a user who
        // deletes them all finds the built-in ones again after the next load.
        if (state.list.Count() == 0)
            state.list.ResetToDefaults();
    }
    return state.list;
}

void save_quick_templates() {
    // Runs the load if none has happened yet, so savable is settled before it is tested.
    QuickTemplateList& list = quick_templates();
    if (!program_list().savable) {
        utils::log_line(L"meas_templates: not saved, the file could not be read at start");
        return;
    }
    // The directory must exist before the file is written. An abort by the user ends the save
    // without a message, another UtilsError is shown first, and in both cases the file is left
    // alone.
    try {
        utils::create_directory_tree(app_paths().user_template_dir, true);
    } catch (const utils::UtilsErrorUserAbort&) {
        return;
    } catch (const utils::UtilsError& error) {
        error.Show();
        return;
    }
    utils::save_list_safely(list, meas_templates_path(), basic_measurements_title(), true);
}

void reset_quick_templates() {
    // Assigns into the same object, so references from quick_templates stay valid but show an
    // empty list until its next call loads the file again. Unsaved changes are dropped.
    program_list() = LoadedList();
}
