// Continuous saving of the analyser project holder: while a measurement runs, every new
// record of the checked measurements of the actual set goes straight into an open data file.
// The process-wide interval trigger cuts the run into periods; each period of run-up mode
// goes into a new history folder inside the project folder, named after its start:
//
//   <project>/<stamp folder>/script            the trend project: the set's place as root
//                                              and one item per saved measurement
//   <project>/<stamp folder>/data/Data_%05d.bin the records of one measurement
//
// In the other modes every period appends to the project's own data files.
//
// The stamp folder is "YYYY_MM_DD_hh_mm_ss" of the period start in local time (19
// characters); for a source paced to real time by the program it is the local time now, "_"
// and the period start (39 characters). The continuous-saving stamp adds the milliseconds
// ("_%03d") to each part. Two periods that start in the same second share one folder: the
// data files are reopened at their end and the trend script is written again.

#include <string>

#include "instrument/continuous_saving_stamp.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "engine/analyser_project_holder.h"
#include "engine/device_lock.h"
#include "params/project_item.h"
#include "params/project_paths.h"
#include "storage/data_buffer.h"
#include "storage/interval_trigger.h"
#include "system/program_log.h"
#include "system/ret_errors.h"
#include "system/runup_global_settings.h"
#include "system/utils_error.h"
#include "texts/message_texts.h"

namespace r6600 {

namespace {

// Characters of "YYYY_MM_DD_hh_mm_ss".
constexpr size_t kSecondsStampLength = 19;

// The devices stay locked for the whole switch, also when a step throws.
class DevicesLocked {
  public:
    explicit DevicesLocked(DeviceLock& devices) : devices_(devices) { devices_.LockDevices(); }
    ~DevicesLocked() { devices_.UnlockDevices(); }
    DevicesLocked(const DevicesLocked&) = delete;
    DevicesLocked& operator=(const DevicesLocked&) = delete;

  private:
    DeviceLock& devices_;
};

}  // namespace

void AnalyserProjectHolder::StartContinuousSaving(bool newFolder) {
    m_contSavingNewFolder = newFolder;
    IntervalTrigger& trigger = *trigger_;
    const auto fail = [&trigger](const std::wstring& message) {
        ProgramLog().LogMessage(0, message);
        trigger.SetSaveError();
    };
    if (m_treeActual == nullptr)
        return fail(L"ERR START CONT SAVING: m_treeActual == NULL");
    if (m_setActual == nullptr || !m_setActual->IsAttached())
        return fail(L"ERR START CONT SAVING: m_setActual == NULL");
    if (!trigger.IsEnabled())
        return fail(L"ERR START CONT SAVING: runup checker not used");

    const std::wstring projectPath = GetProjectPath();
    // A period without its data folder would save nothing while the run goes on showing
    // that it saves: it ends the run like every other failure to start.
    const auto makeFolder = [&fail](const std::wstring& folder) {
        if (ensure_dir(folder) == NoError)
            return true;
        fail(L"ERR START CONT SAVING: datadir not created (" + folder + L")");
        return false;
    };
    // Opens the data file of every checked buffer that is saved into data files; answers
    // each one that opened.
    const auto openDataFiles = [this, &fail](const std::wstring& dataFolder, auto&& opened) {
        for (DataBuffer* buffer : m_setActual->GetBuffers()) {
            if (!buffer->KeepsPayload() || !is_checked_measurement(*buffer))
                continue;
            buffer->Lock();
            const bool ok = buffer->CreateDataFile(dataFolder);
            buffer->Unlock();
            if (ok)
                opened(*buffer);
            else
                fail(L"ERR START CONT SAVING: datafile not opened (" + dataFolder + L")");
        }
    };

    if (!newFolder) {
        const std::wstring dataFolder = data_dir(projectPath);
        if (!makeFolder(dataFolder))
            return;
        openDataFiles(dataFolder, [](DataBuffer&) {});
        if (m_treeActual->IsStructureChanged() || m_treeActual->IsItemChanged()) {
            const Ret saved = m_treeActual->Save();
            if (saved == NoError) {
                m_changed = true;
            } else {
                // Logged by the wrap; the records are written all the same.
                utils::UtilsError::Wrap(texts::Messages().ErrSavingProject,
                                        L"Error while saving project script",
                                        *utils::error_from_ret(saved));
            }
        }
        return;
    }

    // The period start is read without the trigger's lock: the device threads do not
    // change it while they wait for this switch.
    const std::wstring start = time_dir_name(trigger.GetFireTime());
    std::wstring folderName = start.substr(0, kSecondsStampLength);
    std::wstring stamp = start;
    if (trigger.IsRunning()) {
        const std::wstring now = time_dir_name(local_time_now());
        folderName = now.substr(0, kSecondsStampLength) + L"_" + folderName;
        stamp = now + L"_" + start;
    }
    ContinuousSavingStamp::Set(stamp);

    const std::wstring folder = path_join(projectPath, folderName);
    m_changed = true;
    if (!makeFolder(folder))
        return;
    const std::wstring dataFolder = data_dir(folder);
    if (!makeFolder(dataFolder))
        return;

    const ProjectItem& place = *m_setActual->GetPlace();
    m_treeTrend = std::make_unique<ProjectAnalyser>();
    m_treeTrend->ResetToItem(&place);
    openDataFiles(dataFolder, [this, &place](DataBuffer& buffer) {
        m_treeTrend->AddItemCopy(&buffer.GetItem(), item_id(place));
    });
    m_treeTrend->directory = projectPath;
    m_treeTrend->name = folderName;
    if (m_treeTrend->Save() != NoError)
        fail(L"ERR START CONT SAVING: trend not saved");
}

void AnalyserProjectHolder::StopContinuousSaving() {
    if (m_setActual == nullptr)
        return;
    for (DataBuffer* buffer : m_setActual->GetBuffers()) {
        buffer->Lock();
        buffer->CommitAndClose();
        buffer->Unlock();
    }
    if (!m_contSavingNewFolder) {
        if (m_treeActual != nullptr) {
            const std::wstring dataFolder = data_dir(GetProjectPath());
            if (is_directory(dataFolder) && is_empty_dir(dataFolder))
                remove_dir_if_empty(dataFolder);
        }
        return;
    }
    if (m_treeTrend == nullptr)
        return;

    // The items again, now with the data flags of what was written.
    const ProjectItem& place = *m_setActual->GetPlace();
    m_treeTrend->FreeItems();
    m_treeTrend->AddItemCopy(&place, 0);
    m_changed = true;
    for (DataBuffer* buffer : m_setActual->GetBuffers()) {
        if (is_checked_measurement(*buffer))
            m_treeTrend->AddItemCopy(&buffer->GetItem(), item_id(place));
    }
    const std::wstring trendFolder = m_treeTrend->GetPath();
    if (is_empty_dir(data_dir(trendFolder))) {
        // No data file was opened in this period: no history folder is left of it.
        remove_path_plain(trendFolder);
    } else if (m_treeTrend->Save() != NoError) {
        ProgramLog().LogMessage(0, L"ERR STOP CONT SAVING: trend not saved");
        trigger_->SetSaveError();
    }
    m_treeTrend.reset();
}

void AnalyserProjectHolder::BeginContinuousSaving(const SensorSetupBlock& setup,
                                                  const RunupGlobalSettings& limits,
                                                  bool runupMode) {
    StoreSensorSetup(setup);
    const ProjectItem* place = GetActualSetEnvironment();
    if (runupMode || (place != nullptr && SavesContinuously(*place)))
        trigger_->Setup(true, limits.MaxMemoryBytes(), limits.LengthAsFileTime(), true);
}

bool AnalyserProjectHolder::SwitchSavingPeriod(DeviceLock& devices, bool runupMode) {
    IntervalTrigger& trigger = *trigger_;
    if (!trigger.IsEnabled() || !trigger.IsFired())
        return false;
    DevicesLocked locked(devices);
    StopContinuousSaving();
    StartContinuousSaving(runupMode);
    trigger.Acknowledge();
    return true;
}

void AnalyserProjectHolder::EndContinuousSaving() {
    StopContinuousSaving();
    trigger_->Setup(false, 0, 0, false);
}

}  // namespace r6600
