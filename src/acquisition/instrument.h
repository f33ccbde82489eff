#pragma once
// The one instrument-wide object: how many acquisition modules the instrument has and how
// they are grouped, how many AC, DC and tacho inputs they offer, the module records with
// the sensor and measurement settings of their channels (a SensorSetupBlock each), and the
// instrument-wide lists and records that the settings store fills: the recently used
// bearings, the recently used phase-shift frequencies, the motor-current analysis record
// with its four sensors, the DC-input options and the record source.
//
// Channels are addressed by a global index: AC index a is channel a mod acPerModule of
// module a / acPerModule, DC index d channel d mod dcPerModule of module d / dcPerModule,
// tacho index t the tacho of module t. A module number at or beyond moduleCount falls back
// to module 0; without modules every lookup answers null.
//
// The DC and tacho inputs exist on every module when the multiplexer setting "dc and tacho
// multiplexed" (acquisition/port_settings.h) is on, otherwise once per group of modules.
//
// There is one instance (instrument()), never copied. It is changed on the user-interface
// thread while no measurement runs; record pointers handed out stay valid until the next
// InitCnt.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/tacho_sensor_settings.h"
#include "params/bearing_definition.h"
#include "params/sensor_setup_block.h"

// The motor-current analysis settings (section "MCA").
struct McaSettings {
    bool threeChannels = true;                 // "3 ch"
    std::array<uint8_t, 3> channels{0, 1, 2};  // "ch1" to "ch3"
    int16_t polePairs = 1;
    int16_t rotorBars = 0;
    float lineFrequency = -1.0f;   // Hz; -1 = not given
    float speedFrequency = -1.0f;  // Hz; -1 = not given
};

// The default sensors of motor-current analysis: three current clamps (ICP off, 10 mV/A)
// and one accelerometer (ICP on, 100 mV/g).
std::array<r6600::AcSensorSettings, 4> default_mca_sensors();

// One acquisition module.
class InstrumentModule {
  public:
    static constexpr int32_t kSourceHardware = 0;
    static constexpr int32_t kSourceRecord = 1;

    int32_t sourceType = kSourceHardware;  // what feeds the module
    int32_t acCount = 4;                   // AC inputs of this module
    int32_t dcCount = 4;                   // DC inputs of this module
    int32_t positionInGroup = 0;           // index mod group size
    int32_t groupIndex = 0;                // index / group size
    int32_t index = 0;
    // The sensor and measurement settings of the module's channels.
    r6600::SensorSetupBlock setup = r6600::default_sensor_block();
};

class Instrument {
  public:
    static constexpr std::size_t kRecentBearingsCapacity = 10;
    static constexpr std::size_t kPhaseShiftFrequenciesCapacity = 5;

    // No modules, 4 AC and 4 DC inputs per module, the default MCA sensors, empty lists.
    Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // Recently used bearings and phase-shift frequencies, oldest first.
    std::vector<r6600::BearingDefinition> bearings;
    std::vector<double> phaseShiftFrequencies;
    std::array<r6600::AcSensorSettings, 4> mcaSensors;
    McaSettings mca;
    uint32_t moduleCount = 0;
    uint32_t groupSize = 0;  // modules in one group
    uint32_t acPerModule = 4;
    uint32_t dcPerModule = 4;
    std::vector<InstrumentModule> modules;
    // Section "INSTRUMENT": the DC inputs measure a current in mA (over the resistor)
    // instead of a voltage in mV.
    bool dcInputInMilliamps = false;
    double dcInputResistorOhm = 250.0;
    // Section "globals", key "record": "live" for the measuring hardware, otherwise the
    // name of the record whose data are replayed.
    std::wstring recordSource = L"live";

    // Rebuilds the module array for the counts (nothing when both equal the current
    // ones): default modules with 4 AC and 4 DC inputs, numbered within their groups, and
    // the channel totals written into the table of allowed measurement settings.
    void InitCnt(uint32_t groupSize, uint32_t moduleCount);

    // moduleCount when DC and tacho inputs are multiplexed, else groupSize.
    uint32_t GetDcAndTachoModuleCount() const;
    uint32_t GetAcChannelCount() const { return acPerModule * moduleCount; }
    uint32_t GetDcChannelCount() const { return dcPerModule * GetDcAndTachoModuleCount(); }
    uint32_t GetTachoChannelCount() const { return GetDcAndTachoModuleCount(); }

    // Module n, or null when n >= moduleCount.
    InstrumentModule* GetModule(uint32_t n);
    // The setup block of module n (module 0 when n is out of range); null without modules.
    r6600::SensorSetupBlock* GetModuleSetup(uint32_t n);

    // The records in the modules' setup blocks by global index.
    r6600::AcSensorSettings* GetInputRecordRaw(uint32_t a);
    r6600::DcSensorSettings* GetDcRecordRaw(uint32_t d);
    r6600::TachoSensorSettings* GetTachoRecordRaw(uint32_t t);
    // The bearing of AC index a and its machine values (machine group in option1,
    // foundation in option2); null when the module is out of range or the channel is 4 or
    // more.
    r6600::ChannelBearing* GetChannelRecord(uint32_t a);
    r6600::ChannelOption* GetChannelOptions(uint32_t a);

    // True when a module replays a record. Record sources do not exist yet, so no module
    // ever does.
    bool HasRecordModule() const;
    // The name of the replayed record; empty while no module replays one.
    std::wstring GetSourceName() const;

    bool IsDcInputInMilliamps() const { return dcInputInMilliamps; }

  private:
    // The module of a global index: the module number, or module 0 when out of range.
    InstrumentModule* ModuleOrFirst(uint32_t module);
};

// The program's one instrument.
Instrument& instrument();
