#pragma once
// Message texts: questions, progress captions, prompts and error messages.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Messages": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_MESSAGES(TEXT, LOCAL) \
    TEXT(MemNotAvail, L"MemNotAvail", L"Memory size required by measurements is higher then available memory. Decrease number of samples or lines.", nullptr) \
    TEXT(ExportAllOneQuestion, L"ExportAllOneQuestion", L"Export (All/One)?", nullptr) \
    TEXT(ExportAllBtn, L"ExportAllBtn", L"All", L"Export All measurements") \
    TEXT(ExportOneBtn, L"ExportOneBtn", L"One", L"Export One measurement") \
    TEXT(OverwriteQuestion, L"OverwriteQuestion", L"Overwrite %s?", L"%s will be replaced with name of item") \
    TEXT(DownloadAndOverwriteInAnalyzer, L"DownloadAndOverwriteInAnalyzer", L"Download and overwrite %s in analyzer?", L"%s will be replaced with name of project") \
    TEXT(DownloadAndOverwriteInRunup, L"DownloadAndOverwriteInRunup", L"Download and overwrite %s in runup?", L"%s will be replaced with name of project") \
    TEXT(MeasureAllEmptyQuestion, L"MeasureAllEmptyQuestion", L"Meassure ALL or EMPTY measurements only?", nullptr) \
    TEXT(MeasureAllBtn, L"MeasureAllBtn", L"ALL", L"Possibility ALL for MeasureAllEmptyQuestion") \
    TEXT(MeasureEmptyBtn, L"MeasureEmptyBtn", L"EMPTY", L"Possibility EMPTY for MeasureAllEmptyQuestion") \
    TEXT(WrongName, L"WrongName", L"Wrong name", nullptr) \
    TEXT(GapChannelWarning, L"GapChannelWarning", L"DC gap channel not set correctly.\nDifferent units, sensitivities or positions defined.", nullptr) \
    TEXT(DeleteNotices, L"DeleteNotices", L"Delete notices?", nullptr) \
    TEXT(VirtualSensorEditing, L"VirtualSensorEditing", L"The new values will be used only for analysing.\nNothing is rewritten in record.", nullptr) \
    TEXT(NoticesNotOpened, L"NoticesNotOpened", L"Notices could not be opened", nullptr) \
    TEXT(NoticesNotSaved, L"NoticesNotSaved", L"Notices could not be saved", nullptr) \
    TEXT(BatteryLow, L"BatteryLow", L"Battery Low", nullptr) \
    TEXT(Converting, L"Converting", L"Converting...", nullptr) \
    TEXT(Convert, L"Convert", L"Old format. Convert?", nullptr) \
    TEXT(InvalidThChannel, L"InvalidThChannel", L"Invalid treshold channel", nullptr) \
    TEXT(CannotOpen, L"CannotOpen", L"Cannot open", nullptr) \
    TEXT(CannotAddItem, L"CannotAddItem", L"Cannot add item", nullptr) \
    TEXT(CannotCopyItem, L"CannotCopyItem", L"Cannot copy item", nullptr) \
    TEXT(CannotDeleteItem, L"CannotDeleteItem", L"Cannot delete item", nullptr) \
    TEXT(CannotRewriteItem, L"CannotRewriteItem", L"Cannot rewrite item", nullptr) \
    TEXT(CannotDeleteItems, L"CannotDeleteItems", L"Cannot delete items", nullptr) \
    TEXT(CannotDeleteKbxItems, L"CannotDeleteKbxItems", L"Items created in KBX cannot be deleted.", nullptr) \
    TEXT(CannotEditItem, L"CannotEditItem", L"Cannot edit item", nullptr) \
    TEXT(CannotEditKbxItems, L"CannotEditKbxItems", L"Items created in KBX cannot be changed.", nullptr) \
    TEXT(CannotClearItem, L"CannotClearItem", L"Cannot clear item", nullptr) \
    TEXT(CannotRenameItem, L"CannotRenameItem", L"Cannot rename item", nullptr) \
    TEXT(CannotRenameKbxItems, L"CannotRenameKbxItems", L"Items created in KBX cannot be renamed.", nullptr) \
    TEXT(RecFromBegin, L"RecFromBegin", L"Start the record from the beginning?", nullptr) \
    TEXT(RecSelSaved, L"RecSelSaved", L"Selection saved", nullptr) \
    TEXT(RecSelNotSaved, L"RecSelNotSaved", L"Selection not saved", nullptr) \
    TEXT(CheckingDisk, L"CheckingDisk", L"Checking KT7_DISC", nullptr) \
    TEXT(CheckingDiskErrorFixed, L"CheckingDiskErrorFixed", L"KT7_DISC errors found and fixed", nullptr) \
    TEXT(CheckingDiskErrorNotFixed, L"CheckingDiskErrorNotFixed", L"KT7_DISC errors could not be fixed\nPlease format KT7_DISC", nullptr) \
    TEXT(SignalBoardNotConnected, L"SignalBoardNotConnected", L"Signal board is not connected. Only measurements from record are available. Use Global/Signal source.", nullptr) \
    TEXT(EnterValue, L"EnterValue", L"Enter value", nullptr) \
    TEXT(SensorPositionsUndefined, L"SensorPositionsUndefined", L"Positions of sensors are not defined.", nullptr) \
    TEXT(SensorPositionsError, L"SensorPositionsError", L"Positions of sensors A = %d° and B = %d° do not enable orbit graph.", nullptr) \
    TEXT(FullDisk, L"FullDisk", L"%d%% of disc is full.\nLonger measurements not available.", nullptr) \
    TEXT(PowerOffQuestion, L"PowerOffQuestion", L"Power off the instrument?", nullptr) \
    TEXT(LogOffQuestion, L"LogOffQuestion", L"Log off?", nullptr) \
    TEXT(AutoPowerOff, L"AutoPowerOff", L"Auto Power Off", nullptr) \
    TEXT(LoadToKbxQuestion, L"LoadToKbxQuestion", L"Export %s to KT7_DISC?", nullptr) \
    TEXT(SavingToKBx, L"SavingToKBx", L"Exporting to KT7_DISC...", nullptr) \
    TEXT(LoadingFromKbx, L"LoadingFromKbx", L"Importing from KT7_DISC...", nullptr) \
    TEXT(RecordContainsDataRewrite, L"RecordContainsDataRewrite", L"Record contains data.\nData will be rewritten.", nullptr) \
    TEXT(SaveData, L"SaveData", L"Save data?", nullptr) \
    TEXT(SaveChangesQuestion, L"SaveChangesQuestion", L"Save changes?", nullptr) \
    TEXT(NoUpdateFiles, L"NoUpdateFiles", L"No Update File Found.", nullptr) \
    LOCAL(RecordAllChannelsOff, L"RecordAllChannelsOff", ::r6600::param_text::Messages::RecordAllChannelsOff) \
    TEXT(RecordError, L"RecordError", L"Record Error", nullptr) \
    TEXT(FileCouldNotBeCopied, L"FileCouldNotBeCopied", L"File %s could not be copied.", nullptr) \
    TEXT(RecordNotContainsAcChannel, L"RecordNotContainsAcChannel", L"Record does not contain ac channel %s", nullptr) \
    TEXT(RecordNotContainsDcChannel, L"RecordNotContainsDcChannel", L"Record does not contain dc channel %s", nullptr) \
    TEXT(RecordNotContainsTachoChannel, L"RecordNotContainsTachoChannel", L"Record does not contain tacho channel", nullptr) \
    TEXT(TachoPulsesPerRotationInvalidValue, L"TachoPulsesPerRotationInvalidValue", L"Tacho pulses per rotation invalid value.", nullptr) \
    TEXT(ConnectedToPC, L"ConnectedToPC", L"Connected to PC", nullptr) \
    TEXT(DisconnectUsbCable, L"DisconnectUsbCable", L"Disconnect USB Cable.", nullptr) \
    TEXT(SafelyRemoveWarning, L"SafelyRemoveWarning", L"To prevent data loss, always use Safely Remove Hardware\nicon on your computer before unplugging the USB cable!", nullptr) \
    TEXT(Closing, L"Closing", L"Closing...", nullptr) \
    TEXT(Saving, L"Saving", L"Saving...", nullptr) \
    TEXT(Loading, L"Loading", L"Loading...", nullptr) \
    TEXT(Clearing, L"Clearing", L"Clearing...", nullptr) \
    TEXT(Deleting, L"Deleting", L"Deleting...", nullptr) \
    TEXT(ClearingChecks, L"ClearingChecks", L"Clearing Checks...", nullptr) \
    TEXT(Copying, L"Copying", L"Copying...", nullptr) \
    TEXT(LoadingBitmaps, L"LoadingBitmaps", L"Loading Bitmaps...", nullptr) \
    TEXT(EnterName, L"EnterName", L"Enter the name.", nullptr) \
    TEXT(EnterNewName, L"EnterNewName", L"Enter the name.", nullptr) \
    TEXT(EnterUffName, L"EnterUffName", L"Enter the uff file name", nullptr) \
    TEXT(EnterWavName, L"EnterWavName", L"Enter the wav name", nullptr) \
    TEXT(EnterWavFullscaleValue, L"EnterWavFullscaleValue", L"Enter the wav full scale value", nullptr) \
    TEXT(EnterCsvName, L"EnterCsvName", L"Enter the csv file name", nullptr) \
    TEXT(EnterProjectName, L"EnterProjectName", L"Enter the project name.", nullptr) \
    TEXT(EnterRouteName, L"EnterRouteName", L"Enter the route name.", nullptr) \
    TEXT(EnterSetName, L"EnterSetName", L"Enter the set name.", nullptr) \
    TEXT(EnterPointName, L"EnterPointName", L"Enter the point name.", nullptr) \
    TEXT(EnterL1Name, L"EnterL1Name", L"Enter the L1 name.", nullptr) \
    TEXT(EnterMachineName, L"EnterMachineName", L"Enter the machine name.", nullptr) \
    TEXT(EnterL2Name, L"EnterL2Name", L"Enter the L2 name.", nullptr) \
    TEXT(EnterMeasName, L"EnterMeasName", L"Enter the meas name.", nullptr) \
    TEXT(InvalidName, L"InvalidName", L"Invalid name.", nullptr) \
    TEXT(Delete, L"Delete", L"Delete", nullptr) \
    TEXT(DeleteItems, L"DeleteItems", L"Delete (%d items)?", nullptr) \
    TEXT(Clear, L"Clear", L"Clear", nullptr) \
    TEXT(ClearItems, L"ClearItems", L"Clear (%d items)?", nullptr) \
    TEXT(DeleteMeas, L"DeleteMeas", L"Delete Meas?", nullptr) \
    TEXT(BalancerNotOpened, L"BalancerNotOpened", L"Balancer could not be opened.", nullptr) \
    TEXT(BadParam, L"BadParam", L"Bad Parameters", nullptr) \
    TEXT(Error, L"Error", L"Error", nullptr) \
    TEXT(Warning, L"Warning", L"Warning", nullptr) \
    LOCAL(UnknownConstrain, L"UnknownConstrain", ::r6600::param_text::Messages::UnknownConstrain) \
    LOCAL(IncompatibleValue, L"IncompatibleValue", ::r6600::param_text::Messages::IncompatibleValue) \
    LOCAL(InvalidValue, L"InvalidValue", ::r6600::param_text::Messages::InvalidValue) \
    LOCAL(InvalidText, L"InvalidText", ::r6600::param_text::Messages::InvalidText) \
    LOCAL(MustBeGreater, L"MustBeGreater", ::r6600::param_text::Messages::MustBeGreater) \
    LOCAL(MustBeLess, L"MustBeLess", ::r6600::param_text::Messages::MustBeLess) \
    LOCAL(MustBeGreaterOrEq, L"MustBeGreaterOrEq", ::r6600::param_text::Messages::MustBeGreaterOrEq) \
    LOCAL(MustBeLessOrEq, L"MustBeLessOrEq", ::r6600::param_text::Messages::MustBeLessOrEq) \
    LOCAL(MustBeNotEq, L"MustBeNotEq", ::r6600::param_text::Messages::MustBeNotEq) \
    TEXT(IncorrectChannels, L"IncorrectChannels", L"incorrect channels", nullptr) \
    TEXT(UnknownDataType, L"UnknownDataType", L"unknown data type", nullptr) \
    TEXT(UnrelatedUnits, L"UnrelatedUnits", L"%s in %s is not available for sensor unit (%s-ch%d)", nullptr) \
    TEXT(InAdmissibleUnit, L"InAdmissibleUnit", L"%s in %s is not available", nullptr) \
    TEXT(UnrelatedUnitsIntegration, L"UnrelatedUnitsIntegration", L"integration is not valid for Fmin %s", L"%s will be replaced with value of Fmin") \
    TEXT(ExternalTrigError, L"ExternalTrigError", L"measurement (%s) is not allowed with external trigger", L"%s will be replaced with measurement type text") \
    TEXT(PulsesPerRotationInvalidValue, L"PulsesPerRotationInvalidValue", L"measurement (%s) is not allowed with pulses per rotation invalid value", L"%s will be replaced with measurement type text") \
    TEXT(AvgTrigError, L"AvgTrigError", L"measurement (%s) can be averaged only with trigger", L"%s will be replaced with measurement type text") \
    TEXT(TriggerControledError, L"TriggerControledError", L"Trigger required", nullptr) \
    TEXT(NoMeasurableGraph, L"NoMeasurableGraph", L"Nothing to Meas", nullptr) \
    TEXT(MeasNotLoaded, L"MeasNotLoaded", L"Meas not loaded.", nullptr) \
    TEXT(NoSetLoaded, L"NoSetLoaded", L"No set loaded", nullptr) \
    TEXT(TxtExportError, L"TxtExportError", L"Txt Export Error", nullptr) \
    TEXT(MultirecordDone, L"MultirecordDone", L"Multirecord done", nullptr) \
    TEXT(ProjectNotOpened, L"ProjectNotOpened", L"Project could not be opened.", nullptr) \
    TEXT(SensorDifference, L"SensorDifference", L"Difference between sensors in route and instrument", nullptr) \
    TEXT(MeasContainsData, L"MeasContainsData", L"Meas already contains data", nullptr) \
    TEXT(MeasPlaceContainsData, L"MeasPlaceContainsData", L"Meas point already contains data", nullptr) \
    TEXT(SensorDifferenceCh, L"SensorDifferenceCh", L"Ch", nullptr) \
    TEXT(SensorDifferenceScript, L"SensorDifferenceScript", L"Script", nullptr) \
    TEXT(SensorDifferenceInstrument, L"SensorDifferenceInstrument", L"Instrument", nullptr) \
    TEXT(ExportConfigQuestion, L"ExportConfigQuestion", L"Export config file?", nullptr) \
    TEXT(SetBrightness, L"SetBrightness", L"Set Brightness", nullptr) \
    TEXT(ErrCreatDir, L"ErrCreatDir", L"Error while creating directory", nullptr) \
    TEXT(ErrOpenFile, L"ErrOpenFile", L"Error while opening file", nullptr) \
    TEXT(ErrReadFile, L"ErrReadFile", L"Error while reading file", nullptr) \
    TEXT(ErrWriteFile, L"ErrWriteFile", L"Error while writing file", nullptr) \
    TEXT(ErrMoveFile, L"ErrMoveFile", L"Error while moving file", nullptr) \
    TEXT(ErrGetFileStatus, L"ErrGetFileStatus", L"Error while getting file status", nullptr) \
    TEXT(ErrDelete, L"ErrDelete", L"Error while deleting", nullptr) \
    TEXT(ErrSaveImage, L"ErrSaveImage", L"Error while saving image", nullptr) \
    TEXT(KT7DiscNotFound, L"KT7DiscNotFound", L"KT7_DISC not found", nullptr) \
    TEXT(ImageStorageDestFmt, L"ImageStorageDestFmt", L"The image will be stored in the %s directory on KT7_DISC", nullptr) \
    TEXT(ErrExportCsv, L"ErrExportCsv", L"Error while exporting csv", nullptr) \
    TEXT(ErrReadingProject, L"ErrReadingProject", L"Error while reading project", nullptr) \
    TEXT(EmptyProject, L"EmptyProject", L"Empty project", nullptr) \
    TEXT(WrongLevel, L"WrongLevel", L"Wrong Level", nullptr) \
    TEXT(ErrWritingScript, L"ErrWritingScript", L"Error while writing script", nullptr) \
    TEXT(ErrStartingLinearization, L"ErrStartingLinearization", L"Error while starting linearization", nullptr) \
    TEXT(ErrInitializingIir, L"ErrInitializingIir", L"Error while initializing iir filter", nullptr) \
    TEXT(ImportOk, L"ImportOk", L"Import OK", nullptr) \
    TEXT(ErrReadingCalibrationFile, L"ErrReadingCalibrationFile", L"Error while reading calibration file", nullptr) \
    TEXT(ErrWritingCalibrationFile, L"ErrWritingCalibrationFile", L"Error while writing calibration file", nullptr) \
    TEXT(ErrConvertingUnits, L"ErrConvertingUnits", L"Error while converting units", nullptr) \
    TEXT(ErrCreatingProject, L"ErrCreatingProject", L"Error while creating project", nullptr) \
    TEXT(ErrCopyingProject, L"ErrCopyingProject", L"Error while copying project", nullptr) \
    TEXT(ErrRenamingProject, L"ErrRenamingProject", L"Error while renaming project", nullptr) \
    TEXT(ErrClearingProject, L"ErrClearingProject", L"Error while clearing project", nullptr) \
    TEXT(ErrOpeningProject, L"ErrOpeningProject", L"Error while opening project", nullptr) \
    TEXT(ErrSavingProject, L"ErrSavingProject", L"Error while saving project", nullptr) \
    TEXT(CalibrationOutOfDate, L"CalibrationOutOfDate", L"Calibration is out of date", nullptr) \
    TEXT(IcpOnWarning, L"IcpOnWarning", L"ICP is on!", nullptr) \
    TEXT(ConfirmQuestion, L"ConfirmQuestion", L"Confirm?", nullptr) \
    TEXT(DeleteFromFlashQuestion, L"DeleteFromFlashQuestion", L"Delete %s from KT7_DISC?", L"%s will be replaced by project name") \
    TEXT(DeleteFromFlashNotification, L"DeleteFromFlashNotification", L"The project has not been used for a long time. Deleting it from KT7_DISC will not delete it from the instrument.", nullptr) \
    TEXT(BasicMeasurements, L"BasicMeasurements", L"Basic measurements", nullptr) \
    TEXT(InsertBasicMeasurement, L"InsertBasicMeasurement", L"Insert basic measurement", nullptr) \
    TEXT(DeleteBasicMeasurement, L"DeleteBasicMeasurement", L"Delete basic measurement", nullptr) \
    TEXT(DeleteBasicMeasurementQuestion, L"DeleteBasicMeasurementQuestion", L"Do you really want to delete \"%s\" from the basic measurement list?", L"%s will be replaced by basic meas name") \
    TEXT(ErrSaving, L"ErrSaving", L"Error while saving", nullptr) \
    TEXT(ErrLoading, L"ErrLoading", L"Error while loading", nullptr) \
    TEXT(LoadingBackup, L"LoadingBackup", L"Loading backup", nullptr) \
    TEXT(ErrLoadingBackup, L"ErrLoadingBackup", L"Error while loading backup", nullptr) \
    TEXT(EnterDateTime, L"EnterDateTime", L"Enter date and time", nullptr) \
    TEXT(QR, L"QR", L"QR", L"button for starting QR code reader") \
    TEXT(ScanQR, L"ScanQR", L"Scan a QR code", L"message in a status bar during scanning QR") \
    TEXT(Images, L"Images", L"Images", L"button for starting images exploring") \
    TEXT(ErrorReadingQR, L"ErrorReadingQR", L"Error while reading QR code", nullptr) \
    TEXT(IncompatibleStructure, L"IncompatibleStructure", L"Incompatible structure", nullptr) \
    TEXT(IncompatibleRoute, L"IncompatibleRoute", L"Incompatible route", nullptr) \
    TEXT(InadequateItem, L"InadequateItem", L"Inadequate item", nullptr)
// clang-format on

// Section "Messages": The program's shared message texts: message-box questions with the captions
// of their special buttons, progress captions, text-entry prompts, error texts of project, file,
// disc and calibration operations, the set-up warnings, and the validation words of the parameter
// checks.
class MessagesSection : public TextSection {
  public:
    MessagesSection();

    R6600_TEXTS_MESSAGES(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
MessagesSection& Messages();

}  // namespace texts
