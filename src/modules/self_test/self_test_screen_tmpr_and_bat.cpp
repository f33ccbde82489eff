#include "modules/self_test/self_test_screen_tmpr_and_bat.h"

std::vector<PageLine> TestScreenTmprAndBat::Lines() const {
    return {{L"Tin: " + temperature_text(record_.insideTemperature)},
            {L"Tout: " + temperature_text(record_.outsideTemperature)},
            {L"Vbat: " + battery_text(record_.battery)}};
}
