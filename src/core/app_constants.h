#pragma once
// The application's fixed names and texts: file, directory and extension names, picture
// names, the names of the instrument's keys, short labels, marks and format patterns, the
// default content rectangle and the brand editions. Every library may read them, so they
// live here and not in the shell.
//
// Every name is a constant expression, so none depends on the order in which the program's
// static objects are built, and none ever changes. Only three values change during a run:
// the content rectangle with its width and height, and the top copy (screen_area(),
// content_top()), which the layout step and each new screen overwrite on the user-interface
// thread. The program's version text lives with the instrument's identity
// (instrument/version_text.h); kInitialVersionText is its value until it is read.
//
// Lookups by an index that comes from elsewhere are bounded: an index outside a table gives
// an empty text, never a read past its end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace r6600 {

// --- File, directory and extension names ---------------------------------------------

inline constexpr wchar_t kSettingsFile[] = L"KT7.cfg";                     // in the data directory
inline constexpr wchar_t kSettingsImportFile[] = L"kt7ex.cfg";             // on the instrument disc
inline constexpr wchar_t kBalancingReport1Template[] = L"bal1_templ.rtf";  // one plane
inline constexpr wchar_t kBalancingReport2Template[] = L"bal2_templ.rtf";  // two planes
inline constexpr wchar_t kBalancerProtocolDir[] = L"KT7balancer_protocol";
inline constexpr wchar_t kCalibrationFile[] = L"calibration.txt";
inline constexpr wchar_t kLauncherIconsFile[] = L"icons.json";
inline constexpr wchar_t kSensorsFile[] = L"sensors.json";
inline constexpr wchar_t kMeasTemplatesFile[] = L"meas_templates";
inline constexpr wchar_t kBearingDatabaseFile[] = L"bdx01.kt7";
inline constexpr wchar_t kBearingTableFile[] = L"BearTable.csv";
inline constexpr wchar_t kHelpStartPage[] = L"help.htm";
inline constexpr wchar_t kRemoteScriptFile[] = L"remote.bat";
inline constexpr wchar_t kUpdateBatchFile[] = L"u45.bat";
inline constexpr wchar_t kBrandFile[] = L"brand.txt";  // in the data directory
inline constexpr wchar_t kColourSchemeExtension[] = L".col";
inline constexpr wchar_t kColourSchemeCopyExtension[] = L".cpy";  // appended after ".col"
inline constexpr wchar_t kModelExtension[] = L".model";
inline constexpr wchar_t kSensorLinExtension[] = L".lin";
inline constexpr wchar_t kCsvExtension[] = L"csv";
inline constexpr wchar_t kUffExtension[] = L"uff";
inline constexpr wchar_t kWavExtension[] = L"wav";
inline constexpr wchar_t kFlashFileExtension[] = L"up3";  // listed as "*.%s" on a flash drive
inline constexpr wchar_t kLanguageFileExtension[] = L".txt";

// --- Picture names -------------------------------------------------------------------

inline constexpr wchar_t kStethoscopePictureDir[] = L"stethoscope";
inline constexpr wchar_t kStethoscopePicture[] = L"stethoscope.bmp";
inline constexpr wchar_t kCorrectionMassSymbol[] = L"mass.emf";
inline constexpr wchar_t kTrialMassSymbol[] = L"mass-t.emf";
// The pictures of the balancing screens, in their fixed order.
inline constexpr std::array<std::wstring_view, 16> kBalancerPictureNames{
    L"01",   L"02",         L"03",   L"04",   L"05",    L"movie",  L"anim",   L"base",
    L"none", L"correction", L"init", L"left", L"right", L"plane1", L"plane2", L"trial"};
// The places of the names in that table: the folders of the five balancing types, the
// played kinds, the base picture, the folder of no pictures, the runs, the view sides and
// the planes.
enum class BalancerPicture : std::size_t {
    Type01,
    Type02,
    Type03,
    Type04,
    Type05,
    Movie,
    Animation,
    Base,
    NoPictures,
    Correction,
    Initial,
    LeftSide,
    RightSide,
    Plane1,
    Plane2,
    Trial,
};
inline constexpr std::wstring_view balancer_picture_name(BalancerPicture picture) {
    return kBalancerPictureNames[static_cast<std::size_t>(picture)];
}

// One entry of the battery picture table: the battery percentage from which the picture
// applies and its file name. The battery window picks an entry by searching from the last
// one downwards; the alarm pictures come before their normal forms.
struct BatteryPicture {
    int32_t thresholdPercent;
    std::wstring_view file;
};
inline constexpr std::array<BatteryPicture, 7> kBatteryPictures{{
    {0, L"10!.bmp"},
    {0, L"10.bmp"},
    {7, L"25!.bmp"},
    {8, L"25.bmp"},
    {20, L"50.bmp"},
    {50, L"75.bmp"},
    {75, L"100.bmp"},
}};

// --- Key names -----------------------------------------------------------------------

// The instrument's keys in the order of the soft-key manager's keys (F1 and F12 have no
// name here).
inline constexpr std::array<std::wstring_view, 19> kKeyNames{
    L"F2",  L"F3", L"F4",   L"F5",    L"F6",   L"F7",    L"F8",   L"F9",  L"F10", L"F11",
    L"ESC", L"UP", L"LEFT", L"RIGHT", L"DOWN", L"ENTER", L"BACK", L"TAB", L"HOME"};
// The name of key index 0 to 18; empty for any other index.
std::wstring_view key_name(std::size_t index);

// --- Labels, marks and patterns ------------------------------------------------------

inline constexpr wchar_t kConfirmQuestionFormat[] = L"%s %s?";  // action, item name
inline constexpr wchar_t kCaptionEqualsFormat[] = L"%s = %s";   // caption, current value
inline constexpr wchar_t kLabelWithUnitFormat[] = L"%s [%s]";   // label, unit
inline constexpr wchar_t kDurationLabelFormat[] = L" T:%ss";    // formatted duration
inline constexpr wchar_t kNameValueSeparator[] = L" = ";
inline constexpr wchar_t kDegreeSign[] = L"\u00B0";
inline constexpr wchar_t kBalancingSampleValue[] = L"+88.8e+88";  // widest value text
inline constexpr wchar_t kSpectrumSampleValue[] = L"+8888.88e+888";
inline constexpr wchar_t kMillisecondsSuffix[] = L"ms";
inline constexpr wchar_t kSecondsSuffix[] = L"s";
inline constexpr wchar_t kPercentSign[] = L"%";
inline constexpr wchar_t kColon[] = L":";
inline constexpr wchar_t kSemicolon[] = L";";
inline constexpr wchar_t kBlank[] = L" ";
inline constexpr wchar_t kSlash[] = L"/";
inline constexpr wchar_t kEllipsis[] = L"...";
inline constexpr wchar_t kCaptionLineBreak[] = L"\n";  // between the parts of a typing key
// Superscript suffixes of angles against and with the sense of rotation, without and with
// the degree sign.
inline constexpr wchar_t kAgainstRotationSuffix[] = L"\u1D2C\u1D3F";
inline constexpr wchar_t kWithRotationSuffix[] = L"\u1D42\u1D3F";
inline constexpr wchar_t kAgainstRotationDegreeSuffix[] = L"\u00B0\u1D2C\u1D3F";
inline constexpr wchar_t kWithRotationDegreeSuffix[] = L"\u00B0\u1D42\u1D3F";
// Short labels of measurement parameters: sampling rate, band, lowest frequency, input,
// envelope (demodulated), lines, sample count and range.
inline constexpr wchar_t kSampleRateLabel[] = L"FS:";
inline constexpr wchar_t kBandLabel[] = L"B:";
inline constexpr wchar_t kLowestFrequencyLabel[] = L"Bmin:";
inline constexpr wchar_t kChannelLabel[] = L"ch:";
inline constexpr wchar_t kEnvelopeLabel[] = L"g-demod";
inline constexpr wchar_t kLinesLabel[] = L"L:";
inline constexpr wchar_t kSampleCountLabel[] = L"NS:";
inline constexpr wchar_t kRangeLabel[] = L"R:";
inline constexpr std::array<std::wstring_view, 8> kParameterShortLabels{
    kSampleRateLabel, kBandLabel,  kLowestFrequencyLabel, kChannelLabel,
    kEnvelopeLabel,   kLinesLabel, kSampleCountLabel,     kRangeLabel};
inline constexpr wchar_t kTestsSection[] = L"TESTS";  // calibration and ICP tests
inline constexpr wchar_t kStroboUnitHz[] = L"Hz";
inline constexpr wchar_t kStroboUnitRpm[] = L"RPM";
inline constexpr wchar_t kStroboSourceTacho[] = L"TACHO";
inline constexpr wchar_t kStroboSourceUser[] = L"USER";
inline constexpr wchar_t kInitialVersionText[] = L"0.0.0.0";
inline constexpr wchar_t kCascadeSpectraKey[] = L"cascade spectra";  // section "globals"
inline constexpr wchar_t kKeyboardTestPrompt[] = L"Keyboard Test\nPress a button";

// The marks of a row of the analyser's lists: bit 0 of the row state gives the check mark,
// else bit 2 the bullet, else none; bit 1 puts "!" in place of either. The bullet stands
// where the older mark was a double quote and a blank (kept under its name), which reads as
// the start of a quotation.
inline constexpr wchar_t kCheckMark[] = L"\u2713";
inline constexpr wchar_t kAttentionMark[] = L"!";
inline constexpr wchar_t kQuoteMark[] = L"\" ";
inline constexpr wchar_t kBulletMark[] = L"\u2022";
// The three marks the lists draw, in this order, for measuring their widths.
inline constexpr std::array<std::wstring_view, 3> kRowMarks{kCheckMark, kAttentionMark,
                                                            kBulletMark};

// The characters that name entry leaves out: project, measurement and file names (no
// extension, so no full stop either), and names that carry an extension (exports,
// pictures).
inline constexpr wchar_t kNameExcludedChars[] = L"./\\|?*<>:\"";
inline constexpr wchar_t kFileNameExcludedChars[] = L"/\\|?*<>:\"";

// --- Default content rectangle -------------------------------------------------------

// The rectangle of the main window left to screens, dialogs and lists, with its width and
// height. Starts as (125, 2, 675, 470), 550 x 468; the layout step overwrites it with the
// real layout. UI thread only.
struct ScreenArea {
    int32_t left = 125;
    int32_t top = 2;
    int32_t right = 675;
    int32_t bottom = 470;
    int32_t width = 550;
    int32_t height = 468;
};
ScreenArea& screen_area();
// The top of the content of the newest screen; 2 at start, set by each new screen. UI
// thread only.
int32_t& content_top();

// --- Brand editions ------------------------------------------------------------------

// The instrument's brand editions by brand id: 0 is no edition; ids 7 and above do not
// exist.
inline constexpr std::array<std::string_view, 7> kBrandNames{"None",    "Vorla", "XB",     "ZQB",
                                                             "VorlaEx", "Dudiz", "RovozUv"};
// The partner editions.
inline constexpr std::array<uint8_t, 2> kPartnerBrands{2, 3};
// The brand id of a whole name, compared exactly (case included); 0 when no edition has it.
uint8_t brand_id_of(std::string_view name);

}  // namespace r6600
