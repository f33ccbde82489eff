#include "system/config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "support/child_process.h"
#include "test_files.h"

namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Decodes a saved settings file: it must be FF FE and UTF-16LE whose lines all end with
// CR LF; prints the text with every CR LF shown as "|".
const char kDecodeSaved[] = R"(
import sys
d = open(sys.argv[1], 'rb').read()
assert d[:2] == b'\xff\xfe', d[:2]
t = d[2:].decode('utf-16-le')
rest = t.replace('\r\n', '|')
assert '\r' not in rest and '\n' not in rest, repr(t)
print(rest)
)";

TEST(Config, SavesExactBytesOnceAndOnlyWhenChanged) {
    TempDir dir;
    const std::wstring path = dir.Wide("KT7.cfg");
    Tools::Config config(path);
    EXPECT_FALSE(fs::exists(dir / "KT7.cfg"));  // reading a missing file creates nothing

    config.SetValue(L"globals", L"precision graph", L"4");
    config.Save();
    EXPECT_EQ(test::run_python(kDecodeSaved, dir / "KT7.cfg"), "[globals]|precision graph=4|");
    const std::string bytes = test::read_bytes(dir / "KT7.cfg");
    EXPECT_EQ(bytes.size(), 2u + 2 * 30u);

    const std::string identity = test::file_identity(dir / "KT7.cfg");
    config.Save();
    config.SetValue(L"globals", L"precision graph", L"4");  // the value it already has
    config.Save();
    EXPECT_EQ(test::file_identity(dir / "KT7.cfg"), identity);
    EXPECT_EQ(test::read_bytes(dir / "KT7.cfg"), bytes);
    EXPECT_FALSE(fs::exists(dir / "KT7.cfg.tmp"));
}

// One input with every edge of the line rules, as UTF-8 and as big-endian UTF-16.
const char kWriteParserInputs[] = R"(
import sys, os
text = ('k0=before any header\n'
        '[ s ]\n'
        ' a = b = c \n'
        '[t] remark\n'
        'k1=in s\n'
        'dup=1\n'
        'dup=2\n'
        '[other]\r\n'
        'o=1\n\n\n'
        '[ s ]\n'
        'k2=merged\n'
        ';x=1\n'
        '#no equals sign\n'
        '=v\n'
        'Dup=case counts\n'
        '[]\n'
        'ignored=yes\n'
        '[ ]\n'
        'ignored too=yes\n'
        '[last]\n'
        'empty=\n')
d = sys.argv[1]
open(os.path.join(d, 'utf8.cfg'), 'wb').write(text.encode('utf-8'))
open(os.path.join(d, 'be.cfg'), 'wb').write(b'\xfe\xff' + text.encode('utf-16-be'))
print('ok')
)";

TEST(Config, ParsesEdgeLinesTheSameInUtf8AndBigEndian) {
    TempDir dir;
    ASSERT_EQ(test::run_python(kWriteParserInputs, dir.path()), "ok");
    for (const char* name : {"utf8.cfg", "be.cfg"}) {
        SCOPED_TRACE(name);
        Tools::Config config(dir.Wide(name));
        const std::wstring none = L"<none>";
        EXPECT_EQ(config.GetValue(L"s", L"a", none), L"b = c");
        EXPECT_EQ(config.GetValue(L"s", L"k1", none), L"in s");  // "[t] remark" is no header
        EXPECT_EQ(config.GetValue(L"t", L"k1", none), none);
        EXPECT_EQ(config.GetValue(L"s", L"dup", none), L"2");
        EXPECT_EQ(config.GetValue(L"s", L"Dup", none), L"case counts");
        EXPECT_EQ(config.GetValue(L"s", L"k2", none), L"merged");
        EXPECT_EQ(config.GetValue(L"s", L";x", none), L"1");
        EXPECT_EQ(config.GetValue(L"other", L"o", none), L"1");
        EXPECT_EQ(config.GetValue(L"last", L"empty", none), L"");
        EXPECT_EQ(config.GetValue(L"", L"k0", none), none);
        EXPECT_EQ(config.GetValue(L"", L"ignored", none), none);
        EXPECT_EQ(config.GetValue(L"S", L"a", none), none);

        // One change rewrites the whole model in its order as FF FE UTF-16LE.
        config.SetValue(L"other", L"o", L"2");
        config.Save();
        EXPECT_EQ(test::run_python(kDecodeSaved, dir / name),
                  "[s]|a=b = c|k1=in s|dup=2|k2=merged|;x=1|Dup=case counts|[other]|o=2|"
                  "[last]|empty=|");
    }
}

TEST(Config, LineBreaksInNamesAndValuesCannotAddLines) {
    TempDir dir;
    const std::wstring path = dir.Wide("KT7.cfg");
    {
        Tools::Config config(path);
        config.SetValue(L"globals", L"precision graph", L"4");
        config.SetValue(L"import", L"name", L"a\n[globals]\nprecision graph=9");
        config.SetValue(L"import\r\n[x]", L"k\n=", L"v\r");
        config.SetValue(L"import", L"nul", std::wstring(L"a\0b", 3));
        config.SetValue(L"import", L"after", L"kept");
    }  // the destructor saves
    Tools::Config again(path);
    EXPECT_EQ(again.GetValue(L"globals", L"precision graph", L""), L"4");
    EXPECT_EQ(again.GetValue(L"import", L"name", L""), L"a [globals] precision graph=9");
    EXPECT_EQ(again.GetValue(L"import  [x]", L"k", L""), L"=v");
    EXPECT_EQ(again.GetValue(L"import", L"nul", L""), L"a b");
    EXPECT_EQ(again.GetValue(L"import", L"after", L""), L"kept");
    EXPECT_EQ(again.GetValue(L"x", L"k", L"<none>"), L"<none>");
}

TEST(Config, SavesOnlyWhatReadingKeeps) {
    TempDir dir;
    const std::wstring path = dir.Wide("KT7.cfg");
    {
        Tools::Config config(path);
        config.SetValue(L"sensor1", L"name", L" motor\u3000\u2000");
        EXPECT_EQ(config.GetValue(L"sensor1", L"name", L""), L"motor");
    }
    Tools::Config again(path);
    EXPECT_EQ(again.GetValue(L"sensor1", L"name", L""), L"motor");
    // A section whose keys are all removed is left out of the file, as reading it would.
    again.SetValue(L"empty", L"k", L"1");
    again.RemoveKey(L"empty", L"k");
    again.Save();
    EXPECT_EQ(test::run_python(kDecodeSaved, dir / "KT7.cfg"), "[sensor1]|name=motor|");
    // The same text with blanks is no change.
    again.SetValue(L"sensor1", L"name", L"motor ");
    fs::remove(dir / "KT7.cfg");
    again.Save();
    EXPECT_FALSE(fs::exists(dir / "KT7.cfg"));
}

TEST(Config, DirtyFlagRules) {
    TempDir dir;
    const std::wstring path = dir.Wide("a.cfg");
    Tools::Config config(path);
    // A new key with an empty value is created but is no change.
    config.SetValue(L"s", L"empty", L"");
    config.Save();
    EXPECT_FALSE(fs::exists(dir / "a.cfg"));
    EXPECT_EQ(config.GetValue(L"s", L"empty", L"<none>"), L"");
    // It reaches the file with the next real change.
    config.SetValue(L"s", L"k", L"1");
    config.Save();
    EXPECT_EQ(test::run_python(kDecodeSaved, dir / "a.cfg"), "[s]|empty=|k=1|");
}

TEST(Config, LoadMergesChangedFileAndIgnoresUnchangedOne) {
    TempDir dir;
    const fs::path file = dir / "m.cfg";
    test::write_bytes(file, "[s]\nk=file\n");
    Tools::Config config(dir.Wide("m.cfg"));
    ASSERT_EQ(config.GetValue(L"s", L"k", L""), L"file");

    // Unchanged file: nothing is read, unsaved changes stay.
    config.SetValue(L"s", L"k", L"memory");
    config.SetValue(L"s", L"only in memory", L"x");
    config.Load();
    EXPECT_EQ(config.GetValue(L"s", L"k", L""), L"memory");

    // Changed file: its values win, keys only in memory stay, the dirty flag is cleared.
    test::write_bytes(file, "[s]\nk=new file\n");
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    config.Load();
    EXPECT_EQ(config.GetValue(L"s", L"k", L""), L"new file");
    EXPECT_EQ(config.GetValue(L"s", L"only in memory", L""), L"x");
    const std::string identity = test::file_identity(file);
    config.Save();  // not dirty: the file stays as it is
    EXPECT_EQ(test::file_identity(file), identity);
    EXPECT_EQ(test::read_bytes(file), "[s]\nk=new file\n");
}

TEST(Config, ReadsUtf8MarkAndAnsiFiles) {
    TempDir dir;
    // Without dropping the UTF-8 mark the first header would be lost.
    test::write_bytes(dir / "bom.cfg", "\xEF\xBB\xBF[globals]\nname=Caf\xC3\xA9\n");
    // Not valid UTF-8: read as the ANSI page (1252), so the accent survives.
    test::write_bytes(dir / "ansi.cfg", "[globals]\nname=Caf\xE9\n");
    // A UTF-16 file of only the mark is an empty model.
    test::write_bytes(dir / "empty.cfg", "\xFF\xFE");
    EXPECT_EQ(Tools::Config(dir.Wide("bom.cfg")).GetValue(L"globals", L"name", L""), L"Caf\u00e9");
    EXPECT_EQ(Tools::Config(dir.Wide("ansi.cfg")).GetValue(L"globals", L"name", L""), L"Caf\u00e9");
    {
        Tools::Config empty(dir.Wide("empty.cfg"));
        EXPECT_EQ(empty.GetValue(L"globals", L"name", L"<none>"), L"<none>");
    }
    EXPECT_EQ(test::read_bytes(dir / "empty.cfg"), "\xFF\xFE");
}

// The whole model as "[section]key=value;..." in file order.
std::wstring model_text(const Tools::Config& config) {
    std::wstring out;
    for (const std::wstring& section : config.GetSectionNames()) {
        out += L"[" + section + L"]";
        for (const std::wstring& key : config.GetKeyNames(section))
            out += key + L"=" + config.GetValue(section, key, L"<none>") + L";";
    }
    return out;
}

TEST(Config, BytesInMemoryReadAsTheFileReads) {
    TempDir dir;
    ASSERT_EQ(test::run_python(kWriteParserInputs, dir.path()), "ok");
    test::write_bytes(dir / "bom.cfg", "\xEF\xBB\xBF[globals]\nname=Caf\xC3\xA9\n");
    test::write_bytes(dir / "ansi.cfg", "[globals]\nname=Caf\xE9\0[cut]\nx=1\n");
    // UTF-16LE with a lone surrogate in the value.
    static const char kLittleEndian[] = "\xFF\xFE[\0a\0]\0\n\0k\0=\0\x00\xD8\n\0";
    test::write_bytes(dir / "le.cfg", std::string(kLittleEndian, sizeof kLittleEndian - 1));
    for (const char* name : {"utf8.cfg", "be.cfg", "bom.cfg", "ansi.cfg", "le.cfg"}) {
        SCOPED_TRACE(name);
        const Tools::Config from_file(dir.Wide(name));
        Tools::Config from_memory(L"");
        from_memory.SetValue(L"kept", L"k", L"v");  // merged into, as a file load merges
        from_memory.LoadBytes(test::read_bytes(dir / name));
        EXPECT_FALSE(from_memory.IsDirty());
        EXPECT_EQ(model_text(from_memory), L"[kept]k=v;" + model_text(from_file));
        EXPECT_NE(model_text(from_file), L"");
    }
}

TEST(Config, FailedSaveKeepsOldFileAndRetries) {
    TempDir dir;
    const fs::path file = dir / "KT7.cfg";
    test::write_bytes(file, "[s]\nk=old\n");
    Tools::Config config(dir.Wide("KT7.cfg"));
    config.SetValue(L"s", L"k", L"new");
    // The temporary file cannot be created: the save fails and changes nothing.
    fs::create_directory(dir / "KT7.cfg.tmp");
    config.Save();
    EXPECT_EQ(test::read_bytes(file), "[s]\nk=old\n");
    // The flag stayed set, so the next save writes.
    fs::remove(dir / "KT7.cfg.tmp");
    config.Save();
    EXPECT_EQ(test::run_python(kDecodeSaved, file), "[s]|k=new|");
}

// A file that is there but cannot be read for a moment may hold every setting: the model
// writes nothing over it, and the next Load reads it although its time has not changed since.
TEST(Config, FileThatFailedToReadIsNotWrittenOverAndIsReadAgain) {
    TempDir dir;
    const fs::path file = dir / "KT7.cfg";
    test::write_bytes(file, "[s]\nk=file\nother=kept\n");
    const int status = test::run_in_child([&] {
        Tools::Config config(dir.Wide("KT7.cfg"));
        config.SetValue(L"s", L"k", L"memory");
        test::write_bytes(file, "[s]\nk=changed\nother=kept\n");
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
        test::DescriptorsTaken descriptors;
        descriptors.Take();
        config.Load();
        const bool unread = !config.IsRead();
        descriptors.Release();
        config.Save();
        const bool untouched = test::read_bytes(file) == "[s]\nk=changed\nother=kept\n";
        config.Load();
        const bool reread = config.IsRead() && config.GetValue(L"s", L"k", L"") == L"changed";
        config.DiscardChanges();
        return (unread ? 0 : 1) | (untouched ? 0 : 2) | (reread ? 0 : 4);
    });
    EXPECT_EQ(status, 0) << "1: read, 2: written over, 4: not read again";
}

TEST(Config, EmptyPathIsNeverReadOrWritten) {
    TempDir dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    {
        Tools::Config config(L"");
        config.SetValue(L"s", L"k", L"v");
        config.Save();
        EXPECT_EQ(config.GetValue(L"s", L"k", L""), L"v");
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
    fs::current_path(previous);
}

// A parameter in the shape of the program's parameter classes.
class TestParam {
  public:
    TestParam(std::wstring key, int value, int default_value)
        : key_(std::move(key)), value_(value), default_(default_value) {}
    std::wstring GetConfigKey() const { return key_; }
    std::wstring GetConfigText() const {
        if (value_ < 0)
            throw std::runtime_error("no text for a negative value");
        return std::to_wstring(value_);
    }
    void SetConfigText(const std::wstring& text) { value_ = std::stoi(text); }
    void SetDefault() { value_ = default_; }
    int value() const { return value_; }

  private:
    std::wstring key_;
    int value_;
    int default_;
};

TEST(Config, LoadsAndSavesParameters) {
    TempDir dir;
    test::write_bytes(dir / "p.cfg", "[meas]\ngood=5\nbad=abc\n[other]\nmissing=7\n");
    Tools::Config config(dir.Wide("p.cfg"));
    config.SelectSection(L"meas");

    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        std::vector<std::shared_ptr<TestParam>> params = {
            std::make_shared<TestParam>(L"good", 1, 10), std::make_shared<TestParam>(L"bad", 2, 20),
            std::make_shared<TestParam>(L"missing", 3, 30)};
        config.LoadParams(params, reset);
        EXPECT_EQ(params[0]->value(), 5);
        EXPECT_EQ(params[1]->value(), reset ? 20 : 2);  // refused text
        EXPECT_EQ(params[2]->value(), reset ? 30 : 3);  // not in the selected section
    }

    std::vector<std::shared_ptr<TestParam>> to_save = {
        std::make_shared<TestParam>(L"good", 6, 0), std::make_shared<TestParam>(L"broken", -1, 0),
        std::make_shared<TestParam>(L"fresh", 8, 0)};
    config.SaveParams(to_save);
    config.Save();
    EXPECT_EQ(test::run_python(kDecodeSaved, dir / "p.cfg"),
              "[meas]|good=6|bad=abc|fresh=8|[other]|missing=7|");
}

}  // namespace
