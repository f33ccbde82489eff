#pragma once
// Alarm levels as the limit checkers draw them: each level of the limits setup's "alarms"
// list has a name, a severity and a colour, with a solid pen (width 1) and brush of that
// colour. A checker keeps an AlarmLevelTable, filled from the alarm list on first use, and
// one LimitText per value band between its limits.
//
// The table has no lock; its checker fills and reads it on one thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <json/value.h>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/pen.h"

namespace widgets {

struct AlarmLevel {
    AlarmLevel(std::wstring levelName, int levelSeverity, gfx::Colour levelColour);

    std::wstring name;
    int severity = 0;
    gfx::Colour colour;
    gfx::PenPtr pen;
    gfx::BrushPtr brush;
};

// Alarm id to level; records are created once per id and kept.
using AlarmLevelTable = std::map<unsigned, std::unique_ptr<AlarmLevel>>;

// Fills the table from the alarm list (a JSON array): every object element whose "id" is
// an unsigned integer gives one level ("name" UTF-8, "severity", "color" as "#RRGGBB"-style
// hexadecimal read as one COLORREF value, i.e. 0x0099FF is red 255, green 153, blue 0);
// a missing or unreadable colour gives the style's default text colour. An id already in
// the table from an earlier fill keeps its record (LimitText and the checkers hold pointers
// to it); within one list a later element replaces an earlier one of the same id. Other
// elements are skipped.
void fill_alarm_levels(AlarmLevelTable& table, const Json::Value& alarms);

// The level of the id; an unknown id refills the table from the list once, and an id still
// missing throws std::out_of_range.
AlarmLevel& alarm_level_lookup(AlarmLevelTable& table, unsigned id, const Json::Value& alarms);

// The member's value when the member exists and has the type, else the default.
int json_get_int(const Json::Value& object, const char* key, int defaultValue);
std::string json_get_string(const Json::Value& object, const char* key,
                            const std::string& defaultValue);

// One value band of a limit checker with its level and range text.
struct LimitText {
    // A bound is missing when its magnitude is at least the largest double (the program's
    // no-value sentinel). Text: "> lower, < upper", "> lower", "< upper" or empty; numbers
    // with 3 significant digits.
    LimitText(AlarmLevel* bandLevel, double lower, double upper, std::wstring bandName,
              uint16_t bandValue);

    AlarmLevel* level;  // not owned; the checker's table holds it
    std::wstring text;
    std::wstring name;
    uint16_t value;
};

}  // namespace widgets
