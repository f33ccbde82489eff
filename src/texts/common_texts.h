#pragma once
// Common words, unit names and SI-prefix names.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <array>
#include <string>

#include "core/si_prefix.h"
#include "core/unit.h"
#include "texts/text_section.h"

namespace texts {

// Entries of "Common": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_COMMON(TEXT, LOCAL) \
    TEXT(Amplitude, L"Amplitude", L"Amplitude", nullptr) \
    TEXT(Phase, L"Phase", L"Phase", nullptr) \
    LOCAL(Speed, L"Speed", ::r6600::param_text::Common::Speed) \
    TEXT(LinearSpeed, L"LinearSpeed", L"Linear speed", L"User defines linear speed instead of rotational speed if a diameter of a roller/pulley has been defined") \
    TEXT(ChooseLinearSpeedUnit, L"ChooseLinearSpeedUnit", L"Choose linear speed unit", nullptr) \
    TEXT(LineFrequency, L"LineFrequency", L"Line frequency", nullptr) \
    TEXT(Mass, L"Mass", L"Mass", nullptr) \
    TEXT(Default, L"Default", L"default", nullptr) \
    LOCAL(on, L"on", ::r6600::param_text::Common::on) \
    LOCAL(off, L"off", ::r6600::param_text::Common::off) \
    LOCAL(yes, L"yes", ::r6600::param_text::Common::yes) \
    LOCAL(no, L"no", ::r6600::param_text::Common::no) \
    TEXT(Empty, L"Empty", L"Empty", nullptr) \
    TEXT(Invalid, L"Invalid", L"INVALID", nullptr) \
    TEXT(Over, L"Over", L"over", L"e.g.: value over 2.5mm/s") \
    TEXT(DeleteQuestion, L"DeleteQuestion", L"Delete %s?", L"%s will be replaced with name of item which should be deleted") \
    TEXT(Exists, L"Exists", L"%s exists", L"%s will be replaced with name of project (or item)") \
    LOCAL(hourShortcut, L"hourShortcut", ::r6600::param_text::Common::hourShortcut) \
    LOCAL(minuteShortcut, L"minuteShortcut", ::r6600::param_text::Common::minuteShortcut) \
    LOCAL(secondShortcut, L"secondShortcut", ::r6600::param_text::Common::secondShortcut) \
    TEXT(UnitChanged, L"UnitChanged", L"unit changed", nullptr) \
    TEXT(IcpChanged, L"IcpChanged", L"icp changed", nullptr) \
    TEXT(SenssitivityChaged, L"SenssitivityChaged", L"sensitivity changed", nullptr) \
    TEXT(ManualEntry, L"ManualEntry", L"Manual Entry", nullptr) \
    TEXT(UsedSensor, L"UsedSensor", L"Used Sensor", nullptr) \
    TEXT(UsedSensors, L"UsedSensors", L"Used Sensors", nullptr) \
    TEXT(PrepositionOn_OnChannel, L"PrepositionOn_OnChannel", L"on", nullptr) \
    TEXT(OFFLINE, L"OFFLINE", L"OFFLINE", L"vantri without hw") \
    LOCAL(revs, L"revs", ::r6600::param_text::Common::revs) \
    TEXT(or_, L"or", L"or", nullptr) \
    TEXT(NewInterfaceInfo, L"NewInterfaceInfo", L"This version of Vantri program initially runs in new user interface (identical with KT9 Pro vibration analyzer). Whenever you would like to work with an old interface, go to Menu / Appearance and select Interface Style.", nullptr) \
    TEXT(RestartNow, L"RestartNow", L"Changes will take effect after the application restarts. Restart now?", nullptr) \
    TEXT(Min, L"Min", L"Min", L"Shortcut for Minumum value") \
    TEXT(Max, L"Max", L"Max", L"Shortcut for Maximum value") \
    TEXT(Ref, L"Ref", L"Ref", L"Shortcut for Reference value") \
    TEXT(Wait, L"Wait", L"Wait", nullptr) \
    TEXT(Insert, L"Insert", L"Insert", nullptr) \
    TEXT(Enter, L"Enter", L"Enter %s", L"%s will be replaced by what user should enter") \
    TEXT(Acceleration, L"Acceleration", L"Acceleration", nullptr) \
    TEXT(Velocity, L"Velocity", L"Velocity", nullptr) \
    TEXT(Displacement, L"Displacement", L"Displacement", nullptr) \
    TEXT(DisplacementLength, L"DisplacementLength", L"Displacement / Length", nullptr) \
    TEXT(Angle, L"Angle", L"Angle", nullptr) \
    TEXT(Area, L"Area", L"Area", nullptr) \
    TEXT(Current, L"Current", L"Current", nullptr) \
    TEXT(Energy, L"Energy", L"Energy", nullptr) \
    TEXT(Force, L"Force", L"Force", nullptr) \
    TEXT(Power, L"Power", L"Power", nullptr) \
    TEXT(Pressure, L"Pressure", L"Pressure", nullptr) \
    TEXT(Temperature, L"Temperature", L"Temperature", nullptr) \
    TEXT(Time, L"Time", L"Time", nullptr) \
    TEXT(Torque, L"Torque", L"Torque", nullptr) \
    TEXT(Voltage, L"Voltage", L"Voltage", nullptr) \
    TEXT(Volume, L"Volume", L"Volume", nullptr) \
    TEXT(VolumetricFlow, L"VolumetricFlow", L"Volumetric flow", nullptr)
// clang-format on

// Section "Common": Words shared by the whole user interface, and the long names of the units and
// SI prefixes, whose current texts are UnitNameTexts (by unit-table row; rows 0, 1, 16 and 17 stay
// empty) and PrefixNameTexts (by prefix index; index 4 stays empty).
class CommonSection : public TextSection {
  public:
    CommonSection();

    R6600_TEXTS_COMMON(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
    // Current long names of the units, by unit-table row.
    std::array<std::wstring, r6600::kUnitTypeCount> UnitNameTexts;
    // Current long names of the SI prefixes, by prefix index.
    std::array<std::wstring, r6600::kSiPrefixCount> PrefixNameTexts;
};

// The section object, built with its English defaults on first use.
CommonSection& Common();

}  // namespace texts
