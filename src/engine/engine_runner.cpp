/*
 * Measures a stored record into one set of a project and saves the result. Run takes the steps in
 * a fixed order because they build on each other: the holder needs an open project before a set
 * can be selected, the selected set supplies the sensor settings and the measurements, and the
 * engine is started only after its initialisation has ended. A failing step stores its code
 * through SetError and returns false, which ends the chain. The holder's buffers are what the
 * engine is given, and the holder saves them once the engine is closed.
 */
#include "engine/engine_runner.h"

#include <utility>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/feature_tables.h"
#include "engine/hw_modul.h"
#include "params/project_item.h"
#include "platform/clock.h"
#include "storage/data_buffer.h"
#include "system/app_paths.h"
#include "system/program_log.h"

namespace {

// Every line of the run is written whatever the log level.
constexpr int32_t kLevelAlways = 0;

template <typename... Args>
void log_line(const wchar_t* format, const Args&... args) {
    ProgramLog().Log(kLevelAlways, format, args...);
}

// Puts the line break between entries only: two lines give one break, and an empty list gives an
// empty string.
std::wstring joined(const std::vector<std::wstring>& lines) {
    std::wstring out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += L"\n";
        out += lines[i];
    }
    return out;
}

std::wstring result_key(int32_t code) {
    return std::wstring(r6600::buffer_error_name(static_cast<uint32_t>(code)));
}

}  // namespace

EngineRunner::EngineRunner(std::wstring record, std::wstring project, uint32_t id)
    : recordPath(std::move(record)), projectPath(std::move(project)), setId(id) {}

EngineRunner::~EngineRunner() = default;

const wchar_t* EngineRunner::ErrorText(int32_t code) {
    // Indexed by the EngineError value, so the order must follow the enum: entry 10 is the text
    // for kNotSaved.
    static const wchar_t* const texts[] = {
        L"No error",
        L"Record path empty",
        L"Record could not be opened",
        L"Project path empty",
        L"Project could not be opened",
        L"Set could not be loaded",
        L"Meas engine begin init error",
        L"Nothing to measure",
        L"Meas engine end init error",
        L"Measuring could not be started",
        L"Data could not be saved",
        L"Unknown error",
    };
    // Keeps the index inside the array: -1 and 12 would fall outside it, while 11 gets the same
    // text by either path.
    if (code < 0 || code > kNotSaved)
        return texts[kUnknownError];
    return texts[code];
}

void EngineRunner::SetError(int32_t code) {
    errorCode = code;
    log_line(L"Engine error: %s", std::wstring(ErrorText(code)));
}

void EngineRunner::Run() {
    log_line(L"Engine started (rec: %s; proj: %s; id: %u)", recordPath, projectPath, setId);
    // The chain stops at the first step that returns false. If the project cannot be opened, for
    // example, no set is selected, the engine is not initialised and nothing is saved; errorCode
    // already holds 4 at that point.
    if (!OpenRecord() || !OpenProject() || !LoadSet() || !SetEnviroment() || !InitMeasEngine() ||
        !StartMeasuring())
        return;
    MeasLoop();
    // The result can be dropped because SaveData has already stored kNotSaved when it returns
    // false.
    SaveData();
}

bool EngineRunner::OpenRecord() {
    if (recordPath.empty()) {
        SetError(kRecordPathEmpty);
        return false;
    }
    // The name becomes a path below the recorder directory: one plain name only.
    if (!is_plain_name_component(recordPath) ||
        !instrument().OpenRecordSource(app_paths().recorder_dir, recordPath, 0)) {
        SetError(kRecordNotOpened);
        return false;
    }
    log_line(L"OpenRecord OK");
    return true;
}

void EngineRunner::SplitProjectPath(const std::wstring& path, std::wstring& directory,
                                    std::wstring& name) {
    directory.clear();
    name.clear();
    // Both kinds of separator count and the last one wins: "data/rec\demo" gives "data/rec" and
    // "demo".
    const std::size_t at = path.find_last_of(L"/\\");
    if (at == std::wstring::npos)
        return;
    directory = path.substr(0, at);
    name = path.substr(at + 1);
}

bool EngineRunner::OpenProject() {
    std::wstring directory, name;
    SplitProjectPath(projectPath, directory, name);
    // A path that is not empty can end here too: "demo" has no separator and leaves both parts
    // empty, "/demo" has an empty directory and "data/" an empty name. All three give code 3.
    if (directory.empty() || name.empty()) {
        SetError(kProjectPathEmpty);
        return false;
    }
    int32_t ret = 0;
    std::vector<std::wstring> errors;
    if (!holder.OpenProject(directory, name, ret, errors)) {
        SetError(kProjectNotOpened);
        return false;
    }
    log_line(L"OpenProject OK");
    return true;
}

bool EngineRunner::LoadSet() {
    if (!holder.SelectSet(setId)) {
        SetError(kSetNotLoaded);
        return false;
    }
    log_line(L"LoadSet OK");
    return true;
}

bool EngineRunner::SetEnviroment() {
    const r6600::ProjectItem* place = holder.GetActualSetEnvironment();
    // Shares its code with a failed SelectSet, so the exit code alone does not tell the two apart;
    // the "LoadSet OK" line in the log does.
    if (place == nullptr) {
        SetError(kSetNotLoaded);
        return false;
    }
    const r6600::SensorSetupBlock& block = place->body.sensorBlock;
    Instrument& inst = instrument();
    // The settings must be in the instrument before InitMeasEngine sets up the engine. The sensor
    // block feeds module 0, its AC and DC inputs 0 to 3 and tacho 0.
    inst.SetModuleSetup(0, block);
    for (uint32_t n = 0; n < 4; ++n) {
        inst.SetInputRecord(n, &block.acSensors[n]);
        inst.SetDcRecord(n, &block.dcSensors[n]);
    }
    inst.SetTachoRecord(0, &block.tacho);
    // For this run only: as fast as the record can be read, only the channels measured.
    instrument_globals().SetHeadlessDefaults();
    log_line(L"SetEnviroment OK");
    return true;
}

bool EngineRunner::InitMeasEngine() {
    std::vector<std::wstring> errors, warnings;  // shared by every call of this step
    Instrument& inst = instrument();
    inst.ResetBoardStatuses();
    if (!engine.Init(errors, holder.GetProjectName(), nullptr)) {
        SetError(kBeginInitError);
        return false;
    }
    // A record run measures free-running in a single run, whatever trigger the board
    // settings hold.
    inst.SetModulesTriggerMode(0);
    inst.SetModulesStartMode(0);
    inst.SetModulesBumpFlag(0);
    std::vector<r6600::DataBuffer*> selected;
    holder.GetSelectedMeasurements(selected);
    // A measurement that is refused is logged with its code and errors, and the loop goes on with
    // the next. A refusal alone does not fail the run; that is decided below by whether the engine
    // has any data processors at all.
    for (r6600::DataBuffer* buffer : selected) {
        int32_t code = 0;
        const bool ok = engine.AddMeasurement(buffer, selected, code, errors, warnings);
        const std::wstring name = measurement_name(buffer);
        if (ok && warnings.empty())
            log_line(L"Meas OK: %s", name);
        else if (ok)
            log_line(L"Warning meas: %s (%s)\n%s", name, result_key(code), joined(warnings));
        else
            log_line(L"Error meas: %s (%s)\n%s", name, result_key(code), joined(errors));
    }
    if (!engine.HasDataProcessors()) {
        SetError(kNothingToMeasure);
        return false;
    }
    // Comes after the last AddMeasurement call and before Start, which Run reaches only when this
    // step returns true.
    if (!engine.EndInitialisation(errors, false)) {
        SetError(kEndInitError);
        return false;
    }
    log_line(L"InitMeasEngine OK");
    return true;
}

bool EngineRunner::StartMeasuring() {
    std::vector<std::wstring> errors;
    if (!engine.Start(errors)) {
        SetError(kNotStarted);
        return false;
    }
    log_line(L"StartMeasuring OK");
    return true;
}

void EngineRunner::MeasLoop() {
    // The wait comes before the first test, so even a run that ends at once takes at least one
    // interval of 200 ms, and the end of a run is noticed up to one interval late.
    do {
        platform::clock().sleep_ms(kLoopPollMs);
    } while (engine.IsLoopRunning());
    // Read while the engine is still open and kept in the runner, so IsEndOfRecord can answer
    // after Close.
    endOfRecord = engine.IsEndOfRecord();
    engine.Close();
    log_line(L"MeasLoop OK");
    if (endOfRecord)
        log_line(L"END OF RECORD!!!");
}

bool EngineRunner::SaveData() {
    if (!holder.SaveActualSet()) {
        SetError(kNotSaved);
        return false;
    }
    log_line(L"SaveData OK");
    return true;
}

// The runner lives only for this call, so its engine and project holder are destroyed before the
// caller gets the code; 0 means that every step succeeded.
int run_engine_record(const std::wstring& record, const std::wstring& project, uint32_t id) {
    EngineRunner runner(record, project, id);
    runner.Run();
    return runner.GetError();
}
