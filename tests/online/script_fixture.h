#pragma once
// Unit scripts of the online tests: a full script with every kind of record, and the bytes of
// a script written to or read from a scratch file.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/stream_mem.h"
#include "online/unit_script.h"
#include "support/test_support.h"

namespace online_test {

// 2 relays, 1 loop, 1 condition, 2 boards and 3 measurements; the second relay's name holds
// a surrogate pair.
inline r6600::UnitScript full_script() {
    using namespace r6600;
    UnitScript script;
    script.measInterval = 15;
    script.SetReservedWord(0x04030201);
    script.reservedBlock[31] = 0x5A;
    script.unitInfo.recordId = 7;
    script.unitInfo.value1 = -3;
    script.unitInfo.flag1 = 1;
    script.unitInfo.value2 = 9;
    script.unitInfo.flag2 = 2;
    script.unitInfo.flag3 = 3;
    script.unitInfo.text[0] = 'U';
    script.unitInfo.text[199] = 'z';

    RelayRecord relay;
    relay.relayNumber = 0;
    relay.alarmDelay = 5;
    relay.dealarmDelay = 6;
    relay.hold = 1;
    relay.mode = 0;
    relay.polarity = 1;
    relay.name = L"Horn";
    script.relays.push_back(relay);
    relay.relayNumber = 1;
    relay.alarmDelay = 10;
    relay.hold = 0;
    relay.mode = 2;
    relay.polarity = 0;
    relay.name = L"Lamp \U0001F600";
    script.relays.push_back(relay);

    LoopRecord loop;
    loop.enabled = 1;
    loop.loopIndex = 0;
    loop.measurementId = 12;
    loop.rangeLow = -2.5;
    loop.rangeHigh = 12.5;
    loop.name = L"Flow \u00B5";
    script.loops.push_back(loop);

    ConditionRecord condition;
    condition.item.id = 40;
    condition.item.SetName("speed", 1252);
    condition.condition.name = L"Running";
    condition.condition.type = Condition::kRange;
    condition.condition.lowLimit = 10.0;
    condition.condition.highLimit = 50.0;
    script.conditions.push_back(condition);

    script.reservedFlag = 0;
    script.projectName = L"Pump station";
    script.dataLogger = 1;

    script.SetCounts(2, 3);
    script.boards[0].acEnabled = {1, 1, 0, 0};
    script.boards[0].tachoEnabled = 1;
    script.boards[1].dcEnabled = {0, 0, 1, 1};
    script.boards[1].sensorSetup.acSensors[2].sensitivity = 10.0f;
    script.boards[1].reserved[0] = 0xEE;
    for (int i = 0; i < 3; ++i) {
        ProjectItem item;
        item.MakeDefaultMeasurement();
        item.id = 100 + i;
        item.SetName("meas " + std::to_string(i), 1252);
        script.SetMeasurement(static_cast<uint32_t>(i), item);
    }
    return script;
}

// What the script's writer puts into memory; fails the test when it reports an error.
inline std::string script_bytes(r6600::UnitScript& script) {
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    const r6600::Ret code = script.Write(stream);
    EXPECT_EQ(code, r6600::NoError);
    return std::string(bytes.begin(), bytes.end());
}

// The bytes as "script.r51" of a scratch folder, read by ReadFile.
inline r6600::Ret read_script(const std::string& bytes, r6600::UnitScript& script) {
    test::TempDir dir;
    test::write_bytes(dir / "script.r51", bytes);
    return script.ReadFile(dir.Wide("script.r51"));
}

}  // namespace online_test
