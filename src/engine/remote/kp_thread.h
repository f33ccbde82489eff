#pragma once
// KpThread: the serial link between the calibration engine and a remote calibration
// station. It reads ";"-terminated packets, executes one command per packet against the
// engine and answers with one packet:
//
//   s:<items>  set the configuration ("meas.board.fsc=65536,...")   -> "1;"
//   g          state and new results -> "1:<values> <frequencies>;", "1;" without new
//              results, "0;" when the engine is not running; "0;" and the link ends
//              ("Unexpected cfg") when the configuration was changed locally
//   X          start the engine                                     -> "1;"
//   x          stop the engine and end the link                     -> "1;"
//   v          protocol version                                     -> "1:3;"
//   n          instrument name (ANSI page; no payload when empty)   -> "1:<name>;"
//   other      -> "?;"
//
// The station may not choose files outside the data directory: a csvPath or a sensor file
// it sends is taken only when empty or one plain file name (then placed in the data
// directory); otherwise the previous value stays and the refusal is logged.
//
// Threads: Run on the link thread; the owner opens the device (OpenKpConnection), starts
// the thread only when no error was reported, and stops, joins and deletes it before the
// device. The engine is not owned and must outlive the thread.

#include <string>

#include "engine/comm_thread.h"
#include "engine/remote/kp_records.h"

class KpEngine;

class KpThread : public CommThreadStreamed<char> {
  public:
    static constexpr const char* kProtocolVersion = "3";

    KpThread(CommDev* device, KpEngine* engine);
    ~KpThread() override;

  protected:
    void Run() override;

  private:
    // Builds, logs and writes one packet.
    void Send(char letter, const std::string& payload);
    void HandlePacket(const std::string& packet);
    void ApplyStationConfig(const std::string& payload);

    KpEngine* engine;  // not owned
    KpConfig config;   // the station's configuration as the link knows it
    KpResults results;
};
