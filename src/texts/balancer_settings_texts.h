#pragma once
// Balancer settings dialogs and the words of the balancing report.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "BalancerBasicDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BALANCER_BASIC_DLG(TEXT, LOCAL) \
    TEXT(Planes, L"Planes", L"Planes", L"Number of planes for balancing task") \
    TEXT(Points, L"Points", L"Points", nullptr) \
    TEXT(Image, L"Image", L"Image", nullptr) \
    TEXT(ImageUndef, L"ImageUndef", L"undef", nullptr) \
    TEXT(ImageOverhungRotor, L"ImageOverhungRotor", L"overhung rotor", nullptr) \
    TEXT(ImageIntermediateRotor, L"ImageIntermediateRotor", L"intermediate rotor", nullptr) \
    TEXT(ImageOutsideRotors, L"ImageOutsideRotors", L"2 outside rotors", nullptr) \
    TEXT(Look, L"Look", L"Look", nullptr) \
    TEXT(LookRight, L"LookRight", L"right", nullptr) \
    TEXT(LookLeft, L"LookLeft", L"left", nullptr) \
    TEXT(Rotation, L"Rotation", L"Rotation", L"direction of rotation") \
    TEXT(Rot, L"Rot", L"Rot.", L"shortcut Rotation (used in picture") \
    TEXT(RotationCW, L"RotationCW", L"CW", nullptr) \
    TEXT(RotationCCW, L"RotationCCW", L"CCW", nullptr) \
    TEXT(RotationUndef, L"RotationUndef", L"undef", nullptr) \
    TEXT(RemoveTrial, L"RemoveTrial", L"Remove Trial Weight", nullptr) \
    TEXT(RemoveTrialYes, L"RemoveTrialYes", L"yes", nullptr) \
    TEXT(RemoveTrialNo, L"RemoveTrialNo", L"no", nullptr) \
    TEXT(KeepTrialQuestion, L"KeepTrialQuestion", L"Temporarily keep trial weight in plane %d also during measurement with trial weight in plane %d?", L"%d will be replaced by the number of plane") \
    TEXT(KeepTrialQuestion2, L"KeepTrialQuestion2", L"Temporarily keep trial weight in plane %d also during measurements with trial weight in next planes?", L"%d will be replaced by the number of plane") \
    TEXT(RemoveTrialInfo1, L"RemoveTrialInfo1", L"Remove trial weight!", nullptr) \
    TEXT(KeepTrialInfo1, L"KeepTrialInfo1", L"Keep trial weight!", nullptr) \
    TEXT(RemoveTrialInfo2, L"RemoveTrialInfo2", L"Remove trial weight from plane %d!", L"%d will be replaced by the number of plane") \
    TEXT(KeepTrialInfo2, L"KeepTrialInfo2", L"Keep trial weight in plane %d!", L"%d will be replaced by the number of plane") \
    TEXT(Components, L"Components", L"Components", L"It was called blades in older versions") \
    TEXT(ComponentsAsPlane1, L"ComponentsAsPlane1", L"as plane 1", nullptr) \
    TEXT(ComponentsNone, L"ComponentsNone", L"not used", nullptr) \
    TEXT(ComponentsEnterNumber, L"ComponentsEnterNumber", L"enter number", nullptr) \
    TEXT(PointChannel, L"PointChannel", L"Point Channel", nullptr) \
    TEXT(PointAChannel, L"PointAChannel", L"Point A Channel", nullptr) \
    TEXT(PointBChannel, L"PointBChannel", L"Point B Channel", nullptr) \
    TEXT(Measmode, L"Measmode", L"Meas Mode", nullptr) \
    TEXT(MeasmodeSingle, L"MeasmodeSingle", L"single", nullptr) \
    TEXT(MeasmodeOnlineMeter, L"MeasmodeOnlineMeter", L"online meter", nullptr) \
    TEXT(CorrectionWeights, L"CorrectionWeights", L"Correction Weights", nullptr) \
    TEXT(add, L"add", L"add (mount)", nullptr) \
    TEXT(remove, L"remove", L"remove (drill)", nullptr) \
    TEXT(slidingBlocks, L"slidingBlocks", L"sliding blocks", nullptr) \
    TEXT(SlidingBlocksNumber, L"SlidingBlocksNumber", L"Sliding Blocks Number", nullptr)
// clang-format on

// Section "BalancerBasicDlg": Rows and choices of the balancer's basic settings and the
// trial-weight prompts.
class BalancerBasicDlgSection : public TextSection {
  public:
    BalancerBasicDlgSection();

    R6600_TEXTS_BALANCER_BASIC_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
BalancerBasicDlgSection& BalancerBasicDlg();

// Entries of "BalancerRotorDlg": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BALANCER_ROTOR_DLG(TEXT, LOCAL) \
    TEXT(Mass, L"Mass", L"Rotor Mass", nullptr) \
    TEXT(Radius, L"Radius", L"Correction Radius", nullptr) \
    TEXT(EnterValue, L"EnterValue", L"enter value", nullptr) \
    TEXT(QualityGrade, L"QualityGrade", L"Quality Grade", nullptr) \
    TEXT(OperatingSpeed, L"OperatingSpeed", L"Operating Speed", nullptr) \
    TEXT(BalancingSpeed, L"BalancingSpeed", L"Balancing Speed", nullptr) \
    TEXT(sameasbalancingspeed, L"sameasbalancingspeed", L"same as balancing speed", L"in menu: Operating Speed: same as balancing speed or enter value")
// clang-format on

// Section "BalancerRotorDlg": Rows of the rotor dialog.
class BalancerRotorDlgSection : public TextSection {
  public:
    BalancerRotorDlgSection();

    R6600_TEXTS_BALANCER_ROTOR_DLG(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
BalancerRotorDlgSection& BalancerRotorDlg();

// Entries of "BalancerProtocol": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BALANCER_PROTOCOL(TEXT, LOCAL) \
    TEXT(BalancingBy, L"BalancingBy", L"balancing made by", nullptr) \
    TEXT(ProtocolBy, L"ProtocolBy", L"protocol made by", nullptr) \
    TEXT(Name, L"Name", L"Name", nullptr) \
    TEXT(DateTime, L"DateTime", L"Date, time", nullptr) \
    TEXT(Trial, L"Trial", L"Trial weight", nullptr) \
    TEXT(Trial2, L"Trial2", L"Trial weight in plane %d", nullptr) \
    TEXT(Notes, L"Notes", L"Notes", nullptr) \
    TEXT(measured, L"measured", L"measured", nullptr) \
    TEXT(entered, L"entered", L"entered", nullptr) \
    TEXT(NotUsed, L"NotUsed", L"Not used", nullptr) \
    TEXT(Saved, L"Saved", L"%s saved", nullptr) \
    TEXT(NotSaved, L"NotSaved", L"%s not saved", nullptr) \
    TEXT(in_tolerance, L"in_tolerance", L"in tolerance", nullptr) \
    TEXT(outof_tolerance, L"outof_tolerance", L"out of tolerance", nullptr)
// clang-format on

// Section "BalancerProtocol": Words of the balancing report and the result file.
class BalancerProtocolSection : public TextSection {
  public:
    BalancerProtocolSection();

    R6600_TEXTS_BALANCER_PROTOCOL(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
BalancerProtocolSection& BalancerProtocol();

}  // namespace texts
