// The readers that repair a file from another copy, when the file could not be read for a
// moment (no free descriptor, no permission): the failure is answered, no file on the disc
// changes, and the next reading finds the newest save. Damage is still repaired.

#include <gtest/gtest.h>

#include <unistd.h>

#include <complex>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture_hooks.h"
#include "core/sensor_common.h"
#include "generation_list.h"
#include "storage/analyser_test_util.h"
#include "storage/balancing_test_util.h"
#include "support/child_process.h"
#include "system/app_paths.h"
#include "system/quick_template.h"
#include "system/safe_list_file.h"
#include "system/section_texts.h"
#include "system/sensors_list_file.h"
#include "system/settings_store.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using r6600::NoError;
using r6600::Ret;

// Every file below the folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = test::read_bytes(entry.path());
    }
    return files;
}

using test::GenerationList;

// One reader with recovery over the files of its folder: saves of numbered generations,
// the reading that is made to fail, and a normal reading that tells the generation found.
class Reader {
  public:
    virtual ~Reader() = default;
    virtual const char* Name() const = 0;
    virtual void Save(const fs::path& folder, int generation) = 0;
    // Runs in the child before the failure begins.
    virtual void Prepare(const fs::path&) {}
    // The reading while nothing can be opened; true when it answered a failure.
    virtual bool FailingRead(const fs::path& folder) = 0;
    // Runs in the child once files open again: what the program may do next with what the
    // failed reading left it. It must not write over the files.
    virtual void FollowUp(const fs::path&) {}
    // The generation a normal reading finds; 0 when it fails.
    virtual int ReadBack(const fs::path& folder) = 0;
};

class AnalyserProject : public Reader {
  public:
    const char* Name() const override { return "analyser project"; }
    void Save(const fs::path& folder, int generation) override {
        fs::create_directories(folder / "proj");
        r6600::ProjectAnalyser p;
        p.AppendItem(analyser_test::make_root());
        for (int i = 0; i < generation; ++i)
            analyser_test::add(p, 1, ("machine" + std::to_string(i)).c_str());
        ASSERT_EQ(p.SaveTo(test::wide(folder), L"proj"), NoError);
    }
    bool FailingRead(const fs::path& folder) override {
        const Ret r = project_.Open(test::wide(folder), L"proj", false);
        return r != NoError && !project_.IsOpen();
    }
    void FollowUp(const fs::path&) override {
        project_.Save();
        project_.SaveExtras();
    }
    int ReadBack(const fs::path& folder) override {
        r6600::ProjectAnalyser p;
        if (p.Open(test::wide(folder), L"proj", false) != NoError)
            return 0;
        return static_cast<int>(p.GetCount()) - 1;
    }

  private:
    r6600::ProjectAnalyser project_;
};

class SafeList : public Reader {
  public:
    const char* Name() const override { return "safe list file"; }
    void Save(const fs::path& folder, int generation) override {
        GenerationList list{std::vector<int32_t>(static_cast<std::size_t>(generation), generation)};
        utils::save_list_safely(list, test::wide(folder / "list"), L"List", true);
        // A save stopped before it removed its backup leaves the one before it there.
        if (generation == 1)
            fs::copy_file(folder / "list", folder / "first");
        else
            fs::rename(folder / "first", folder / "list.backup");
    }
    bool FailingRead(const fs::path& folder) override {
        test::shown_messages().clear();
        GenerationList list;
        utils::load_list_with_recovery(list, test::wide(folder / "list"), L"List", true);
        return list.items.empty() && test::shown_messages().size() == 1 &&
               test::shown_messages()[0].text == L"Error while loading\nList";
    }
    int ReadBack(const fs::path& folder) override {
        GenerationList list;
        utils::load_list_with_recovery(list, test::wide(folder / "list"), L"List", true);
        const int generation = list.items.empty() ? 0 : list.items[0];
        return list.items == std::vector<int32_t>(list.items.size(), generation) &&
                       list.items.size() == static_cast<std::size_t>(generation)
                   ? generation
                   : 0;
    }
};

class SensorsLibrary : public Reader {
  public:
    const char* Name() const override { return "sensors.json"; }
    void Save(const fs::path& folder, int generation) override {
        r6600::SensorCatalogue list;
        r6600::SensorCatalogueEntry entry;
        r6600::set_sensor_name(entry.name, "g" + std::to_string(generation));
        list.entries.insert_or_assign(std::string(entry.GetName()), entry);
        utils::write_sensors_list_file(list, Path(folder));
    }
    bool FailingRead(const fs::path& folder) override {
        r6600::SensorCatalogue list;
        try {
            utils::read_sensors_list_file(list, Path(folder));
        } catch (const utils::UtilsError&) {
            return list.entries.empty();
        }
        return false;
    }
    int ReadBack(const fs::path& folder) override {
        r6600::SensorCatalogue list;
        utils::read_sensors_list_file(list, Path(folder));
        if (list.entries.size() != 1)
            return 0;
        return std::stoi(list.entries.begin()->first.substr(1));
    }

  private:
    static std::wstring Path(const fs::path& folder) {
        return test::wide(folder / "Sensors" / "sensors.json");
    }
};

class SettingsFile : public Reader {
  public:
    const char* Name() const override { return "settings store"; }
    void Save(const fs::path& folder, int generation) override {
        SettingsStore store;
        store.Init(test::wide(folder / "KT7.cfg"), test::wide(folder / "Profiles"));
        store.SetProfileName(L"g" + std::to_wstring(generation));
    }
    void Prepare(const fs::path& folder) override {
        store_.Init(test::wide(folder / "KT7.cfg"), test::wide(folder / "Profiles"));
    }
    // Reading the file again, as after an import; the program goes on with what it holds.
    bool FailingRead(const fs::path&) override { return !store_.Reload(); }
    void FollowUp(const fs::path&) override {
        store_.SetText(L"globals", L"language", L"DEU");
        store_.SetProfileName(L"g9");
        store_.SaveAll();
    }
    int ReadBack(const fs::path& folder) override {
        SettingsStore store;
        store.Init(test::wide(folder / "KT7.cfg"), test::wide(folder / "Profiles"));
        const std::wstring name = store.GetProfileName();
        return name.size() == 2 && name[0] == L'g' ? name[1] - L'0' : 0;
    }

  private:
    SettingsStore store_;
};

class BalancingJob : public Reader {
  public:
    const char* Name() const override { return "balancing job file"; }
    // Each generation measures one more run.
    void Save(const fs::path& folder, int generation) override {
        r6600::ProjectBalancer b;
        balancing_test::build(b, balancing_test::setup_for(1), {{10, 0}}, {{10, 0}});
        for (int run = 1; run < generation; ++run)
            balancing_test::measure(b, run, 0, {10, 10.0 * run});
        runs_[b.RunCount()] = generation;
        b.directory = test::wide(folder);
        b.name = L"rotor";
        ASSERT_EQ(b.Save(), NoError);
    }
    bool FailingRead(const fs::path& folder) override {
        return job_.Open(test::wide(folder), L"rotor") != NoError && !job_.IsOpen();
    }
    void FollowUp(const fs::path&) override { job_.Save(); }
    int ReadBack(const fs::path& folder) override {
        r6600::ProjectBalancer b;
        return b.Open(test::wide(folder), L"rotor") == NoError ? runs_[b.RunCount()] : 0;
    }

  private:
    r6600::ProjectBalancer job_;
    std::map<int32_t, int> runs_;  // run count saved -> generation
};

// The program's measurement templates: a list file that the program falls back from to its
// built-in templates, which must then never be saved over the user's own.
class MeasTemplates : public Reader {
  public:
    const char* Name() const override { return "measurement templates"; }
    void Save(const fs::path& folder, int generation) override {
        Use(folder);
        QuickTemplateList& list = quick_templates();
        list.Clear();
        for (int i = 0; i < generation; ++i) {
            r6600::DataCellTypeParam p;
            p.type = r6600::DataTypeSpec;
            p.LoadDefaultSettings();
            list.Insert(QuickTemplate("g" + std::to_string(generation), p), list.Count());
        }
        save_quick_templates();
        reset_quick_templates();
    }
    void Prepare(const fs::path& folder) override { Use(folder); }
    bool FailingRead(const fs::path&) override {
        return quick_templates().Count() == QuickTemplateList::Defaults().size();
    }
    void FollowUp(const fs::path&) override {
        quick_templates().Erase(0);
        save_quick_templates();
    }
    int ReadBack(const fs::path& folder) override {
        Use(folder);
        const QuickTemplateList& list = quick_templates();
        const std::string first = list.Count() > 0 ? list.At(0).name : std::string();
        const int generation = first.size() == 2 && first[0] == 'g' ? first[1] - '0' : 0;
        reset_quick_templates();
        return generation;
    }

  private:
    static void Use(const fs::path& folder) {
        init_app_paths(test::wide(folder / "work"), test::wide(folder / "program/bin/prog"));
        reset_quick_templates();
    }
};

std::vector<std::unique_ptr<Reader>> readers() {
    std::vector<std::unique_ptr<Reader>> all;
    all.push_back(std::make_unique<AnalyserProject>());
    all.push_back(std::make_unique<SafeList>());
    all.push_back(std::make_unique<SensorsLibrary>());
    all.push_back(std::make_unique<SettingsFile>());
    all.push_back(std::make_unique<BalancingJob>());
    all.push_back(std::make_unique<MeasTemplates>());
    return all;
}

// The end of the failure, called as soon as the reader starts to tell of it (a text looked
// up, a log line, a message box): a failure that passes by then lets a reader go on to the
// backup, which must not take the file's place. (It also lets the sanitizers' own checks
// open what they need while the error objects are built.)
std::function<void()> g_end_failure;

bool lookup_that_ends_the_failure(std::wstring_view, std::wstring_view, std::wstring&) {
    if (g_end_failure)
        g_end_failure();
    return false;  // the English texts
}

void log_that_ends_the_failure(int, const std::wstring& line) {
    test::logged_lines().push_back(line);
    if (g_end_failure)
        g_end_failure();
}

int box_that_ends_the_failure(const std::wstring& text, const std::wstring& caption, int) {
    test::shown_messages().push_back({text, caption});
    if (g_end_failure)
        g_end_failure();
    return 1;
}

class ReadFailureRecovery : public test::CaptureHooks {
  protected:
    // Two saves, then the failing reading in a child process between begin and end of the
    // failure; every file must stay as it was and a normal reading give the second save.
    template <typename Begin, typename End>
    void Check(Reader& reader, Begin begin, End end) {
        SCOPED_TRACE(reader.Name());
        test::TempDir dir;
        reader.Save(dir.path(), 1);
        reader.Save(dir.path(), 2);
        const auto before = snapshot(dir.path());
        const int status = test::run_in_child([&] {
            reader.Prepare(dir.path());
            if (!begin(dir.path()))
                return 2;
            bool ended = false;
            g_end_failure = [&] {
                if (!std::exchange(ended, true))
                    end(dir.path());
            };
            utils::set_section_text_lookup(lookup_that_ends_the_failure);
            utils::set_log_sink(log_that_ends_the_failure);
            set_message_box(box_that_ends_the_failure);
            const bool answered = reader.FailingRead(dir.path());
            g_end_failure();
            reader.FollowUp(dir.path());
            return answered ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << "1: no failure answered, 2: the failure could not be made";
        EXPECT_EQ(snapshot(dir.path()), before);
        EXPECT_EQ(reader.ReadBack(dir.path()), 2);
    }
};

TEST_F(ReadFailureRecovery, NoFreeDescriptorChangesNothing) {
    for (const auto& reader : readers()) {
        test::DescriptorsTaken descriptors;
        Check(
            *reader,
            [&](const fs::path&) {
                descriptors.Take();
                return descriptors.Exhausted();
            },
            [&](const fs::path&) { descriptors.Release(); });
    }
}

TEST_F(ReadFailureRecovery, FolderWithoutPermissionChangesNothing) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    for (const auto& reader : readers()) {
        std::vector<fs::path> locked;
        Check(
            *reader,
            [&](const fs::path& folder) {
                for (const auto& entry : fs::recursive_directory_iterator(folder))
                    if (entry.is_directory())
                        locked.push_back(entry.path());
                locked.push_back(folder);
                for (const fs::path& path : locked)
                    fs::permissions(path, fs::perms::owner_write, fs::perm_options::replace);
                return true;
            },
            [&](const fs::path&) {
                for (auto it = locked.rbegin(); it != locked.rend(); ++it)
                    fs::permissions(*it, fs::perms::owner_all, fs::perm_options::replace);
            });
    }
}

// A script that is missing or damaged still gives way to the backup, the first save.
TEST_F(ReadFailureRecovery, DamagedScriptIsStillRecoveredFromTheBackup) {
    struct Case {
        const char* name;
        bool missing;
        std::size_t cut;  // the script's first bytes, 0: all
        bool secondRoot;
    };
    const Case cases[] = {
        {"script missing", true, 0, false},
        {"header cut in the middle", false, 6, false},
        {"first item cut in the middle", false, 30, false},
        {"an item that is its own parent", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        AnalyserProject project;
        project.Save(dir.path(), 1);
        project.Save(dir.path(), 2);
        const fs::path script = dir / "proj" / "script";
        std::string damaged = test::read_bytes(script);
        if (c.secondRoot) {
            r6600::ProjectAnalyser two;
            two.AppendItem(analyser_test::make_root(1, "first"));
            two.AppendItem(analyser_test::make_root(2, "second"));
            fs::create_directories(dir / "other" / "proj");
            ASSERT_EQ(two.SaveTo(test::wide(dir / "other"), L"proj"), NoError);
            damaged = test::read_bytes(dir / "other" / "proj" / "script");
        }
        if (c.cut != 0)
            damaged.resize(c.cut);
        if (c.missing)
            fs::remove(script);
        else
            test::write_bytes(script, damaged);

        EXPECT_EQ(project.ReadBack(dir.path()), 1);
        EXPECT_FALSE(fs::exists(dir / "proj" / "script.backup"));
        if (c.missing)
            EXPECT_FALSE(fs::exists(dir / "proj" / "script.damaged"));
        else
            EXPECT_EQ(test::read_bytes(dir / "proj" / "script.damaged"), damaged);
    }
}

}  // namespace
