/*
 * Turns a JSON alarm list into level records with ready-made drawing objects and hands them out by
 * id. A lookup searches the table first and runs the fill only for an id it cannot find. The fill
 * skips malformed elements silently, while the lookup throws when the id is still absent. Each
 * record sits on the heap behind a unique_ptr, so pointers to it survive later insertions into the
 * map.
 */
#include "widgets/alarm_level.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "core/text_utils.h"
#include "dsp/limits_checker.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace widgets {

namespace {

// Needs an element already known to be an object. Parsing stops at the first character that is not
// hexadecimal: "#FF" gives 0xFF, pure red in COLORREF order, and "#12xy" gives 0x12.
gfx::Colour parse_colour(const Json::Value& element) {
    const Json::Value& c = element["color"];
    if (c.isString()) {
        const std::string text = c.asString();
        if (text.size() >= 2 && text[0] == '#') {
            // Read like strtoul with base 16: the leading hexadecimal digits count.
            // An overflowing number saturates.
            uint64_t value = 0;
            size_t i = 1;
            for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
                const char d = text[i];
                // OR with 0x20 folds upper case to lower: 'F' (0x46) becomes 'f' (0x66), which
                // gives 15.
                const unsigned digit =
                    d <= '9' ? unsigned(d - '0') : unsigned((d | 0x20) - 'a' + 10);
                value = std::min<uint64_t>(value * 16 + digit, 0xFFFFFFFFu);
            }
            // i is still 1 when no digit followed the '#', which separates "#zz" (default colour)
            // from "#0" (black).
            if (i > 1)
                return gfx::Colour::FromColorRef(gfx::ColorRef(value));
        }
    }
    return drawing_style().Colors[style::DefaultTextColour];
}

}  // namespace

AlarmLevel::AlarmLevel(std::wstring levelName, int levelSeverity, gfx::Colour levelColour)
    : name(std::move(levelName)),
      severity(levelSeverity),
      colour(levelColour),
      pen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, levelColour)),
      brush(gfx::Brush::Create(levelColour)) {}

void fill_alarm_levels(AlarmLevelTable& table, const Json::Value& alarms) {
    if (!alarms.isArray())
        return;
    std::set<unsigned> added;
    for (const Json::Value& element : alarms) {
        if (!element.isObject() || !element.isMember("id") || !element["id"].isUInt())
            continue;
        const unsigned id = element["id"].asUInt();
        // A record made by an earlier fill stays: the checkers' band texts point at it.
        // Within this fill a later element of the same id replaces an earlier one.
        if (table.count(id) != 0 && added.count(id) == 0)
            continue;
        added.insert(id);
        // Replacing an entry destroys the record built earlier in this same call, before the
        // caller could take its address.
        table[id] = std::make_unique<AlarmLevel>(
            r6600::from_utf8(json_get_string(element, "name", "")),
            json_get_int(element, "severity", 0), parse_colour(element));
    }
}

AlarmLevel& alarm_level_lookup(AlarmLevelTable& table, unsigned id, const Json::Value& alarms) {
    auto it = table.find(id);
    if (it == table.end()) {
        fill_alarm_levels(table, alarms);
        it = table.find(id);
    }
    // A null entry counts as present for the fill and is not rebuilt, so it is refused here too.
    if (it == table.end() || !it->second)
        throw std::out_of_range("invalid map<K, T> key");
    return *it->second;
}

int json_get_int(const Json::Value& object, const char* key, int defaultValue) {
    if (!object.isObject() || !object.isMember(key) || !object[key].isInt())
        return defaultValue;
    return object[key].asInt();
}

std::string json_get_string(const Json::Value& object, const char* key,
                            const std::string& defaultValue) {
    if (!object.isObject() || !object.isMember(key) || !object[key].isString())
        return defaultValue;
    return object[key].asString();
}

LimitText::LimitText(AlarmLevel* bandLevel, double lower, double upper, std::wstring bandName,
                     uint16_t bandValue)
    : level(bandLevel), text(limit_range_text(lower, upper)), name(std::move(bandName)),
      value(bandValue) {}

}  // namespace widgets
