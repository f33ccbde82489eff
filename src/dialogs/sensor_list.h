#pragma once
// SensorList: the named-sensor list as the sensor dialogs use it. It owns one catalogue of
// sensors saved under a name ("sensors.json" in the data directory's "Sensors" folder),
// loads and saves it, and carries the operations that ask the user: loading a named sensor
// into a sensor record, storing a record's sensor under its name, removing a name.
//
// An AC record gives and takes the ICP flag, sensitivity, unit and name; a DC record the
// sensitivity, offset, unit and name; the rest of a record is never touched. A read or
// write error shows its texts ("Error while writing sensors list.") and the dialog goes on;
// after a failed write the list in memory keeps the change.
//
// Each sensor dialog owns one. UI thread only (the questions are modal).

#include <string>
#include <string_view>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/multi_edit_marks.h"
#include "core/sensor_catalogue.h"

class SensorList {
  public:
    // Replaces the entries by the file's; after a read error the list is empty.
    void Load();
    // Writes the entries; false after a write error (shown).
    bool Save();

    // Loads the entry of the record's name into the record; nothing when the name is not
    // listed. With ask, a record that would change is first asked about ("Sensor "<name>"
    // has been already defined." / "Load its parameters?"); No keeps it. With states every
    // row is marked changed. True when the entry was loaded.
    bool LoadInto(r6600::AcSensorSettings& record, bool ask, MultiEditMarks* states);
    bool LoadInto(r6600::DcSensorSettings& record, bool ask, MultiEditMarks* states);
    // Stores the record's sensor under its name (nothing for an empty name): a new name is
    // added and saved; a listed one whose entry differs is asked about ("Rewrite its
    // parameters?") and replaced and saved unless the answer is No; an equal entry stays.
    void SaveCurrent(const r6600::AcSensorSettings& record);
    void SaveCurrent(const r6600::DcSensorSettings& record);
    // Removes the name and saves; false when it is not listed.
    bool Remove(std::string_view name);
    // Whether a sensor of the record's name is listed, and whether it is listed with the
    // record's own sensor part.
    bool Lists(std::string_view name) const;
    bool ListsSame(const r6600::AcSensorSettings& record) const;
    bool ListsSame(const r6600::DcSensorSettings& record) const;

    const r6600::SensorCatalogue& Catalogue() const { return catalogue_; }
    r6600::SensorCatalogue& Catalogue() { return catalogue_; }

  private:
    template <typename Record>
    bool LoadIntoRecord(Record& record, bool ask, MultiEditMarks* states);
    void Store(const r6600::SensorCatalogueEntry& entry);

    r6600::SensorCatalogue catalogue_;
};

// Writes the name into the record as UTF-8, cut to the last whole character within 127
// bytes (the field keeps its terminator), then loads it from the list (LoadInto).
bool set_sensor_name_and_load(const std::wstring& name, r6600::AcSensorSettings& record,
                              SensorList& list, bool ask, MultiEditMarks* states);
bool set_sensor_name_and_load(const std::wstring& name, r6600::DcSensorSettings& record,
                              SensorList& list, bool ask, MultiEditMarks* states);
