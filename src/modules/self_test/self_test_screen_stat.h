#pragma once
// TestScreenStat: a self-test page that polls the board's status through a StatEngine
// thread (battery, temperatures, tacho period) and hands the engine its request (the TACHO
// flag and the stroboscope frequency). It runs while the engine's thread runs; Update copies
// the engine's latest record into the page and draws. After a failure of the thread the
// page keeps the last record it received.
//
// UI thread only.

#include "modules/self_test/stat_engine.h"
#include "modules/self_test/self_test_screen.h"

class TestScreenStat : public TestScreen {
  public:
    explicit TestScreenStat(ScreenModulTests& module, float frequency = 0.0f);
    ~TestScreenStat() override;

    bool IsRunning() const override { return engine_.IsRunning(); }
    void Start() override;
    void Stop() override { engine_.Stop(); }
    void Update() override;
    virtual void Draw() { DrawLines(); }

    // The page changed its request: the engine gets the pair.
    void SetRequest(const StatRequest& request);
    const StatRequest& Request() const { return request_; }
    const StatusRecord& Record() const { return record_; }
    const StatEngine& Engine() const { return engine_; }

  protected:
    // The copy of the latest record cleared.
    void ClearRecord() { record_ = StatusRecord(); }

    StatEngine engine_;
    StatusRecord record_;
    StatRequest request_;
};

// Volts of a battery code: code / 65536 x 8.55.
double battery_volts(uint16_t code);
// "%.2f V" of the code's voltage.
std::wstring battery_text(uint16_t code);
// A temperature code as shown: "%.1f °C" (code x 0.02 - 273.15), "error I2C (0x%x)" for
// 0xE12C, "error (0x%x)" for another code with bit 15 set.
std::wstring temperature_text(uint16_t code);
