/*
 * Keeps the catalogue of named sensors in memory and in step with its file, for AC and DC records
 * alike. Load reads the file, LoadInto copies an entry into a record with the same name, and
 * SaveCurrent goes the other way through Store. Store and Remove write the file after each change
 * they make. The name is the key throughout, so a record must carry its name before it is looked
 * up.
 */
#include "dialogs/sensor_list.h"

#include "core/text_utils.h"
#include "system/sensors_list_file.h"
#include "texts/sensor_texts.h"
#include "texts/translated_format.h"
#include "widgets/msg_dlg.h"

namespace {

// The two overloads bring AC and DC records into the one entry type, so that comparing and storing
// need no separate code for each kind.
r6600::SensorCatalogueEntry entry_of(const r6600::AcSensorSettings& record) {
    r6600::SensorCatalogueEntry entry;
    entry.FromAc(record);
    return entry;
}

r6600::SensorCatalogueEntry entry_of(const r6600::DcSensorSettings& record) {
    r6600::SensorCatalogueEntry entry;
    entry.FromDc(record);
    return entry;
}

// Yes or No about the named sensor: "Sensor "<name>" has been already defined." above the
// question. True unless the answer is No.
bool confirm_about(const r6600::SensorCatalogueEntry& entry, const std::wstring& question) {
    const std::wstring title = texts::format_translated(
        texts::SensorDlg().SensorAlreadyDefined, r6600::from_utf8(std::string(entry.GetName())));
    return widgets::ask_yes_no(title, question) != widgets::kMsgNo;
}

template <typename Record>
bool lists_same(const r6600::SensorCatalogue& catalogue, const Record& record) {
    // The same name is not enough: the record is turned into an entry, and the two entries must
    // also be equal.
    const auto found = catalogue.entries.find(std::string(record.GetName()));
    return found != catalogue.entries.end() && found->second.Equals(entry_of(record));
}

template <typename Record>
bool set_name_and_load(const std::wstring& name, Record& record, SensorList& list, bool ask,
                       MultiEditMarks* states) {
    // A cut inside a character would leave invalid UTF-8 in the record and, once saved,
    // in "sensors.json".
    std::string utf8 = r6600::to_utf8(name);
    // One byte of the name field is kept free for the terminator; the limit counts UTF-8 bytes,
    // not characters.
    r6600::cut_text(utf8, r6600::kSensorNameBytes - 1, true);
    r6600::set_sensor_name(record.name, utf8);
    // Works only after the name is set, because LoadInto finds the entry by the record's own name.
    // The name stays in the record even when nothing is loaded.
    return list.LoadInto(record, ask, states);
}

}  // namespace

void SensorList::Load() {
    try {
        utils::read_sensors_list(catalogue_);
    } catch (const utils::UtilsErrorUserAbort&) {
        // Whatever was read before the failure is dropped, so the list is either complete or
        // empty. An abort by the user passes without a message, other errors are shown.
        catalogue_.entries.clear();
    } catch (const utils::UtilsError& error) {
        catalogue_.entries.clear();
        error.Show();
    }
}

bool SensorList::Save() {
    try {
        // On failure the catalogue in memory keeps its changes, and a later Save writes them
        // again.
        utils::write_sensors_list(catalogue_);
        return true;
    } catch (const utils::UtilsErrorUserAbort&) {
        return false;
    } catch (const utils::UtilsError& error) {
        error.Show();
        return false;
    }
}

// Returns false both when the name is not listed and when the user declines; in either case the
// record and the edit marks are untouched.
template <typename Record>
bool SensorList::LoadIntoRecord(Record& record, bool ask, MultiEditMarks* states) {
    const auto found = catalogue_.entries.find(std::string(record.GetName()));
    if (found == catalogue_.entries.end())
        return false;
    const r6600::SensorCatalogueEntry& entry = found->second;
    if (ask) {
        // A trial copy shows whether loading would change anything, so no question appears when
        // the record already matches the entry.
        Record loaded = record;
        loaded.FromCatalogue(entry);
        if (!loaded.Equals(record) &&
            !confirm_about(entry, texts::SensorDlg().LoadParametersQuestion))
            return false;
    }
    // Marked only once loading is certain, and also when the values turn out equal. Without marks,
    // states is null.
    if (states)
        states->MarkAllChanged();
    record.FromCatalogue(entry);
    return true;
}

bool SensorList::LoadInto(r6600::AcSensorSettings& record, bool ask, MultiEditMarks* states) {
    return LoadIntoRecord(record, ask, states);
}

bool SensorList::LoadInto(r6600::DcSensorSettings& record, bool ask, MultiEditMarks* states) {
    return LoadIntoRecord(record, ask, states);
}

void SensorList::Store(const r6600::SensorCatalogueEntry& entry) {
    const std::string name(entry.GetName());
    // An entry without a name could not be chosen later, so it is ignored.
    if (name.empty())
        return;
    const auto found = catalogue_.entries.find(name);
    if (found == catalogue_.entries.end()) {
        // A new name is stored without a question.
        catalogue_.entries.emplace(name, entry);
        Save();
        return;
    }
    // An equal entry needs neither a question nor a write of the file.
    if (found->second.Equals(entry))
        return;
    if (!confirm_about(found->second, texts::SensorDlg().RewriteParametersQuestion))
        return;
    // Replaces only the value; the key stays right because the entry was found under its own name.
    found->second = entry;
    Save();
}

void SensorList::SaveCurrent(const r6600::AcSensorSettings& record) {
    Store(entry_of(record));
}

void SensorList::SaveCurrent(const r6600::DcSensorSettings& record) {
    Store(entry_of(record));
}

bool SensorList::Remove(std::string_view name) {
    // An unknown name returns false and leaves the file alone. After a removal the result is true
    // even if saving failed, since it tells only about the catalogue in memory.
    if (catalogue_.entries.erase(std::string(name)) == 0)
        return false;
    Save();
    return true;
}

bool SensorList::Lists(std::string_view name) const {
    return catalogue_.entries.count(std::string(name)) != 0;
}

bool SensorList::ListsSame(const r6600::AcSensorSettings& record) const {
    return lists_same(catalogue_, record);
}

bool SensorList::ListsSame(const r6600::DcSensorSettings& record) const {
    return lists_same(catalogue_, record);
}

bool set_sensor_name_and_load(const std::wstring& name, r6600::AcSensorSettings& record,
                              SensorList& list, bool ask, MultiEditMarks* states) {
    return set_name_and_load(name, record, list, ask, states);
}

bool set_sensor_name_and_load(const std::wstring& name, r6600::DcSensorSettings& record,
                              SensorList& list, bool ask, MultiEditMarks* states) {
    return set_name_and_load(name, record, list, ask, states);
}
