#include "system/sensors_list_file.h"

#include <json/json.h>

#include "core/filesystem.h"
#include "core/json_file.h"
#include "platform/last_error.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/path_helpers.h"
#include "system/ret_errors.h"
#include "system/utility_texts.h"

namespace utils {

void read_sensors_list(r6600::SensorCatalogue& list) {
    read_sensors_list_file(list, sensors_json_path());
}

void write_sensors_list(const r6600::SensorCatalogue& list) {
    write_sensors_list_file(list, sensors_json_path());
}

void read_sensors_list_file(r6600::SensorCatalogue& list, const std::wstring& path) {
    list.entries.clear();
    try {
        Json::Value document;
        read_json_file_or_throw(path, document, false);
        list.ReadJson(document);
    } catch (const UtilsErrorUserAbort&) {
        throw;
    } catch (const UtilsError& error) {
        list.entries.clear();
        throw UtilsError::Wrap(texts::err_reading_sensors_list(),
                               L"Error while reading sensors list", error);
    }
}

void write_sensors_list_file(const r6600::SensorCatalogue& list, const std::wstring& path) {
    const std::wstring temp = temp_path_of(path);
    // Removes the temporary file without losing the error that made it useless.
    auto discard_temp = [&temp] {
        const platform::LastError cause = platform::last_error();
        r6600::remove_file(temp, nullptr);
        platform::set_last_error(cause);
    };
    try {
        create_directory(directory_of(path));
        Json::Value document(Json::objectValue);
        list.WriteJson(document);

        const r6600::Ret result = r6600::write_json_file(temp, document);
        if (result != r6600::NoError) {
            discard_temp();
            throw_if_failed(result);
        }
        // The previous library stays as the backup; the file itself is replaced at once.
        if (r6600::path_exists(path)) {
            const r6600::Ret copied =
                r6600::copy_file_counted(path, backup_path_of(path), nullptr, nullptr, false);
            if (copied != r6600::NoError) {
                discard_temp();
                throw_if_failed(copied);
            }
        }
        try {
            replace_file(temp, path);
        } catch (const UtilsError&) {
            discard_temp();
            throw;
        }
    } catch (const UtilsErrorUserAbort&) {
        throw;
    } catch (const UtilsError& error) {
        throw UtilsError::Wrap(texts::err_writing_sensors_list(),
                               L"Error while writing sensors list", error);
    }
}

}  // namespace utils
