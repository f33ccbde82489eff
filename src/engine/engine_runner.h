#pragma once
// EngineRunner: measures one stored record into one measurement set of an analyser project
// without any window (the program's "-proj:... -record:... -id:..." run). It opens the
// record as the instrument's source, opens the project and the set, copies the set's sensor
// settings into the instrument, runs the set's measurements through its own MeasEngine to
// the end and saves the readings into the project. Every step is written to the program
// log at level 0; the first failing step stores its code (EngineError) and the steps after
// it are skipped. The code is the process's exit code.
//
// Ownership: the runner owns its project holder and its engine; the engine goes first.
// Threads: the caller's (the program's main thread), before any window exists; the engine's
// own threads do the work while Run waits for them.

#include <cstdint>
#include <string>

#include "engine/analyser_project_holder.h"
#include "engine/meas_engine.h"

class EngineRunner {
  public:
    // The result codes; 11 is a text only.
    enum EngineError : int32_t {
        kNoError = 0,
        kRecordPathEmpty = 1,
        kRecordNotOpened = 2,
        kProjectPathEmpty = 3,
        kProjectNotOpened = 4,
        kSetNotLoaded = 5,
        kBeginInitError = 6,
        kNothingToMeasure = 7,
        kEndInitError = 8,
        kNotStarted = 9,
        kNotSaved = 10,
        kUnknownError = 11,
    };
    // The loop step's test interval of the engine's run flag.
    static constexpr int64_t kLoopPollMs = 200;

    EngineRunner(std::wstring recordPath, std::wstring projectPath, uint32_t setId);
    ~EngineRunner();
    EngineRunner(const EngineRunner&) = delete;
    EngineRunner& operator=(const EngineRunner&) = delete;

    // The steps in order; the caller reads GetError afterwards.
    void Run();
    int32_t GetError() const { return errorCode; }
    bool IsEndOfRecord() const { return endOfRecord; }
    // The text of a code; codes outside 0 to 10 give "Unknown error".
    static const wchar_t* ErrorText(int32_t code);

    // The steps, each logging its success or storing its code.
    bool OpenRecord();
    bool OpenProject();
    bool LoadSet();
    bool SetEnviroment();
    bool InitMeasEngine();
    bool StartMeasuring();
    void MeasLoop();
    bool SaveData();
    void SetError(int32_t code);

    // Splits a project path at its last "/" or "\": the directory before it and the name
    // after it; both empty when the path holds no separator.
    static void SplitProjectPath(const std::wstring& path, std::wstring& directory,
                                 std::wstring& name);

  private:
    std::wstring recordPath;
    std::wstring projectPath;
    uint32_t setId;
    int32_t errorCode = kNoError;
    bool endOfRecord = false;
    r6600::AnalyserProjectHolder holder;
    MeasEngine engine;  // declared last: destroyed (and closed) before the holder
};

// The program's headless run: one EngineRunner over the command line's values; returns its
// code. Installed as the start's headless runner by the program.
int run_engine_record(const std::wstring& record, const std::wstring& project, uint32_t id);
