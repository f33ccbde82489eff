#pragma once
// KpEngine: the measuring device of the calibration module. It measures one input channel
// for ever (pass after pass) with a CalibProcessor, configured and read from two sides at
// once: the calibration screen and a calibration station on the serial link (KpThread).
// Both hand configurations in and take results out through one KpExchange.
//
// Each pass applies the configuration's board settings (BeforePass: module, source, rate,
// coupling, the one enabled input, ICP), then resolves the sensitivity and sets the
// processing up (AfterSetup). A configuration that arrives while the pass runs is applied
// at the next block: in place when the board settings equal those the pass started with,
// otherwise by ending the pass so that the next one applies them. Results of a block with
// a configuration pending are not published.
//
// A failure ("error get modul", "error init device", "error signal settings", the
// sensitivity errors) is logged ("KpEngine error: %s"), ends the run, and the first one
// stays as the message.
//
// Threads: the device thread runs the hooks and owns the working configuration, the
// reference configuration and the processor; SetConfiguration, GetState, Start, Stop and
// IsRunning come from the link thread or the user interface; GetMessage from any thread.
// The owner calls Start and destroys the engine; the destructor stops the loop first.

#include <cstdint>
#include <mutex>
#include <string>

#include "acquisition/device/kt7_device.h"
#include "engine/remote/calib_processor.h"
#include "engine/remote/kp_records.h"

class CommDevFtdi;
class CommThread;

class KpEngine : public KT7Device {
  public:
    struct State {
        bool configChanged = false;  // the caller's configuration was replaced
        bool newResult = false;      // the caller's results were replaced
    };

    KpEngine();
    ~KpEngine() override;

    // The exchange's configuration becomes a copy (flagged new); the exchange's results get
    // a new stamp and five empty series.
    void SetConfiguration(const KpConfig& config);
    // Copies the exchange's configuration into `config` when their stamps differ, and its
    // results into `results` when theirs differ.
    State GetState(KpConfig& config, KpResults& results);
    // The stamp of the configuration the exchange holds.
    uint32_t ConfigStamp();
    bool IsRunning() const { return KT7Device::IsRunning(); }
    bool Start() { return StartMeasLoop(); }
    void Stop();
    std::wstring GetMessage() const;
    // Logs the text, keeps it as the message when it is the first failure, ends the run.
    void Fail(const std::wstring& text);

  protected:
    void BeforePass() override;
    void AfterSetup() override;
    void ProcessCycle() override;
    // Makes and binds the module's source (CreateSignalSource); tests bind their own.
    virtual bool CreateSource(InstrumentModule* module);

  private:
    // Sets the processing up for the working configuration; false after a failure.
    bool SetupProcessing();

    KpExchange exchange{1};
    uint8_t localChannel = 0;
    KpConfig working;    // device thread
    KpConfig reference;  // device thread: the board settings of the running pass
    CalibProcessor processor;
    double sampleRate = 0.0;
    mutable std::mutex messageLock;
    std::wstring message;     // under messageLock
    bool messageFree = true;  // under messageLock
};

// Opens the USB serial converter named by the connection's descriptor and sets it up (the
// time-outs, 8 data bits, 1 stop bit, no parity, the baud rate). The first failure is
// reported to the link ("Error open", "Error set timeouts", "Error set data
// characteristics", "Error set baud rate"), which then never starts; false.
bool OpenKpConnection(CommDevFtdi& device, CommThread& link, const KpConnection& connection,
                      uint32_t readTimeoutMs, uint32_t writeTimeoutMs);
