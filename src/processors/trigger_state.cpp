#include "processors/trigger_state.h"

#include <algorithm>
#include <limits>

int32_t PercentOf(int32_t p, int32_t n) {
    if (p <= 0 || n <= 0)
        return 0;
    const int64_t share = static_cast<int64_t>(p) * n / 100;
    return static_cast<int32_t>(std::min<int64_t>(share, n - 1));
}

int32_t SignedPercentOf(int32_t p, int32_t n) {
    if (p >= 0)
        return PercentOf(p, n);
    if (p == std::numeric_limits<int32_t>::min())
        return 0;
    return -PercentOf(-p, n);
}

void TriggerState::Setup(bool open, int32_t pretriggerPercent, int32_t length) {
    ready = readyAtArm = open ? 1 : 0;
    pretriggerLength = 0;
    if (pretriggerPercent < 0 && pretriggerPercent > std::numeric_limits<int32_t>::min() &&
        length > 0)
        pretriggerLength = PercentOf(-pretriggerPercent, length);
    hasPretrigger = pretriggerLength != 0 ? 1 : 0;
    count = 0;
    counting = 0;
}

bool TriggerState::Rearm() {
    ready = readyAtArm;
    count = 0;
    counting = 0;
    return ready != 0;
}

bool TriggerState::Update(uint8_t triggerByte) {
    if (counting != 0) {
        ++count;
        if (count > pretriggerLength)
            ready = 1;
    } else if (triggerByte == 1) {
        if (hasPretrigger != 0) {
            counting = 1;
            count = 0;
        } else {
            ready = 1;
        }
    }
    return ready != 0;
}

void TriggerState::SetFromInput(uint8_t triggerByte) {
    if (triggerByte != 0)
        ready = triggerByte;
}
