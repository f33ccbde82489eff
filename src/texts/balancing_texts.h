#pragma once
// Balancing vocabulary and the problems the balancing computation reports.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Balancer": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BALANCER(TEXT, LOCAL) \
    TEXT(InitialRunx, L"InitialRunx", L"Initial Run", nullptr) \
    TEXT(TrialRunx, L"TrialRunx", L"Trial Run", nullptr) \
    TEXT(CorrectionRunx, L"CorrectionRunx", L"Correction Run", nullptr) \
    TEXT(EnterValues, L"EnterValues", L"Enter values", nullptr) \
    TEXT(EnterTrial, L"EnterTrial", L"Enter trial weight", nullptr) \
    TEXT(CorrectionWeightx, L"CorrectionWeightx", L"Correction Weight", nullptr) \
    TEXT(Result, L"Result", L"Mass and position of correction weight", nullptr) \
    TEXT(WithTrial, L"WithTrial", L"Trial weight kept", nullptr) \
    TEXT(WithoutTrial, L"WithoutTrial", L"Trial weight removed", nullptr) \
    TEXT(Point, L"Point", L"Point", nullptr) \
    TEXT(Plane, L"Plane", L"Plane", nullptr) \
    TEXT(ResidualVibrations, L"ResidualVibrations", L"Residual vibrations", nullptr) \
    TEXT(Ampl, L"Ampl", L"Amplitude", nullptr) \
    TEXT(Phase, L"Phase", L"Phase", nullptr) \
    TEXT(Speed, L"Speed", L"Speed", nullptr) \
    TEXT(DF, L"DF", L"DF", L"Shortcut for Dynamic Factor") \
    TEXT(DFA, L"DFA", L"DFA", L"Shortcut for Dynamic Factor Amplitude (as short as possible, max 5 letters)") \
    TEXT(DFP, L"DFP", L"DFP", L"Shortcut for Dynamic Factor Phase (as short as possible, max 5 letters)") \
    TEXT(TrialWeight, L"TrialWeight", L"Trial Weight", nullptr) \
    TEXT(TrialWeightInPlane, L"TrialWeightInPlane", L"Trial Weight in Plane %d", L"%d will be replaced by the number of the plane") \
    TEXT(RecommendedTrial, L"RecommendedTrial", L"Recommended", nullptr) \
    TEXT(TrialPosition, L"TrialPosition", L"Trial Weight Position", nullptr) \
    TEXT(TrialComponent, L"TrialComponent", L"Trial Weight Component", nullptr) \
    TEXT(Angle, L"Angle", L"Angle", nullptr) \
    TEXT(SlidingBlock, L"SlidingBlock", L"Sliding Block", nullptr) \
    TEXT(Component, L"Component", L"Component", L"It was called blade in older versions") \
    TEXT(Arc, L"Arc", L"Arc", nullptr) \
    TEXT(ArcShortcut, L"ArcShortcut", L"Arc", L"Shortcut in the picture. Should be as short as possible.") \
    TEXT(Effect, L"Effect", L"Effect", nullptr) \
    TEXT(Unbalance, L"Unbalance", L"Unbalance", nullptr) \
    TEXT(PermUnbalance, L"PermUnbalance", L"Perm. Unbalance", L"Shotcut for Permissible Unbalance. Keep it short") \
    TEXT(InitUnbalance, L"InitUnbalance", L"Init. Unbalance", L"Shotcut for Initial Unbalance. Keep it short") \
    TEXT(ResUnbalance, L"ResUnbalance", L"Res. Unbalance", L"Shotcut for Residual Unbalance. Keep it short") \
    TEXT(InitQuality, L"InitQuality", L"Init. Quality", L"Keep it short") \
    TEXT(ResQuality, L"ResQuality", L"Res. Quality", L"Keep it short") \
    TEXT(InitUnbalanceAndQuality, L"InitUnbalanceAndQuality", L"Init. Unbalance&Quality", nullptr) \
    TEXT(ResUnbalanceAndQuality, L"ResUnbalanceAndQuality", L"Res. Unbalance&Quality", nullptr) \
    TEXT(DeleteExistingValues, L"DeleteExistingValues", L"Delete existing values?", nullptr) \
    TEXT(DeleteNext, L"DeleteNext", L"Delete next runs?", nullptr) \
    TEXT(DeleteAll, L"DeleteAll", L"Delete all runs?", nullptr) \
    TEXT(DeleteRunsAfterTrialRunQuestion, L"DeleteRunsAfterTrialRunQuestion", L"Delete runs after trial run?", nullptr) \
    TEXT(SplitCorrectionWeight, L"SplitCorrectionWeight", L"Split correction weight", nullptr) \
    TEXT(SetDefaultAngle, L"SetDefaultAngle", L"Set default angle", nullptr) \
    TEXT(ChangeComponents, L"ChangeComponents", L"Change components", nullptr) \
    TEXT(SetDefaultComponents, L"SetDefaultComponents", L"Set default components", nullptr) \
    TEXT(EnterFirstAngle, L"EnterFirstAngle", L"Enter first angle", nullptr) \
    TEXT(EnterSecondAngle, L"EnterSecondAngle", L"Enter second angle", nullptr) \
    TEXT(EnterFirstComponent, L"EnterFirstComponent", L"Enter first component", nullptr) \
    TEXT(EnterSecondComponent, L"EnterSecondComponent", L"Enter second component", nullptr) \
    TEXT(Error, L"Error", L"Balancing Error", nullptr) \
    TEXT(Warning, L"Warning", L"Balancing Warning", nullptr) \
    TEXT(EnterSlidingBlocksAngles, L"EnterSlidingBlocksAngles", L"Enter sliding blocks angles", nullptr) \
    TEXT(ChangeSomeSlidingBlocksPositions, L"ChangeSomeSlidingBlocksPositions", L"Change some sliding blocks postions", nullptr)
// clang-format on

// Section "Balancer": The vocabulary of balancing: runs, planes, weights, results and questions.
class BalancerSection : public TextSection {
  public:
    BalancerSection();

    R6600_TEXTS_BALANCER(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
BalancerSection& Balancer();

// Entries of "BalancerError": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BALANCER_ERROR(TEXT, LOCAL) \
    TEXT(UnstableOrUndefPhase, L"UnstableOrUndefPhase", L"The phase is unstable or undefined.", nullptr) \
    TEXT(NoMoreRuns, L"NoMoreRuns", L"Measurement required for next screen.", nullptr) \
    TEXT(TrialLowEffect, L"TrialLowEffect", L"The effect of trial weight is low.", nullptr) \
    TEXT(CannotContinue, L"CannotContinue", L"You cannot continue with such measurement values.", nullptr) \
    TEXT(AmplChangeVector, L"AmplChangeVector", L"ampl vector change", nullptr) \
    TEXT(Speed, L"Speed", L"Unacceptable speed change", nullptr) \
    TEXT(UndefVals, L"UndefVals", L"Undefined values", nullptr) \
    TEXT(TrialNotDefined, L"TrialNotDefined", L"Trial weight is not defined", nullptr) \
    TEXT(AmplitudeError, L"AmplitudeError", L"Amplitude error", nullptr) \
    TEXT(DynamicFactorError, L"DynamicFactorError", L"Dynamic factor error", nullptr) \
    TEXT(AmplUnitCouldNotBeChangedBecauseSpeed, L"AmplUnitCouldNotBeChangedBecauseSpeed", L"Amplitude unit could not be changed because speed is not defined.", nullptr) \
    TEXT(SpeedError, L"SpeedError", L"Speed error", nullptr)
// clang-format on

// Section "BalancerError": Problems reported by the balancing computation and the measurement
// checks.
class BalancerErrorSection : public TextSection {
  public:
    BalancerErrorSection();

    R6600_TEXTS_BALANCER_ERROR(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
BalancerErrorSection& BalancerError();

}  // namespace texts
