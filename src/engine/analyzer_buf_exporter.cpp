/*
 * Writes one buffer out as a small project of its own, in two layers: Run shows the outcome and
 * asks about failures, while Export does the disk work and answers only NoError or Write. Export
 * creates the folder, saves the readings under the buffer's lock, then builds a place with one
 * measurement in memory and saves it beside them. Setup has to come first, because both read the
 * fields it stores.
 */
#include "engine/analyzer_buf_exporter.h"

#include "instrument/instrument.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "engine/measurement_set.h"
#include "params/project_item.h"
#include "platform/clock.h"
#include "storage/data_buffer.h"
#include "storage/project_analyser.h"
#include "params/project_paths.h"
#include "texts/interface_error_texts.h"

namespace {

// Removes what the export made; the result is always the export's failure.
r6600::Ret fail_and_remove(const std::wstring& folder) {
    r6600::remove_path_plain(folder);
    return r6600::Write;
}

}  // namespace

AnalyzerBufExporter::~AnalyzerBufExporter() {
    // The thread must be stopped while the strings that Export reads still exist.
    StopAndWake();
}

void AnalyzerBufExporter::Setup(const std::wstring& target, const std::wstring& name,
                                r6600::DataBuffer* measured) {
    targetDirectory = target;
    projectName = name;
    buffer = measured;
    SetPosition(0);
    SetTotal(1);
}

void AnalyzerBufExporter::Run() {
    if (buffer == nullptr) {
        Ask(L"Error pointer", kStyleOk, L"");
    } else {
        const r6600::Ret result = Export();
        if (result == r6600::NoError)
            SetPosition(1);
        else
            Ask(fs_error_text(result), kStyleOk, L"");
    }
    // The pause follows success and failure alike; ClearRunning has to stay the last step.
    platform::clock().sleep_ms(kFinalWaitMs);
    ClearRunning();
}

r6600::Ret AnalyzerBufExporter::Export() {
    if (buffer == nullptr)
        return r6600::Write;
    const std::wstring folder = r6600::path_join(targetDirectory, projectName);
    // An existing entry (a file, another project) is left as it is: a failure further on
    // would remove it.
    if (r6600::path_exists(folder) || r6600::create_dirs(folder) != r6600::NoError)
        return r6600::Write;
    const std::wstring marker = r6600::path_join(folder, kMarkerName);
    if (r6600::create_new_file(marker) != r6600::NoError)
        return fail_and_remove(folder);
    const std::wstring dataFolder = r6600::data_dir(folder);
    if (r6600::create_dirs(dataFolder) != r6600::NoError)
        return fail_and_remove(folder);

    r6600::ProjectItem measurement;
    int32_t module = 0;
    {
        // One lock covers the saving, the unsaved mark and the copy of the item, so the copied
        // item matches the readings just written. The mark is set before the result is checked, so
        // it also holds after a failed save.
        r6600::BufferLock guard(*buffer);
        const bool written = r6600::save_buffer_readings(
            *buffer, dataFolder, buffer->GetHeader().GetRecordTime(), folder);
        // Its own project still has to store the reading.
        buffer->MarkUnsaved();
        if (!written)
            return fail_and_remove(folder);
        measurement = buffer->GetItem();
        module = instrument().GetDefinitionBoard(buffer->GetItemTypeParam());
    }

    r6600::ProjectItem place = r6600::default_project_item();
    place.body.nodeType = r6600::NodePlace;
    place.id = 0;
    place.parentId = 0;
    // A negative board number falls back to module 0, and a module without a setup gets a default
    // block.
    const r6600::SensorSetupBlock* setup =
        instrument().GetModuleSetup(static_cast<uint32_t>(module < 0 ? 0 : module));
    place.body.sensorBlock = setup != nullptr ? *setup : r6600::SensorSetupBlock();

    r6600::ProjectAnalyser project;
    project.ResetToItem(&place);
    project.AddItemCopy(&measurement, place.id);
    if (project.SaveTo(targetDirectory, projectName) != r6600::NoError)
        return fail_and_remove(folder);
    // The marker goes last, once readings and project are both stored.
    if (r6600::remove_file(marker, nullptr) != r6600::NoError || !r6600::is_directory(folder))
        return fail_and_remove(folder);
    return r6600::NoError;
}
