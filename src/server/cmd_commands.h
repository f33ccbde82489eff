#pragma once
// The command set of the command port: one handler per command code, found in one table with
// the line that names the command in the log, called by a client session with the client
// number, the command data and the controller. A handler sets the result code (2 unless it
// says otherwise) and may fill reply data; every log line begins with "C%04d: " and the
// client number.
//
// Result codes: 0 done, 1 unknown command (and for the two state queries: neither on nor
// off), 2 bad data or failure (for the state queries: off), 3 a file could not be created,
// 4 a file could not be opened, 5 a program outlived its wait, 6 no engine data client or
// it refused, 7 the clock could not be set.
//
// Commands that use the engine data client hold a reference of their own to the current
// client for their whole run, not the data-server lock (the watchdog must never wait for a
// command that waits for the engine); a client stopped under a command answers 6.
// Text that is not valid UTF-8 where UTF-8 is expected throws, which ends the session.
//
// Threads: the sessions' threads; handlers share nothing but the controller, the data-server
// slot and the process-wide throttle of the actual-data error line.

#include <cstdint>
#include <span>
#include <vector>

class CCmdServer;

// The command codes; a code that is not listed is unknown.
enum class CmdCode : int32_t {
    Ping = 0,
    Reboot = 1,
    ShutDown = 2,
    SendFile = 3,
    ReceiveFile = 4,
    Execute = 5,
    UnitConfiguration = 6,
    StatusSnapshot = 7,
    SerialNumber = 8,
    StartMeasurement = 9,
    StopMeasurement = 10,
    SetLocalTime = 11,
    GetLocalTime = 12,
    TimeSetConfirmation = 13,
    SetSystemTime = 14,
    GetSystemTime = 15,
    ProtocolVersion = 16,
    MeasurementList = 17,
    ActualData = 19,
    ResetRegulator = 24,
    DeleteFile = 25,
    FileExists = 26,
    MeasurementState = 27,
    FileVersion = 28,
    GetQueueData = 29,
    AcknowledgeQueueData = 30,
    ManualSaveButton = 31,
    GetLog = 32,
    ClearQueueAndRegulatorData = 33,
    QueueDataSize = 34,
    TreeConfiguration = 35,
    EmptyFolder = 36,
    ManualSaveButtonState = 38,
    SaveAllReadings = 39,
    SaveAllReadingsState = 40,
    SaveOneReading = 41,
    StopSavingAllReadings = 42,
    SaveOneReadingByManualButton = 43,
    SensorChannels = 44,
};

// What a session asks a handler to do after the reply went out.
enum class CmdAfterReply { Nothing, Reboot, PowerOff };

struct CmdRun {
    int32_t result = 2;
    std::vector<uint8_t> reply;
    CmdAfterReply after = CmdAfterReply::Nothing;
};

// Runs one command; an unknown code logs "C%04d: Unknown cmd" and answers 1.
CmdRun RunCommand(int32_t client, int32_t code, std::span<const uint8_t> data, CCmdServer& server);

// Whether a command writes the per-command line and the send lines.
bool logs_command_line(int32_t code);
bool logs_send_lines(int32_t code);
