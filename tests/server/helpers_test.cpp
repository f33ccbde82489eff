// The server's file, process, segment, JSON and line helpers.

#include "server/server_helpers.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "server/text_conversions.h"
#include "support/test_support.h"
#include "system/shared_memory_segment.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(FileExistsTest, OnlyAReadableRegularFileExists) {
    test::TempDir dir;
    test::write_bytes(dir / "a.txt", "x");
    fs::create_directory(dir / "sub");
    ::mkfifo((dir / "fifo").c_str(), 0600);
    const struct {
        std::wstring path;
        bool exists;
    } cases[] = {
        {L"", false},
        {dir.Wide("sub"), false},
        {dir.Wide("missing.txt"), false},
        {dir.Wide("fifo"), false},
        {dir.Wide("a.txt"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileExists(c.path), c.exists) << std::string(c.path.begin(), c.path.end());
}

TEST(ListFilesTest, MatchesWithoutRegardToCaseSkipsDirectoriesAndSorts) {
    test::TempDir dir;
    test::write_bytes(dir / "b.txt", "");
    test::write_bytes(dir / "A.TXT", "");
    test::write_bytes(dir / "c.dat", "");
    fs::create_directory(dir / "d.txt");
    fs::create_directory(dir / "only_dirs");
    fs::create_directory(dir / "only_dirs/x");
    std::vector<std::wstring> names{L"stale"};

    EXPECT_TRUE(ListFiles(test::wide(dir.path()), L"*.txt", names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A.TXT", L"b.txt"}));
    EXPECT_TRUE(ListFiles(test::wide(dir.path()), L"*.*", names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A.TXT", L"b.txt", L"c.dat"}));
    EXPECT_TRUE(ListFiles(dir.Wide("only_dirs"), L"*.*", names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(ListFiles(test::wide(dir.path()), L"*.none", names));
    EXPECT_FALSE(ListFiles(dir.Wide("missing"), L"*.*", names));
    EXPECT_TRUE(names.empty());
}

TEST(DeleteFolderTest, EmptiesTheFolderKeepsItAndNeverFollowsALink) {
    for (const std::string suffix : {"", "/"}) {
        SCOPED_TRACE(suffix);
        test::TempDir dir;
        const fs::path folder = dir / "queue";
        fs::create_directories(folder / "sub/deeper");
        test::write_bytes(folder / "a.bin", "a");
        test::write_bytes(folder / ".hidden", "h");
        test::write_bytes(folder / "sub/deeper/b.bin", "b");
        fs::create_directory(dir / "outside");
        test::write_bytes(dir / "outside/kept.bin", "k");
        fs::create_directory_symlink(dir / "outside", folder / "link");

        EXPECT_TRUE(DeleteFolder(test::wide(folder) + std::wstring(suffix.begin(), suffix.end())));
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_TRUE(fs::exists(dir / "outside/kept.bin"));
    }
}

TEST(DeleteFolderTest, RefusesAnEmptyAMissingOrAnOverlongFolder) {
    test::TempDir dir;
    EXPECT_FALSE(DeleteFolder(L""));
    EXPECT_FALSE(DeleteFolder(dir.Wide("missing")));
    // The folder, "/" and "*.*" must leave room for two terminating zeros in 256 units.
    const std::wstring base = test::wide(dir.path()) + L"/";
    const std::wstring fits = base + std::wstring(kMaxDeletePatternUnits - base.size() - 4, L'f');
    const std::wstring too_long = fits + L"g";
    fs::create_directory(fs::path(std::string(fits.begin(), fits.end())));
    fs::create_directory(fs::path(std::string(too_long.begin(), too_long.end())));
    test::write_bytes(fs::path(std::string(too_long.begin(), too_long.end())) / "x", "x");
    EXPECT_TRUE(DeleteFolder(fits));
    EXPECT_FALSE(DeleteFolder(too_long));
    EXPECT_TRUE(fs::exists(fs::path(std::string(too_long.begin(), too_long.end())) / "x"));
}

TEST(JoinLinesTest, EveryLineIsFollowedByALineFeed) {
    EXPECT_EQ(JoinLines({"a", "bc"}), "a\nbc\n");
    EXPECT_EQ(JoinLines({""}), "\n");
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(JoinLines({"S;x", "", "S;y"}).size(), 9u);
}

TEST(JsonToStringTest, WritesJsonThatAnIndependentReaderParses) {
    Json::Value value;
    value["name"] = "Unit \xC3\xA9 \"1\"";
    value["list"].append(1.5);
    value["list"].append(-2);
    value["empty"] = Json::Value(Json::objectValue);
    std::string text;
    EXPECT_EQ(JsonToString(value, text), 1);
    const auto out = test::run_python_on(
        "import json, sys\n"
        "v = json.load(open(sys.argv[1], encoding='utf-8'))\n"
        "print(v['name'] == 'Unit \\u00e9 \"1\"', v['list'], v['empty'])\n",
        text);
    if (!out)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    EXPECT_EQ(*out, "True [1.5, -2] {}\n");
}

TEST(WriteSegmentIntTest, WritesFourBytesIntoASegmentOpenedForWritingFirst) {
    const std::string name = "r6600test" + std::to_string(::getpid()) + "_segint";
    SharedMemorySegment owner(name);
    ASSERT_TRUE(owner.Create(4));
    SharedMemorySegment writer(name);  // not open yet
    const int32_t value = 7;
    WriteSegmentInt(writer, &value);
    EXPECT_EQ(writer.GetAccessMode(), SharedMemorySegment::AccessReadWrite);
    const auto out = test::python_output(
        "import mmap, struct, sys\n"
        "with open(sys.argv[1], 'rb') as f:\n"
        "    m = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)\n"
        "    print(struct.unpack('<iiii', m[:16]))\n",
        test::quoted("/dev/shm/SharedVorlaData-" + name));
    ::shm_unlink(("/SharedVorlaData-" + name).c_str());
    ::shm_unlink(("/SharedVorlaMutex-" + name).c_str());
    if (!out)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    EXPECT_EQ(*out, "(1, 4, 4, 7)\n");
}

// --- Processes ----------------------------------------------------------------------------

// A copy of sleep started under a program path of the test's tree; killed and reaped at the
// end unless the test reaped it.
class SleepCopy {
  public:
    explicit SleepCopy(const fs::path& program, const passwd* user = nullptr) : program_(program) {
        fs::create_directories(program.parent_path());
        if (!fs::exists(program))
            fs::copy_file("/bin/sleep", program);
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_exec |
                                     fs::perms::others_exec | fs::perms::others_read);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (user != nullptr && (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 ||
                                    ::setuid(user->pw_uid) != 0))
                ::_exit(126);
            const char* argv[] = {program.c_str(), "60", nullptr};
            ::execv(program.c_str(), const_cast<char* const*>(argv));
            ::_exit(127);
        }
    }
    ~SleepCopy() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t Pid() const { return pid_; }
    // Waits until the process runs the program (its exec is done); false when it never does.
    bool WaitRunning() const {
        for (int i = 0; i < 2000; ++i) {
            std::error_code ec;
            if (fs::read_symlink("/proc/" + std::to_string(pid_) + "/exe", ec) == program_)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // Waits until the process is a zombie (ended, not reaped).
    bool WaitZombie() const {
        for (int i = 0; i < 2000; ++i) {
            std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), {});
            const auto paren = text.rfind(')');
            if (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z')
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    int Reap() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }

  private:
    fs::path program_;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

class FindProcessTest : public ::testing::Test {
  protected:
    fs::path Engine() const { return dir_ / "Bin/Mestro"; }
    std::wstring EngineWide() const { return test::wide(Engine()); }

    test::TempDir dir_;
};

TEST_F(FindProcessTest, EngineIsFoundByItsFullPathOrNameAndEndedThroughTheHandle) {
    SleepCopy other(dir_ / "other/Mestro");
    ASSERT_TRUE(other.WaitRunning());
    utils::ProcessHandle handle;
    // A program of the same name elsewhere is not the engine.
    EXPECT_FALSE(FindProcessByName(handle, EngineWide()));
    EXPECT_FALSE(handle.IsOpen());

    SleepCopy engine(Engine());
    ASSERT_TRUE(engine.WaitRunning());
    ASSERT_TRUE(FindProcessByName(handle, EngineWide()));
    EXPECT_EQ(handle.Pid(), engine.Pid());
    EXPECT_TRUE(FindProcessByName(handle, L"MESTRO"));  // one of the copies (or a namesake)
    // Also the handle asked for more than terminating is never inherited.
    ASSERT_TRUE(FindProcessByName(handle, EngineWide(), false));
    const int flags = ::fcntl(handle.Descriptor(), F_GETFD);
    ASSERT_GE(flags, 0);
    EXPECT_TRUE(flags & FD_CLOEXEC);

    EXPECT_TRUE(handle.Terminate());
    const int status = engine.Reap();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The handle still names the ended process: it cannot end anything else.
    EXPECT_FALSE(handle.Terminate());
    EXPECT_FALSE(FindProcessByName(handle, EngineWide()));
}

TEST_F(FindProcessTest, AnEndedButUnreapedEngineIsNotFound) {
    SleepCopy engine(Engine());
    ASSERT_TRUE(engine.WaitRunning());
    ::kill(engine.Pid(), SIGKILL);
    ASSERT_TRUE(engine.WaitZombie());
    utils::ProcessHandle handle;
    EXPECT_FALSE(FindProcessByName(handle, EngineWide()));
}

TEST_F(FindProcessTest, AnotherUsersEngineIsNotFound) {
    if (::getuid() != 0)
        GTEST_SKIP() << "starting a process as another user needs root";
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr)
        GTEST_SKIP() << "no user nobody";
    fs::permissions(dir_.path(),
                    fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    SleepCopy engine(Engine(), nobody);
    ASSERT_TRUE(engine.WaitRunning());
    utils::ProcessHandle handle;
    EXPECT_FALSE(FindProcessByName(handle, EngineWide()));
    EXPECT_FALSE(FindProcessByName(handle, L"Mestro") && handle.Pid() == engine.Pid());
}

}  // namespace

namespace {

TEST(TextConversionsTest, Utf8AndUtf16MeetWithReplacementOfWhatIsInvalid) {
    EXPECT_EQ(Utf8ToWide(nullptr), u"");
    EXPECT_EQ(Utf8ToWide(""), u"");
    EXPECT_EQ(Utf8ToWide("Unit \xC3\xA9 \xF0\x9F\x94\xA7"), u"Unit \u00E9 \U0001F527");
    EXPECT_EQ(Utf8StdToWide(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
    EXPECT_EQ(Utf8StdToWide("bad \xC3"), u"bad \uFFFD");
    EXPECT_EQ(WideToUtf8(u"Unit \u00E9 \U0001F527"), "Unit \xC3\xA9 \xF0\x9F\x94\xA7");
    EXPECT_EQ(WideToUtf8Std(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
    EXPECT_EQ(WideToUtf8(u""), "");
}

}  // namespace
