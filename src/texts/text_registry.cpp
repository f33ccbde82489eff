/*
 * Keeps the sections in one fixed order and runs language files through them. Reading scans for
 * header lines and hands the shared reader to the matching section, which consumes its own entry
 * lines before the scan goes on. The registry and the labels bound in RegisterAll hold addresses
 * of texts, so a newly loaded language shows through them without binding again. RegisterAll has
 * to run before a language is loaded, because only registered sections are reset, read or written.
 */
#include "texts/text_registry.h"

#include <climits>

#include "core/stream_mem.h"
#include "params/ex_texts.h"
#include "system/section_texts.h"
#include "system/text_file.h"
#include "system/text_helpers.h"
#include "texts/about_texts.h"
#include "texts/analyzer_texts.h"
#include "texts/animation_texts.h"
#include "texts/balancer_settings_texts.h"
#include "texts/balancing_texts.h"
#include "texts/bearing_texts.h"
#include "texts/button_texts.h"
#include "texts/calibration_texts.h"
#include "texts/common_texts.h"
#include "texts/date_texts.h"
#include "texts/gallery_texts.h"
#include "texts/gearbox_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/graph_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/keyboard_texts.h"
#include "texts/language_line_reader.h"
#include "texts/limits_texts.h"
#include "texts/lubrication_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "texts/motor_current_texts.h"
#include "texts/notes_texts.h"
#include "texts/recording_texts.h"
#include "texts/sensor_texts.h"
#include "texts/sound_texts.h"
#include "texts/status_texts.h"
#include "texts/subtype_texts.h"
#include "texts/tevra_settings_texts.h"
#include "texts/tevra_texts.h"

namespace {

// The section name of a header line: the text between its first "[" and the first "]"
// after it; false when there is none or it is empty.
bool header_name(const std::wstring& line, std::wstring& name) {
    // For "x [Menu] y" the brackets are at 2 and 7, so the name is the 4 characters from position
    // 3. "[]" is refused because its closing bracket directly follows the opening one.
    const std::size_t open = line.find(L'[');
    if (open == std::wstring::npos)
        return false;
    const std::size_t close = line.find(L']', open + 1);
    if (close == std::wstring::npos || close == open + 1)
        return false;
    name = line.substr(open + 1, close - open - 1);
    return true;
}

// The lookup through which the utility layer, below this library, reads its texts.
bool lookup_section_text(std::wstring_view section, std::wstring_view key, std::wstring& out) {
    // Searches the global registry and copies the text as it is now, translated or default. On a
    // miss the caller's string is left untouched.
    for (const TextSection* registered : text_registry().GetSections()) {
        if (registered->GetName() != section)
            continue;
        const int index = registered->FindEntry(key);
        // Section names are unique in the registry, so once the section matched there is no other
        // one to try for a missing key.
        if (index < 0)
            return false;
        out = *registered->GetEntries()[static_cast<std::size_t>(index)].target;
        return true;
    }
    return false;
}

}  // namespace

// Keeps only the address, so the section must stay alive and in place for as long as the registry
// is used. Refusing known names is also what makes a second RegisterAll harmless.
void TextRegistry::Register(TextSection& section) {
    if (section.GetName().empty() || FindSection(section.GetName()) != nullptr)
        return;
    sections_.push_back(&section);
}

TextSection* TextRegistry::FindSection(const std::wstring& name) const {
    for (TextSection* section : sections_) {
        if (section->GetName() == name)
            return section;
    }
    return nullptr;
}

// This order is also the one ReadLanguage expects. Moving, adding or removing a section makes
// language files written with the former order count as different, although their known sections
// are still found by name.
void TextRegistry::RegisterAll() {
    // The order of the sections in a written language file.
    Register(texts::Localization());
    Register(texts::Alphabet());
    Register(texts::Keyboard());
    Register(texts::Common());
    Register(texts::SignalSource());
    Register(texts::Moduls());
    Register(texts::Buttons());
    Register(texts::DlgFind());
    Register(texts::Graph());
    Register(texts::Menu());
    Register(texts::MenuSensors());
    Register(texts::MenuGlobals());
    Register(texts::ShortcutsDlg());
    Register(texts::Profiles());
    Register(texts::RunupGlobals());
    Register(texts::RunupGlobalsTimeUnits());
    Register(texts::MenuBalancer());
    Register(texts::MenuBalancerSettings());
    Register(texts::MenuMeas());
    Register(texts::MenuAnalyzer());
    Register(texts::MenuProject());
    Register(texts::Launcher());
    Register(texts::Analyzer());
    Register(texts::Messages());
    Register(texts::MeasDlg());
    Register(texts::GlobalDlg());
    Register(texts::TrigDlg());
    Register(texts::TachoSensorDlg());
    Register(texts::SensorDlg());
    Register(texts::Balancer());
    Register(texts::BalancerError());
    Register(texts::BalancerProtocol());
    Register(texts::BalancerBasicDlg());
    Register(texts::BalancerRotorDlg());
    Register(texts::Error());
    Register(texts::DeviceMsg());
    Register(texts::GraphPropertiesDlg());
    Register(texts::SynchTable());
    Register(texts::RecordDlg());
    Register(texts::Recorder());
    Register(texts::TevraDlg());
    Register(texts::Tevra());
    Register(texts::MCADlg());
    Register(texts::MCA());
    Register(texts::PomurDlg());
    Register(texts::Pomur());
    Register(texts::BumpTest());
    Register(texts::BumpTestDlg());
    Register(texts::CalibDlg());
    Register(texts::Calib());
    Register(texts::Subtypes());
    Register(texts::DateFormat());
    Register(texts::DateTimeDlg());
    Register(texts::AboutDlg());
    Register(texts::InterfaceError());
    Register(texts::BufferError());
    Register(texts::IsoSettingsDlg());
    Register(texts::NotesDlg());
    Register(texts::PredefNotes());
    Register(texts::Stethoscope());
    Register(texts::StethoscopeDialog());
    Register(texts::BearingSettingsDlg());
    Register(texts::BearingDatabaseError());
    Register(texts::AnalyzerExport());
    Register(texts::ZEP());
    Register(texts::SpeedDetection());
    Register(texts::Ultrasound());
    Register(texts::Camera());
    Register(texts::IRCamera());
    Register(texts::Galery());
    Register(texts::Calculator());
    Register(texts::BearingsCalculator());
    Register(texts::BeltFreqCalculator());
    Register(texts::GearboxCalculator());
    Register(texts::Limits());
    Register(texts::WavAnimation());

    // The labels of the limits setup.
    auto& labels = r6600::Ex::texts;
    // The labels point into the static section objects, so each assignment stores the address of a
    // live text and not its current wording.
    const auto& limits = texts::Limits();
    const auto& iso = texts::IsoSettingsDlg();
    labels["limits"] = &limits.Limits;
    labels["type"] = &limits.Type;
    labels["vorla"] = &limits.TypeVorla;
    labels["iso10816"] = &limits.TypeIso20816;
    labels["user"] = &limits.TypeUser;
    labels["none"] = &limits.TypeNone;
    labels["coef"] = &limits.LimitsMultiplier;
    labels["alarm_ids"] = &limits.Alarm;
    labels["lim_vals"] = &limits.LimitValue;
    labels["lim_unit"] = &texts::MeasDlg().Unit;
    labels["mach_grp"] = &iso.Group;
    labels["mach_fnd"] = &iso.Foundation;
    labels["rigid"] = &iso.FoundationRigid;
    labels["flexible"] = &iso.FoundationFlexible;
    labels["add_limit"] = &limits.AddLimitValue;
    labels["delete_limit"] = &limits.delete_;
    labels["edit_limit"] = &limits.edit;
    labels["Ok"] = &limits.Ok;
    labels["Warning"] = &limits.Warning;
    labels["Alert"] = &limits.Alert;
    labels["Danger"] = &limits.Danger;
    labels["MsgNotSortLimits"] = &limits.MsgNotSortLimits;
    labels["MsgIsoSelGrpWrn"] = &limits.MsgIsoSelGrpWrn;
    labels["invalid_value"] = &texts::Messages().InvalidValue;
    labels["null_value"] = &texts::Messages().InvalidValue;

    // The lookup function takes no registry argument and always reads the global one, so a
    // separate registry must not install it.
    if (this == &text_registry())
        utils::set_section_text_lookup(&lookup_section_text);
}

// The reset comes first so that a text lacking in the new language shows its English default and
// not the wording of the language loaded before. There is no reset between the two files: the
// brand file changes just the entries it contains. A brand file holding only some sections
// therefore works, but makes the result true.
bool TextRegistry::LoadLanguage(const std::wstring& path, const std::wstring& brand) {
    ResetAll();
    bool differs = ReadLanguageFile(path);
    // Read in every case, after the language file, so that the brand's texts win.
    if (!brand.empty() && ReadLanguageFile(brand))
        differs = true;
    return differs;
}

bool TextRegistry::ReadLanguageFile(const std::wstring& path) {
    LanguageLineReader reader;
    // An unreadable file also gives false, so LoadLanguage treats it like a file that matched, and
    // the texts stay as they were.
    if (!reader.Open(path))
        return false;
    return ReadLanguage(reader);
}

bool TextRegistry::ReadLanguageBytes(std::string_view bytes) {
    // The stream works on this vector and not on the caller's bytes. It is declared before the
    // stream and the reader so that it is destroyed after both.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    r6600::StreamMem stream;
    stream.AttachVector(&copy);
    LanguageLineReader reader;
    reader.Attach(stream);
    return ReadLanguage(reader);
}

// Follows the file with the index of the section that should come next. With sections A, B, C and
// a file holding A and C, A moves the index to 1; C is not B, so it is searched by name, read, and
// the index becomes 3. The result is true because of the gap.
bool TextRegistry::ReadLanguage(LanguageLineReader& reader) {
    std::size_t expected = 0;
    bool mismatch = false;
    std::wstring line;
    std::wstring name;
    while (reader.ReadLine(line)) {
        if (!header_name(utils::trim(line), name))
            continue;
        // The normal case: the header is the expected one and needs no search. ReadEntries
        // advances the same reader, so the loop resumes after the line that ended the section.
        if (expected < sections_.size() && sections_[expected]->GetName() == name) {
            if (sections_[expected]->ReadEntries(reader))
                mismatch = true;
            ++expected;
            continue;
        }
        mismatch = true;
        // Stays at the end if the name is unknown, so the next header is searched by name as well.
        // A known section sets it to its own successor, and the reading is in step again.
        expected = sections_.size();
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            if (sections_[i]->GetName() == name) {
                // The result can be ignored here since the mismatch is already recorded. A section
                // occurring twice is read twice, and the later texts win.
                sections_[i]->ReadEntries(reader);
                expected = i + 1;
                break;
            }
        }
    }
    reader.Close();
    // Derived after the whole file is read, since CodePageNum is itself an entry that the file may
    // have replaced.
    texts::Localization().CodePage = code_page_from_text(texts::Localization().CodePageNum);
    // The index check catches sections missing at the end of the file: stopping after A and B of
    // three leaves 2, with no mismatch seen on the way.
    return mismatch || expected != sections_.size();
}

// Builds the complete text in memory before the file is opened.
void TextRegistry::WriteLanguageFile(const std::wstring& path) const {
    std::wstring text;
    for (const TextSection* section : sections_) {
        text += L'[';
        text += section->GetName();
        text += L"]\r\n";
        section->WriteEntries(text);
        // This empty line ends the section for ReadEntries. Without it the next header would be
        // taken as the ending line and consumed, and that section would be skipped on reading.
        text += L"\r\n";
    }
    TextFile file;
    if (file.OpenWrite(path, 0))
        file.WriteUtf16(text);
    file.Close();
}

void TextRegistry::ResetAll() {
    for (TextSection* section : sections_)
        section->ResetToDefaults();
}

// One entry still marked as untranslated in one section is enough.
bool TextRegistry::HasUntranslated() const {
    for (const TextSection* section : sections_) {
        if (section->HasUntranslated())
            return true;
    }
    return false;
}

// Built on the first call and empty until RegisterAll has run on it.
TextRegistry& text_registry() {
    static TextRegistry registry;
    return registry;
}

// "1250 x" gives 1250, while "x1250" and an empty text give 1252. The result is never 0, which the
// text conversions would take as UTF-8.
int code_page_from_text(const std::wstring& text) {
    long long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            break;
        value = value * 10 + (c - L'0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the number
        // is.
        if (value > INT_MAX)
            return 1252;
    }
    return value == 0 ? 1252 : static_cast<int>(value);
}
