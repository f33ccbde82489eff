#pragma once
// Names of the instrument's data tree: directories and files, the suffixes of the safe
// change protocols, the numbered file-name formats and the volume labels of the
// instrument disc.
//
// Every name is a constant expression, so none depends on the order in which the
// program's static objects are built. Paths are joined with "/"; the "\" separator
// serves only where stored Windows paths are parsed. The numbered formats take the
// item's id (at least five digits, wider above 99999) through fmt::sprintf.

namespace r6600 {

// Path separators.
inline constexpr wchar_t kPathSeparator[] = L"/";
inline constexpr wchar_t kWindowsPathSeparator[] = L"\\";

// Volume labels.
inline constexpr wchar_t kKt7DiscLabel[] = L"KT7_DISC";  // main instrument line
inline constexpr wchar_t kKt9DiscLabel[] = L"KT9_DISC";  // next instrument generation
// The label whose first two characters the instrument-disc search accepts.
inline constexpr const wchar_t* kDiscLabelPrefixSource = kKt9DiscLabel;
// The label the instrument-disc search tries first, whole.
inline constexpr wchar_t kKtxDiscLabel[] = L"KTx_DISC";

// Module directories inside the data directory.
inline constexpr wchar_t kAnalyserDir[] = L"KT7analyser";
inline constexpr wchar_t kBalancerDir[] = L"KT7balancer";
inline constexpr wchar_t kAdvBalancerDir[] = L"KT7advbalancer";
inline constexpr wchar_t kRecorderDir[] = L"KT7recorder";
inline constexpr wchar_t kRouteDir[] = L"KT7route";
inline constexpr wchar_t kRunupDir[] = L"KT7runup";
inline constexpr wchar_t kOctaveDir[] = L"KT7octave";
inline constexpr wchar_t kZepDir[] = L"KT7zep";                    // deflection shapes
inline constexpr wchar_t kWavAnimationDir[] = L"KT7wavanimation";  // waveform animation
inline constexpr wchar_t kTemplateDir[] = L"KT7template";          // measurement templates
inline constexpr wchar_t kLogDir[] = L"KT7log";                    // the program log

// Entries of an analyser project folder.
inline constexpr wchar_t kScriptFile[] = L"script";          // item tree; also other project files
inline constexpr wchar_t kScriptExFile[] = L"scriptex";      // JSON extras
inline constexpr wchar_t kInfoFile[] = L"info";              // project information
inline constexpr wchar_t kReferencesFile[] = L"references";  // reference list
inline constexpr wchar_t kLockFile[] = L"lock";              // a locked project (Ret 33)
inline constexpr wchar_t kClearChecksFile[] = L"clearchecks";
inline constexpr wchar_t kDataDir[] = L"data";        // measurement data files
inline constexpr wchar_t kRecordsDir[] = L"records";  // record folders
inline constexpr wchar_t kImagesDir[] = L"images";    // image folders
inline constexpr wchar_t kRefDir[] = L"ref";          // reference data files
inline constexpr wchar_t kBordersDir[] = L"borders";
inline constexpr wchar_t kNoticesDir[] = L"notices";  // notice texts

// Numbered names inside those directories (printf formats of the item's id).
inline constexpr wchar_t kDataFileFormat[] = L"Data_%05d.bin";
inline constexpr wchar_t kRecordsDirFormat[] = L"Records_%05d";
inline constexpr wchar_t kImagesDirFormat[] = L"Images_%05d";
inline constexpr wchar_t kRefFileFormat[] = L"Ref_%05d.bin";
inline constexpr wchar_t kNoticesFileFormat[] = L"Notices_%05d.txt";

// Entries of a recorder folder.
inline constexpr wchar_t kRecorderHeaderFile[] = L"header";
inline constexpr wchar_t kRecorderDataFile[] = L"data";  // the recording's samples
inline constexpr wchar_t kRecorderTailFile[] = L"tail";  // the closing record
inline constexpr wchar_t kRecorderPreviewFile[] = L"preview";
inline constexpr wchar_t kRecorderNoticesFile[] = L"notices.txt";

// Entries of an animation project folder (beside "info", "data" and "script").
inline constexpr wchar_t kZepFile[] = L"zep";
inline constexpr wchar_t kMeshFile[] = L"mesh";  // the model's mesh

// Safe change protocols and transfers between instrument, flash drive and desktop.
inline constexpr wchar_t kErrorMarkerFile[] = L"error.kt7";  // an incomplete directory
inline constexpr wchar_t kErrSuffix[] = L".err";             // a file being deleted
inline constexpr wchar_t kTmpSuffix[] = L".tmp";             // the new copy during a replacement
inline constexpr wchar_t kBckSuffix[] = L".bck";             // the old file during a replacement
inline constexpr wchar_t kImportSuffix[] = L".import";       // companion of a file to import
inline constexpr wchar_t kScriptKt7File[] = L"script.kt7";   // marks a prepared folder
inline constexpr wchar_t kScriptKbxFile[] = L"script.kbx";   // desktop database exchange
inline constexpr wchar_t kCopySuffix[] = L"_copy";           // name of a copied item

// Script files of the online unit.
inline constexpr wchar_t kScriptR51File[] = L"script.r51";      // binary unit script
inline constexpr wchar_t kScriptUlmexFile[] = L"script.ulmex";  // machine tree

}  // namespace r6600
