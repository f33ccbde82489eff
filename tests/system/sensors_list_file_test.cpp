/*
 * Checks the JSON file that holds the sensor catalogue: the form in which it is written, the rules
 * for reading its elements, the errors and the backup. Python's json module reads what the C++
 * code writes and writes what it reads, so a mistake shared by the C++ writer and reader cannot
 * hide itself. Failures come as a UtilsError whose first message is a general sentence, with the
 * cause beneath it. Most tests pass a path of their own; the last sets the program's paths and
 * uses the calls that take none.
 */
#include "system/sensors_list_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "capture_hooks.h"
#include "core/sensor_common.h"
#include "system/app_paths.h"
#include "test_files.h"

namespace {

using Messages = std::deque<std::wstring>;
using test::TempDir;
namespace fs = std::filesystem;

class SensorsListFile : public test::CaptureHooks {
  protected:
    static r6600::SensorCatalogueEntry Entry(const std::string& name, float sensitivity) {
        r6600::SensorCatalogueEntry entry;
        r6600::set_sensor_name(entry.name, name);
        entry.sensitivity = sensitivity;
        return entry;
    }
    // The key is taken from the entry itself, so the two cannot differ. Adding a name a second
    // time replaces the first entry.
    static void Add(r6600::SensorCatalogue& list, const r6600::SensorCatalogueEntry& entry) {
        list.entries.insert_or_assign(std::string(entry.GetName()), entry);
    }
    // The messages of the error that reading throws (a marker when nothing is thrown).
    static Messages ReadFailure(r6600::SensorCatalogue& list, const std::wstring& path) {
        try {
            utils::read_sensors_list_file(list, path);
        } catch (const utils::UtilsError& error) {
            // The messages are returned by value, because the error object ends with this handler.
            return error.Messages();
        }
        // A single marker instead of an empty result: the callers expect at least two messages, so
        // a read that wrongly succeeds fails there and the marker tells why.
        return {L"<nothing thrown>"};
    }

    TempDir dir_;
};

TEST_F(SensorsListFile, WrittenFileIsSortedJsonEndingWithLineFeed) {
    r6600::SensorCatalogue list;
    Add(list, Entry("beta", 100.0f));
    Add(list, Entry("Alpha", 10.0f));
    // The bytes C3 A4 are one UTF-8 letter; the escape ends at the x, which is no hex digit. Names
    // are ordered by unsigned bytes: Alpha, beta, inf, then this one. A comparison of signed chars
    // would put it first.
    Add(list, Entry("\xC3\xA4x", 1.0f));  // a name whose first byte sorts after ASCII
    // Standard JSON has no number for infinity. Python must print it as inf below, which it does
    // for a number but not for a text such as "Infinity".
    r6600::SensorCatalogueEntry infinite = Entry("inf", INFINITY);
    infinite.icp = true;
    infinite.offset = -2.5f;
    Add(list, infinite);
    const fs::path file = dir_ / "Sensors/sensors.json";
    // The folder Sensors is not made by the test, so the writer has to create it.
    utils::write_sensors_list_file(list, dir_.Wide("Sensors/sensors.json"));

    const std::string checked = test::run_python(
        "import json, sys\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "print(raw.endswith(b'\\n'))\n"
        "doc = json.loads(raw.decode('utf-8'))\n"
        "print(list(doc.keys()))\n"
        "entries = doc['sensors']\n"
        "names = [e['name'].encode('utf-8') for e in entries]\n"
        "print(names == sorted(names), len(names))\n"
        "print(all(list(e.keys()) == sorted(e.keys()) for e in entries))\n"
        "print(list(entries[0].keys()), list(entries[0]['unit'].keys()))\n"
        "inf = [e for e in entries if e['name'] == 'inf'][0]\n"
        "print(inf['icp'], inf['sensitivity'], inf['offset'])\n",
        file);
    EXPECT_EQ(checked,
              "True\n['sensors']\nTrue 4\nTrue\n"
              "['icp', 'name', 'offset', 'sensitivity', 'unit'] ['id', 'prefix', 'user']\n"
              "True inf -2.5");

    r6600::SensorCatalogue read;
    utils::read_sensors_list_file(read, dir_.Wide("Sensors/sensors.json"));
    // An assertion that stops the test, since at() below would throw for an entry that is missing.
    ASSERT_EQ(read.entries.size(), 4u);
    for (const auto& [name, entry] : list.entries)
        EXPECT_EQ(read.entries.at(name), entry) << name;
}

TEST_F(SensorsListFile, EmptyListIsWrittenAsNullAndReadBackEmpty) {
    r6600::SensorCatalogue list;
    // The list becomes null and not an empty array, so the reader has to accept null as a list
    // without entries.
    utils::write_sensors_list_file(list, dir_.Wide("sensors.json"));
    EXPECT_EQ(test::run_python("import json, sys\n"
                               "raw = open(sys.argv[1], 'rb').read()\n"
                               "print(json.loads(raw), raw.endswith(b'\\n'))\n",
                               dir_ / "sensors.json"),
              "{'sensors': None} True");
    // An old entry is put in before each read to show that reading replaces the contents and does
    // not add to them.
    Add(list, Entry("old", 1.0f));
    utils::read_sensors_list_file(list, dir_.Wide("sensors.json"));
    EXPECT_TRUE(list.entries.empty());

    // No file at all: an empty list and no error.
    Add(list, Entry("old", 1.0f));
    utils::read_sensors_list_file(list, dir_.Wide("missing.json"));
    EXPECT_TRUE(list.entries.empty());
    EXPECT_TRUE(Log().empty());
}

TEST_F(SensorsListFile, ReadingFollowsTheElementRules) {
    const fs::path file = dir_ / "sensors.json";
    // Python writes this file so that it can hold elements the C++ writer would not produce:
    // repeated, missing and overlong names, and values of the wrong type.
    const std::string made = test::run_python(
        "import json, sys\n"
        "long_name = 'n' * 200\n"
        "sensors = [\n"
        "  {'name': 'dup', 'sensitivity': 1.5},\n"
        "  {'name': 'dup', 'sensitivity': 2.5, 'icp': 1},\n"
        "  {'name': 'inf', 'sensitivity': 'Infinity', 'offset': '-Infinity'},\n"
        "  {'name': 'abc', 'sensitivity': 'abc', 'icp': 'yes'},\n"
        "  {'name': long_name},\n"
        "  {'name': '', 'sensitivity': 3},\n"
        "  {'sensitivity': 4},\n"
        "  {'name': 'unit', 'unit': {'id': 3, 'prefix': 5, 'user': 'x'}},\n"
        "]\n"
        "open(sys.argv[1], 'w').write(json.dumps({'sensors': sensors}))\n"
        "print('ok')\n",
        file);
    ASSERT_EQ(made, "ok");

    r6600::SensorCatalogue list;
    utils::read_sensors_list_file(list, dir_.Wide("sensors.json"));
    // Eight elements leave five entries: the two named dup become one, and the elements with an
    // empty name or none are dropped.
    ASSERT_EQ(list.entries.size(), 5u);
    const r6600::SensorCatalogueEntry& dup = list.entries.at("dup");
    // The later of two equal names wins, and the number 1 counts as true for icp.
    EXPECT_EQ(dup.sensitivity, 2.5f);
    EXPECT_TRUE(dup.icp);
    // Infinity is also accepted as quoted text, with its sign.
    EXPECT_TRUE(std::isinf(list.entries.at("inf").sensitivity));
    EXPECT_GT(list.entries.at("inf").sensitivity, 0);
    EXPECT_TRUE(std::isinf(list.entries.at("inf").offset));
    EXPECT_LT(list.entries.at("inf").offset, 0);
    // Text that is no number gives a sensitivity of 1, and the text "yes" does not switch icp on.
    // The entry itself is kept.
    EXPECT_EQ(list.entries.at("abc").sensitivity, 1.0f);
    EXPECT_FALSE(list.entries.at("abc").icp);
    // The name of 200 letters is cut to 127, and the cut name is also the key.
    EXPECT_EQ(list.entries.count(std::string(127, 'n')), 1u);
    EXPECT_EQ(list.entries.at("unit").unit.GetPrefix(), 5);
}

TEST_F(SensorsListFile, SyntaxErrorIsReportedOverTheParsersText) {
    test::write_bytes(dir_ / "sensors.json", "{\"sensors\": [ {\"name\": \"a\" ");
    r6600::SensorCatalogue list;
    Add(list, Entry("kept?", 1.0f));
    const Messages messages = ReadFailure(list, dir_.Wide("sensors.json"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], L"Error while reading sensors list.");
    EXPECT_NE(messages[1].find(L"Line 1"), std::wstring::npos) << messages[1];
    // The entry added before the read is gone: a failed read leaves an empty list, not the old
    // one.
    EXPECT_TRUE(list.entries.empty());
    ASSERT_EQ(Log().size(), 2u);
    // The log gets the parser's text first and the general sentence second, the reverse of the
    // order in the error, and the sentence has no full stop there.
    EXPECT_EQ(Log()[0], messages[1]);
    EXPECT_EQ(Log()[1], L"Error while reading sensors list");

    // A file that cannot be read: its code's text beneath the sentence.
    fs::create_directory(dir_ / "dir.json");
    const Messages unreadable = ReadFailure(list, dir_.Wide("dir.json"));
    ASSERT_GE(unreadable.size(), 2u);
    EXPECT_EQ(unreadable[0], L"Error while reading sensors list.");
    EXPECT_EQ(unreadable[1], L"Reading error");
}

TEST_F(SensorsListFile, PreviousFileSurvivesAsBackupAndFailuresKeepIt) {
    const std::wstring path = dir_.Wide("Sensors/sensors.json");
    r6600::SensorCatalogue first;
    Add(first, Entry("first", 1.0f));
    utils::write_sensors_list_file(first, path);
    // Taken before the second write, which moves this file aside.
    const std::string first_bytes = test::read_bytes(dir_ / "Sensors/sensors.json");

    r6600::SensorCatalogue second;
    Add(second, Entry("second", 2.0f));
    utils::write_sensors_list_file(second, path);
    // The backup stays after a successful write and holds the previous save byte for byte; only
    // the temporary file is gone.
    EXPECT_EQ(test::read_bytes(dir_ / "Sensors/sensors.json.backup"), first_bytes);
    EXPECT_FALSE(fs::exists(dir_ / "Sensors/sensors.json.tmp"));
    r6600::SensorCatalogue read;
    utils::read_sensors_list_file(read, path);
    EXPECT_EQ(read.entries.count("second"), 1u);

    // The directory cannot be created (a file stands in its way).
    test::write_bytes(dir_ / "blocked", "");
    try {
        utils::write_sensors_list_file(second, dir_.Wide("blocked/sensors.json"));
        ADD_FAILURE() << "nothing thrown";
    } catch (const utils::UtilsError& error) {
        EXPECT_EQ(error.First(), L"Error while writing sensors list.");
        EXPECT_GE(error.Messages().size(), 2u);
    }
    // A failed write leaves the caller's list as it was, so it can be written again elsewhere.
    EXPECT_EQ(second.entries.size(), 1u);
}

TEST_F(SensorsListFile, ProgramPathsLeadToTheDataDirectory) {
    // The calls below take no path and derive it from these two, so the paths must be set first.
    // The file then lands under data in the work folder, not beside the program.
    init_app_paths(dir_.Wide("work"), dir_.Wide("program/bin/prog"));
    r6600::SensorCatalogue list;
    Add(list, Entry("s", 3.0f));
    utils::write_sensors_list(list);
    EXPECT_TRUE(fs::exists(dir_ / "work/data/Sensors/sensors.json"));
    r6600::SensorCatalogue read;
    utils::read_sensors_list(read);
    EXPECT_EQ(read.entries.size(), 1u);
}

}  // namespace
