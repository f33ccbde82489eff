#pragma once
// Captions of the keys and buttons that the whole user interface shares.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Buttons": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_BUTTONS(TEXT, LOCAL) \
    TEXT(PageUp, L"PageUp", L"Page\nUp", nullptr) \
    TEXT(PageDown, L"PageDown", L"Page\nDown", nullptr) \
    TEXT(PreviousModes, L"PreviousModes", L"Previous\nModes", nullptr) \
    TEXT(NextModes, L"NextModes", L"Next\nModes", nullptr) \
    TEXT(MultiOn, L"MultiOn", L"Multi\non", nullptr) \
    TEXT(MultiOff, L"MultiOff", L"Multi\noff", nullptr) \
    TEXT(Delete, L"Delete", L"Del", nullptr) \
    TEXT(DeleteAll, L"DeleteAll", L"Delete\nAll", nullptr) \
    TEXT(BackSpace, L"BackSpace", L"BackSp", nullptr) \
    TEXT(Start, L"Start", L"START", nullptr) \
    TEXT(StartNext, L"StartNext", L"START\nNEXT", nullptr) \
    TEXT(Stop, L"Stop", L"STOP", nullptr) \
    TEXT(Ok, L"Ok", L"OK", nullptr) \
    TEXT(Save, L"Save", L"Save", nullptr) \
    TEXT(Cancel, L"Cancel", L"Cancel", nullptr) \
    TEXT(Back, L"Back", L"Back", nullptr) \
    TEXT(Forward, L"Forward", L"Forward", nullptr) \
    TEXT(Close, L"Close", L"Close", nullptr) \
    TEXT(Skip, L"Skip", L"Skip", nullptr) \
    TEXT(SkipAll, L"SkipAll", L"Skip All", nullptr) \
    TEXT(Rewrite, L"Rewrite", L"Rewrite", nullptr) \
    TEXT(Rename, L"Rename", L"Rename", nullptr) \
    TEXT(Shift, L"Shift", L"Shift", nullptr) \
    TEXT(MinMaxGraph, L"MinMaxGraph", L"Graph\nMax/Min", nullptr) \
    TEXT(GraphProperties, L"GraphProperties", L"Graph\nProperties", nullptr) \
    TEXT(ArrowSwitch, L"ArrowSwitch", L"Arrow\nMode", nullptr) \
    TEXT(Tab, L"Tab", L"Tab", nullptr) \
    TEXT(Content, L"Content", L"Content", nullptr) \
    TEXT(Edit, L"Edit", L"Edit", nullptr) \
    TEXT(EditTrial, L"EditTrial", L"Enter\nTrial Weight", nullptr) \
    TEXT(EditSlidingBlocks, L"EditSlidingBlocks", L"Enter\nSliding Blocks Angles", nullptr) \
    TEXT(EnterDF, L"EnterDF", L"Enter\nDF", L"DF is shortcut for Dynamic Factor (as short as possible, max 5 letters)") \
    TEXT(Trigger, L"Trigger", L"TRIGGER", nullptr) \
    TEXT(Properties, L"Properties", L"Properties", nullptr) \
    TEXT(SaveSelectionAs, L"SaveSelectionAs", L"Save\nSelection\nAs", nullptr) \
    TEXT(StandBy, L"StandBy", L"Stand\nby", nullptr) \
    TEXT(StopMeas, L"StopMeas", L"Stop\nMeas", nullptr) \
    TEXT(RunMeas, L"RunMeas", L"Run\nMeas", nullptr) \
    TEXT(AlwaysRunMeas, L"AlwaysRunMeas", L"Always\nRun\nMeas", nullptr) \
    TEXT(AlwaysNo, L"AlwaysNo", L"Always\nNo", nullptr) \
    TEXT(AlwaysContinue, L"AlwaysContinue", L"Always\nContinue", nullptr) \
    TEXT(Continue, L"Continue", L"Continue", nullptr) \
    TEXT(Yes, L"Yes", L"Yes", nullptr) \
    TEXT(No, L"No", L"No", nullptr) \
    TEXT(ViewActual, L"ViewActual", L"View\nActual", nullptr) \
    TEXT(ViewTrend, L"ViewTrend", L"View\nTrend", nullptr) \
    TEXT(Find, L"Find", L"Find", nullptr) \
    TEXT(NewTest, L"NewTest", L"New\nTest", nullptr) \
    TEXT(PowerOff, L"PowerOff", L"Power\nOff", L"Button to power off the instrument") \
    TEXT(LogOff, L"LogOff", L"Log\nOff", nullptr) \
    TEXT(ExportLog, L"ExportLog", L"Export\nLog", nullptr)
// clang-format on

// Section "Buttons": Captions of the keys and buttons shared by the whole user interface.
class ButtonsSection : public TextSection {
  public:
    ButtonsSection();

    R6600_TEXTS_BUTTONS(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
ButtonsSection& Buttons();

}  // namespace texts
