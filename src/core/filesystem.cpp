/*
 * Carries out file and directory operations on wide-string paths through POSIX calls. The bool
 * functions note a failure as the thread's last error and can copy it into the caller's record;
 * the Ret functions further down call them and turn the outcome into a result code. The error must
 * be stored before the record is filled, because the record's code is read back from it. Directory
 * walks recurse and treat a cancel as success, while a cancelled file copy fails, so callers with
 * a listener have to check its flag before they trust either answer.
 */
#include "core/filesystem.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <memory>
#include <vector>

#include "core/paths.h"
#include "platform/disk_space.h"
#include "platform/last_error.h"
#include "platform/path_codec.h"
#include "platform/utf16.h"

namespace r6600 {

namespace {

// A record names the operation that failed, not the function the caller used: clear_dir reports
// kFnDeleteFile for a file it could not delete.
constexpr char kFnClearDir[] = "r6600::clear_dir";
constexpr char kFnCopyDir[] = "r6600::copy_dir";
constexpr char kFnCopyFile[] = "r6600::copy_file";
constexpr char kFnCreateDir[] = "r6600::create_dir";
constexpr char kFnCreateDirInoexist[] = "r6600::create_dir_inoexist";
constexpr char kFnDeleteDir[] = "r6600::delete_dir";
constexpr char kFnDeleteFile[] = "r6600::delete_file";
constexpr char kFnMoveFile[] = "r6600::move_file";
constexpr char kFnSpace[] = "r6600::space";
constexpr char kFnSumDirSize[] = "r6600::sum_dir_size";

// The Windows code that create_dir_inoexist reports for an existing non-directory.
constexpr uint32_t kErrorFileExists = 80;

// Also the step of progress and cancel checks. A file of 2,500,000 bytes normally takes reads of
// 1,048,576, 1,048,576 and 402,848 bytes, with one report after each.
constexpr size_t kCopyBlockBytes = 1 << 20;

// Fills the caller's record from the thread's last error.
void fill(FsError* err, int line, const char* function, std::wstring paths) {
    if (err == nullptr)
        return;
    // Whatever the thread recorded last ends up here, so a failing path has to store its own error
    // before it calls FS_FAIL.
    err->code = static_cast<uint32_t>(platform::last_error().errno_value);
    err->function = function;
    err->line = line;
    err->file = kFsErrorFile;
    err->paths = std::move(paths);
}
// A macro, so that __LINE__ gives the line of the failing call and not one inside fill.
#define FS_FAIL(err, function, paths) fill((err), __LINE__, (function), (paths))

std::wstring two_paths(std::wstring_view source, std::wstring_view target) {
    std::wstring out(source);
    out += L" -> ";
    out += target;
    return out;
}

// The on-disk bytes of a path; text no name can hold records EILSEQ (invalid name).
bool to_native(std::wstring_view path, std::string& out) {
    if (platform::path_to_native(path, out))
        return true;
    platform::set_last_error(EILSEQ, false);
    return false;
}

// Whether the directory that would hold the entry is missing.
bool parent_missing(const std::string& native) {
    size_t slash = native.rfind('/');
    if (slash == std::string::npos)
        return false;  // the working directory
    // For "/a" the text before the slash is empty, and stat on an empty path fails, so without
    // this case the root would count as missing.
    std::string parent = slash == 0 ? std::string("/") : native.substr(0, slash);
    struct stat st {};
    return stat(parent.c_str(), &st) != 0;
}

// Records errno of a call on an entry that should exist: ENOENT means "path not found"
// only when the entry's directory is missing too.
void record_entry_error(const std::string& native) {
    // Saved first, because the stat inside parent_missing may overwrite errno.
    int e = errno;
    platform::set_last_error(e, e == ENOENT && parent_missing(native));
}

// Looks at the entry itself, while stat_native follows links. The removal functions depend on
// this: a link to a directory must be unlinked, not emptied as a directory.
bool lstat_native(std::wstring_view path, struct stat& st) {
    std::string native;
    return platform::path_to_native(path, native) && lstat(native.c_str(), &st) == 0;
}

bool stat_native(std::wstring_view path, struct stat& st) {
    std::string native;
    return platform::path_to_native(path, native) && stat(native.c_str(), &st) == 0;
}

bool cancelled(const ILongProcessListener* listener) {
    return listener != nullptr && listener->Cancelled();
}

// The copy progress routine: false to cancel.
bool copy_progress(ILongProcessListener* listener, uint64_t transferred) {
    if (listener == nullptr)
        return true;
    if (listener->Cancelled())
        return false;
    // current holds the bytes of the file in hand and done those of finished items. The callers
    // that count a finished file set current back to 0 as they add it to done.
    listener->current.store(transferred, std::memory_order_relaxed);
    listener->OnProgress();
    return true;
}

// One write may take less than asked: if 4,096 of 1,048,576 bytes go out, the loop carries on with
// the remaining 1,044,480. On failure errno is left for the caller to record.
bool write_all(int fd, const char* data, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Owns one descriptor and closes it on destruction. Copying is disabled because two owners would
// close the same number twice, and the second close could hit a file opened in between.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Gives up ownership without closing, for a caller that needs the result of close itself.
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Copies the open source into the target path; on any failure the target is removed
// (unless it turned out to be the source itself) and errno is recorded.
bool copy_contents(int in, const struct stat& source_stat, const std::string& target,
                   bool fail_if_exists, ILongProcessListener* listener) {
    // The progress routine is asked once before any data, as the system copy does, so a
    // copy started after a cancel creates nothing.
    if (!copy_progress(listener, 0)) {
        platform::set_last_error(ECANCELED, false);
        return false;
    }
    // Exclusive creation shows whether the target is new. The file stays private to its owner
    // until the source's permission bits are applied at the end.
    Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Get() < 0 && errno == EEXIST && !fail_if_exists) {
        // out holds no descriptor yet, so Reset closes nothing and the errno of this open survives
        // for the check further down.
        out.Reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
        if (out.Get() >= 0) {
            // Device and inode are compared instead of paths, which also catches a target that is
            // a hard link or a symbolic link to the source.
            struct stat target_stat {};
            if (fstat(out.Get(), &target_stat) == 0 && target_stat.st_dev == source_stat.st_dev &&
                target_stat.st_ino == source_stat.st_ino) {
                // Truncating the target would destroy the source.
                platform::set_last_error(EBUSY, false);
                return false;
            }
            if (ftruncate(out.Get(), 0) != 0) {
                // Recorded before the close and unlink below, as either may change errno.
                platform::record_last_error(false);
                out.Reset();
                ::unlink(target.c_str());
                return false;
            }
        }
    }
    if (out.Get() < 0) {
        platform::record_last_error(true);  // a missing entry is a missing directory
        return false;
    }

    // The error arrives by value, so it is read before closing and unlinking can overwrite errno.
    // Closing comes first, then the partial target is removed.
    auto fail = [&](int e) {
        platform::set_last_error(e, false);
        out.Reset();
        ::unlink(target.c_str());
        return false;
    };

    std::unique_ptr<char[]> buffer(new char[kCopyBlockBytes]);
    uint64_t transferred = 0;
    for (;;) {
        ssize_t n = ::read(in, buffer.get(), kCopyBlockBytes);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        // End of file. An empty source gets here on the first read and leaves an empty target,
        // which is a successful copy.
        if (n == 0)
            break;
        if (!write_all(out.Get(), buffer.get(), static_cast<size_t>(n)))
            return fail(errno);
        transferred += static_cast<uint64_t>(n);
        // Asked after the last block as well, so a cancel at that moment still discards the
        // finished data.
        if (!copy_progress(listener, transferred))
            return fail(ECANCELED);
    }
    // Permission bits and times are kept where the target's file system can hold them
    // (a FAT flash drive refuses chmod; the copy is good all the same).
    (void)fchmod(out.Get(), source_stat.st_mode & 07777);
    // The access time is left alone and the modification time copied. This has to follow the last
    // write, since writing sets the modification time anew.
    struct timespec times[2] = {{0, UTIME_OMIT}, source_stat.st_mtim};
    (void)futimens(out.Get(), times);
    // Some file systems report a failed write no earlier than close, so its result counts as part
    // of the copy. Release keeps fail and the destructor from closing the descriptor a second
    // time.
    if (::close(out.Release()) != 0)
        return fail(errno);
    return true;
}

// True means cleared or cancelled, false means failed. A caller that goes on to remove the
// directory must check the flag first, since entries may remain.
bool clear_dir_impl(FsError* err, std::wstring_view directory, const std::wstring_view* kept,
                    ILongProcessListener* listener) {
    DirIterator it(directory);
    while (it.Next()) {
        if (cancelled(listener))
            return true;
        if (kept != nullptr && it.NameEquals(*kept))
            continue;
        if (it.IsDirectory()) {
            // The kept name is not passed down: with "keep.txt" kept, directory/keep.txt stays but
            // directory/sub/keep.txt is deleted.
            if (!clear_dir_impl(err, it.GetPath(), nullptr, listener))
                return false;
            // A cancelled clearing below leaves that directory as it is.
            if (cancelled(listener))
                return true;
            std::string native;
            bool removed = to_native(it.GetPath(), native);
            if (removed && ::rmdir(native.c_str()) != 0) {
                record_entry_error(native);
                removed = false;
            }
            if (!removed) {
                FS_FAIL(err, kFnDeleteDir, it.GetPath());
                return false;
            }
        } else if (it.IsFile()) {
            if (listener != nullptr) {
                listener->done.fetch_add(it.GetFindData().size, std::memory_order_relaxed);
            }
            // The inner call gets no record but still sets the last error; the record is filled
            // here, with this function's line.
            if (!delete_file(nullptr, it.GetPath())) {
                FS_FAIL(err, kFnDeleteFile, it.GetPath());
                return false;
            }
            if (listener != nullptr)
                listener->OnProgress();
        }
    }
    if (it.Failed()) {
        FS_FAIL(err, kFnClearDir, std::wstring(directory));
        return false;
    }
    return true;
}

// The case folding of the wildcard match: full Unicode where the C.UTF-8 locale is
// there, ASCII otherwise.
wchar_t fold_case(wchar_t c) {
    // Created once, on the first call, and kept for the life of the process.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    // ASCII is folded by hand, so it works the same without the locale: "A" is 65 and becomes 97,
    // "a".
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    if (utf8 == static_cast<locale_t>(0))
        return c;
    return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), utf8));
}

// Matches from left to right and remembers the latest star. For "a*bc" against "abxbc" the star
// first takes nothing, "b" fits and "c" fails on "x"; the star then takes "b", then "bx", and the
// final "bc" fits.
bool match_folded(std::wstring_view p, std::wstring_view n) {
    size_t pi = 0, ni = 0;
    size_t star = std::wstring_view::npos, star_n = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == L'?' || fold_case(p[pi]) == fold_case(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == L'*') {
            star = pi++;
            star_n = ni;
        } else if (star != std::wstring_view::npos) {
            // Go back to just after the latest star and let it swallow one more character. Earlier
            // stars need no retry, because the latest one can absorb whatever they would have
            // taken.
            pi = star + 1;
            ni = ++star_n;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may consist of stars alone, each
    // matching nothing.
    while (pi < p.size() && p[pi] == L'*')
        ++pi;
    return pi == p.size();
}

// A FILE* in Windows text mode over a binary FILE*.
struct TextCookie {
    // The cookie owns the underlying stream; text_close closes it and frees the cookie.
    FILE* file;
};

ssize_t text_read(void* cookie, char* buffer, size_t size) {
    FILE* f = static_cast<TextCookie*>(cookie)->file;
    size_t out = 0;
    while (out < size) {
        int c = std::getc(f);
        if (c == EOF)
            break;
        // CR LF becomes LF while a lone CR stays. The character after a CR has to be read to
        // decide, and is pushed back if it is no LF. The bytes a, CR, LF, b, CR, c are read as a,
        // LF, b, CR, c.
        if (c == '\r') {
            int next = std::getc(f);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, f);
            }
        }
        buffer[out++] = static_cast<char>(c);
    }
    // Bytes gathered before a read error are delivered first; the error is returned when there is
    // nothing to deliver.
    if (out == 0 && std::ferror(f))
        return -1;
    return static_cast<ssize_t>(out);
}

ssize_t text_write(void* cookie, const char* buffer, size_t size) {
    FILE* f = static_cast<TextCookie*>(cookie)->file;
    for (size_t i = 0; i < size; ++i) {
        if (buffer[i] == '\n' && std::fputc('\r', f) == EOF)
            return -1;
        if (std::fputc(static_cast<unsigned char>(buffer[i]), f) == EOF)
            return -1;
    }
    // Counts the caller's bytes without the added CRs, as stdio compares the number with what it
    // handed over. Four bytes a, LF, b, LF are stored as six but reported as four.
    return static_cast<ssize_t>(size);
}

int text_close(void* cookie) {
    auto* c = static_cast<TextCookie*>(cookie);
    // The outer stream has passed its buffer through text_write by now. This close flushes the
    // inner one, and its result goes back so that a failed last write is not lost.
    int r = std::fclose(c->file);
    delete c;
    return r;
}

FILE* open_text(std::wstring_view path, bool write) {
    std::string native;
    if (!to_native(path, native))
        return nullptr;
    FILE* f = std::fopen(native.c_str(), write ? "wbe" : "rbe");
    if (f == nullptr) {
        // When writing, a missing file would simply be created, so a missing entry points to its
        // directory; when reading, it is the file itself.
        platform::record_last_error(write);
        return nullptr;
    }
    auto* cookie = new TextCookie{f};
    cookie_io_functions_t io{};
    if (write) {
        io.write = text_write;
    } else {
        io.read = text_read;
    }
    io.close = text_close;
    FILE* text = fopencookie(cookie, write ? "w" : "r", io);
    if (text == nullptr) {
        // No stream has taken over the file and the cookie, so both are released here, after the
        // error is recorded.
        platform::record_last_error(false);
        std::fclose(f);
        delete cookie;
    }
    return text;
}

// Refuses an empty path and one that ends in white space or a dot: "a.b" passes, "a." and "a " do
// not. Just the end of the whole path is looked at; create_dirs repeats the check for each parent
// it has to create.
bool valid_new_name(std::wstring_view path) {
    if (path.empty())
        return false;
    wchar_t last = path.back();
    return !std::iswspace(static_cast<wint_t>(last)) && last != L'.';
}

}  // namespace

// --- Primitives -------------------------------------------------------------------

bool delete_file(FsError* err, std::wstring_view path) {
    std::string native;
    if (!to_native(path, native)) {
        FS_FAIL(err, kFnDeleteFile, std::wstring(path));
        return false;
    }
    // unlink acts on the entry itself: a link goes while its target stays, and a directory is
    // refused.
    if (::unlink(native.c_str()) != 0) {
        record_entry_error(native);
        FS_FAIL(err, kFnDeleteFile, std::wstring(path));
        return false;
    }
    return true;
}

bool create_dir(FsError* err, std::wstring_view path) {
    std::string native;
    if (!to_native(path, native)) {
        FS_FAIL(err, kFnCreateDir, std::wstring(path));
        return false;
    }
    if (::mkdir(native.c_str(), 0777) != 0) {
        platform::record_last_error(true);
        FS_FAIL(err, kFnCreateDir, std::wstring(path));
        return false;
    }
    return true;
}

bool create_dir_inoexist(FsError* err, std::wstring_view path) {
    struct stat st {};
    // stat follows links, so a link to a directory counts as an existing directory. If stat fails
    // for whatever reason, create_dir is tried and its error is the one reported.
    if (!stat_native(path, st))
        return create_dir(err, path);
    if (S_ISDIR(st.st_mode))
        return true;
    platform::set_last_error(EEXIST, false);
    FS_FAIL(err, kFnCreateDirInoexist, std::wstring(path));
    // Must come after FS_FAIL, which has just written the errno value into the code. The thread's
    // last error remains EEXIST.
    if (err != nullptr)
        err->code = kErrorFileExists;
    return false;
}

namespace {

// rename(2) that refuses an existing target (EEXIST). A file system without the flag gets
// a check of the target first, which leaves a short race that only another writer in the
// same folder could lose.
int rename_no_replace(const std::string& s, const std::string& t) {
    int r = ::renameat2(AT_FDCWD, s.c_str(), AT_FDCWD, t.c_str(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
        struct stat ts {};
        // lstat also sees a link that points nowhere, so such a target counts as existing. r is
        // still non-zero here, and setting errno makes the refusal look like that of the flag.
        if (::lstat(t.c_str(), &ts) == 0) {
            errno = EEXIST;
        } else {
            r = ::rename(s.c_str(), t.c_str());
        }
    }
    return r;
}

// A plain rename with no copy behind it, so moving to another file system fails with EXDEV.
bool move_entry(FsError* err, std::wstring_view source, std::wstring_view target,
                bool replace_files) {
    std::string s, t;
    if (!to_native(source, s) || !to_native(target, t)) {
        FS_FAIL(err, kFnMoveFile, two_paths(source, target));
        return false;
    }
    struct stat st {};
    bool source_found = ::lstat(s.c_str(), &st) == 0;
    // A directory never replaces an existing entry (rename(2) would take an empty
    // directory's place).
    const bool replace = replace_files && !(source_found && S_ISDIR(st.st_mode));
    const int r = replace ? ::rename(s.c_str(), t.c_str()) : rename_no_replace(s, t);
    if (r != 0) {
        // Kept in a variable because parent_missing may change errno.
        int e = errno;
        // ENOENT with the source present means the target's directory is missing.
        platform::set_last_error(e, e == ENOENT && (source_found || parent_missing(s)));
        FS_FAIL(err, kFnMoveFile, two_paths(source, target));
        return false;
    }
    return true;
}

}  // namespace

bool move_file(FsError* err, std::wstring_view source, std::wstring_view target) {
    return move_entry(err, source, target, true);
}

bool move_file_no_replace(FsError* err, std::wstring_view source, std::wstring_view target) {
    return move_entry(err, source, target, false);
}

bool copy_file(FsError* err, std::wstring_view source, std::wstring_view target,
               bool fail_if_exists, ILongProcessListener* listener) {
    std::string s, t;
    bool ok = to_native(source, s) && to_native(target, t);
    if (ok) {
        // Without O_NONBLOCK the open itself would wait on a pipe that has no writer, before the
        // type check below is reached.
        Fd in(::open(s.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat st {};
        if (in.Get() < 0) {
            record_entry_error(s);
            ok = false;
        } else if (fstat(in.Get(), &st) != 0) {
            platform::record_last_error(false);
            ok = false;
        } else if (!S_ISREG(st.st_mode)) {
            // Only a regular file's content can be copied (a pipe would block).
            platform::set_last_error(S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP, false);
            ok = false;
        } else {
            ok = copy_contents(in.Get(), st, t, fail_if_exists, listener);
        }
    }
    if (!ok)
        FS_FAIL(err, kFnCopyFile, two_paths(source, target));
    return ok;
}

// free_bytes is written on success alone; after a failure it still holds the caller's value.
bool space(FsError* err, std::wstring_view directory, uint64_t& free_bytes) {
    platform::DiskSpace ds;
    if (!platform::query_disk_space(directory, ds)) {
        FS_FAIL(err, kFnSpace, std::wstring(directory));
        return false;
    }
    free_bytes = ds.free_bytes;
    return true;
}

// Adds to total without resetting it, which lets the recursion share one counter but means the
// caller has to initialise it. After a failure total keeps the part summed so far.
bool sum_dir_size(FsError* err, std::wstring_view directory, uint64_t& total) {
    DirIterator it(directory);
    while (it.Next()) {
        if (it.IsDirectory()) {
            if (!sum_dir_size(err, it.GetPath(), total))
                return false;
        } else if (it.GetFindData().type == EntryType::File) {
            total += it.GetFindData().size;
        }
    }
    if (it.Failed()) {
        FS_FAIL(err, kFnSumDirSize, std::wstring(directory));
        return false;
    }
    return true;
}

bool clear_dir(FsError* err, std::wstring_view directory, ILongProcessListener* listener) {
    return clear_dir_impl(err, directory, nullptr, listener);
}

bool clear_dir(FsError* err, std::wstring_view directory, std::wstring_view kept_name,
               ILongProcessListener* listener) {
    return clear_dir_impl(err, directory, &kept_name, listener);
}

bool delete_dir(FsError* err, std::wstring_view directory, ILongProcessListener* listener) {
    std::string native;
    if (!to_native(directory, native)) {
        FS_FAIL(err, kFnDeleteDir, std::wstring(directory));
        return false;
    }
    struct stat st {};
    if (::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link in place of the directory goes, never what it points to.
        if (::unlink(native.c_str()) != 0) {
            record_entry_error(native);
            FS_FAIL(err, kFnDeleteDir, std::wstring(directory));
            return false;
        }
        return true;
    }
    if (!clear_dir(err, directory, listener))
        return false;
    // A cancelled clearing may leave entries, and rmdir would then fail. True is returned all the
    // same, so it does not prove that the directory is gone.
    if (cancelled(listener))
        return true;
    if (::rmdir(native.c_str()) != 0) {
        record_entry_error(native);
        FS_FAIL(err, kFnDeleteDir, std::wstring(directory));
        return false;
    }
    return true;
}

bool copy_dir(FsError* err, std::wstring_view source, std::wstring_view target, bool create_target,
              ILongProcessListener* listener) {
    // mkdir refuses an existing directory, so create_target demands a new one. Subdirectories are
    // copied with it set, and one that already exists in the target ends the copy.
    if (create_target && !create_dir(nullptr, target)) {
        FS_FAIL(err, kFnCreateDir, std::wstring(target));
        return false;
    }
    DirIterator it(source);
    while (it.Next()) {
        if (cancelled(listener))
            return true;
        std::wstring to = path_join(target, it.GetName());
        if (it.IsDirectory()) {
            if (!copy_dir(err, it.GetPath(), to, true, listener))
                return false;
            continue;
        }
        if (it.GetFindData().type == EntryType::Missing)
            continue;
        // Stays 0 for a link, which therefore moves the progress by no bytes.
        uint64_t copied = 0;
        if (it.IsLink()) {
            std::string s, t;
            bool ok = to_native(it.GetPath(), s) && to_native(to, t);
            if (ok) {
                std::vector<char> link(4096);
                ssize_t n = ::readlink(s.c_str(), link.data(), link.size());
                // readlink cuts a long text without notice and adds no terminator, so a completely
                // filled buffer counts as too long: 4,095 bytes are accepted, 4,096 are not. The
                // text is copied as it stands, so a relative link resolves from its new place.
                if (n < 0 || static_cast<size_t>(n) >= link.size()) {
                    if (n >= 0)
                        errno = ENAMETOOLONG;
                    platform::record_last_error(false);
                    ok = false;
                } else if (::symlink(std::string(link.data(), static_cast<size_t>(n)).c_str(),
                                     t.c_str()) != 0) {
                    platform::record_last_error(true);
                    ok = false;
                }
            }
            if (!ok) {
                FS_FAIL(err, kFnCopyFile, two_paths(it.GetPath(), to));
                return false;
            }
        } else {
            if (!copy_file(err, it.GetPath(), to, true, listener))
                return false;
            // Taken from the finished copy, so progress follows the bytes now in the target even
            // if the source's size differs from what was totalled before.
            copied = file_size(to);
        }
        if (listener != nullptr) {
            listener->current.store(0, std::memory_order_relaxed);
            listener->AddDone(copied);
        }
    }
    if (it.Failed()) {
        FS_FAIL(err, kFnCopyDir, two_paths(source, target));
        return false;
    }
    return true;
}

// --- Predicates and sizes -----------------------------------------------------------

bool path_exists(std::wstring_view path) {
    std::string native;
    // access follows links, so a link whose target is missing counts as not existing.
    return platform::path_to_native(path, native) && ::access(native.c_str(), F_OK) == 0;
}

bool is_directory(std::wstring_view path) {
    struct stat st {};
    return stat_native(path, st) && S_ISDIR(st.st_mode);
}

// Anything that exists and is no directory, pipes and devices included. Code that needs a regular
// file has to test for that itself.
bool is_file(std::wstring_view path) {
    struct stat st {};
    return stat_native(path, st) && !S_ISDIR(st.st_mode);
}

uint64_t file_size(std::wstring_view path) {
    struct stat st {};
    // A missing path and a directory both give 0, the same as an empty file.
    if (!stat_native(path, st) || S_ISDIR(st.st_mode))
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool is_empty_dir(std::wstring_view path) {
    // A missing path counts as empty, so callers that need the directory to be there have to test
    // for it separately.
    if (!path_exists(path))
        return true;
    DirIterator it(path);
    return !it.Next();
}

bool is_directory_entry(const FindData& entry) {
    return entry.IsDirectory();
}

uint64_t entry_size(std::wstring_view path, const FindData& entry) {
    // A file's size comes from the entry as it was listed; a directory is walked now, and errors
    // on the way leave a smaller sum.
    if (!entry.IsDirectory())
        return entry.size;
    uint64_t total = 0;
    sum_dir_size(nullptr, path, total);
    return total;
}

void add_dir_size(uint64_t& total, std::wstring_view path) {
    sum_dir_size(nullptr, path, total);
}

// Follows links, as copy_file does when it opens its source, so a link to a file counts the bytes
// a copy would write. Missing paths, pipes and devices add nothing.
void add_path_size(uint64_t& total, std::wstring_view path) {
    struct stat st {};
    if (!stat_native(path, st))
        return;
    if (S_ISDIR(st.st_mode)) {
        sum_dir_size(nullptr, path, total);
    } else if (S_ISREG(st.st_mode)) {
        total += static_cast<uint64_t>(st.st_size);
    }
}

bool sync_path(std::wstring_view path) {
    std::string native;
    if (!to_native(path, native))
        return false;
    // Opening for reading is enough for fsync and works for directories too, so a directory's
    // entries can be flushed as well as a file's content.
    Fd fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        record_entry_error(native);
        return false;
    }
    if (::fsync(fd.Get()) != 0) {
        platform::record_last_error(false);
        return false;
    }
    return true;
}

// --- Ret wrappers -------------------------------------------------------------------

Ret copy_dir_tree(std::wstring_view source, std::wstring_view target,
                  ILongProcessListener* listener, FsError* err) {
    // The target must already exist. NoError also covers a copy cancelled between two entries; a
    // cancel inside a file gives an error code instead.
    if (!copy_dir(err, source, target, false, listener))
        return last_error_to_ret(Write);
    return NoError;
}

Ret clear_dir_except(std::wstring_view directory, std::wstring_view kept_name, FsError* err,
                     ILongProcessListener* listener) {
    if (!clear_dir(err, directory, kept_name, listener))
        return last_error_to_ret(Write);
    return NoError;
}

Ret copy_file_counted(std::wstring_view source, std::wstring_view target,
                      ILongProcessListener* listener, FsError* err, bool fail_if_exists) {
    // A cancelled copy fails like any other, so callers check the cancel flag before they report
    // this code.
    if (!copy_file(err, source, target, fail_if_exists, listener)) {
        return last_error_to_ret(Write);
    }
    if (listener != nullptr) {
        listener->current.store(0, std::memory_order_relaxed);
        listener->AddDone(file_size(source));
    }
    return NoError;
}

Ret remove_dir(std::wstring_view directory, ILongProcessListener* listener) {
    // delete_dir also succeeds when cancelled, so NoError with the flag set can leave part of the
    // tree behind.
    if (!delete_dir(nullptr, directory, listener))
        return last_error_to_ret(Write);
    return NoError;
}

Ret remove_dir_if_empty(std::wstring_view directory) {
    // A directory with content is left alone, and that is no error.
    if (!is_empty_dir(directory))
        return NoError;
    return remove_dir(directory, nullptr);
}

Ret remove_file(std::wstring_view path, ILongProcessListener* listener) {
    uint64_t size = 0;
    // The size has to be read before the file is gone. lstat gives the link itself, so removing a
    // link adds 0 and not the size of its target.
    if (listener != nullptr) {
        struct stat st {};
        if (lstat_native(path, st) && S_ISREG(st.st_mode))
            size = static_cast<uint64_t>(st.st_size);
    }
    if (!delete_file(nullptr, path))
        return Write;
    if (listener != nullptr)
        listener->AddDone(size);
    return NoError;
}

Ret remove_path_plain(std::wstring_view path, ILongProcessListener* listener) {
    struct stat st {};
    // A path that lstat cannot reach counts as already removed. A link to a directory is no
    // directory here and goes to remove_file, so what it points to stays.
    if (!lstat_native(path, st))
        return NoError;
    if (S_ISDIR(st.st_mode))
        return remove_dir(path, listener);
    return remove_file(path, listener);
}

Ret create_dirs(std::wstring_view path) {
    if (!valid_new_name(path))
        return InvalidName;
    // Tries the deepest directory first and climbs while the parent is missing. For "a/b/c" with
    // just "a" present, the first attempt fails, the call for "a/b" creates it, and the second
    // attempt creates "a/b/c".
    if (create_dir(nullptr, path))
        return NoError;
    if (platform::last_error().kind == platform::SystemError::PathNotFound) {
        std::wstring parent = parent_path(path);
        if (!parent.empty()) {
            Ret r = create_dirs(parent);
            if (r != NoError)
                return r;
            if (create_dir(nullptr, path))
                return NoError;
        }
    }
    // Also reached when the path already exists, as mkdir refuses that; ensure_dir is the variant
    // that accepts an existing directory.
    return last_error_to_ret(Write);
}

Ret ensure_dir(std::wstring_view path) {
    // Existing but no file means a directory. An existing file goes on to create_dirs, where mkdir
    // fails, so the caller gets an error and not a false success.
    if (path_exists(path) && !is_file(path))
        return NoError;
    return create_dirs(path);
}

bool ensure_dir_exists(std::wstring_view path) {
    return ensure_dir(path) == NoError;
}

Ret create_new_file(std::wstring_view path) {
    if (!valid_new_name(path))
        return InvalidName;
    std::string native;
    if (!to_native(path, native))
        return last_error_to_ret(Write);
    // O_EXCL makes an existing file an error, so its content is never truncated. The new file is
    // left empty.
    int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        platform::record_last_error(true);
        return last_error_to_ret(Write);
    }
    ::close(fd);
    return NoError;
}

FILE* open_text_read(std::wstring_view path) {
    return open_text(path, false);
}

FILE* open_text_write(std::wstring_view path) {
    return open_text(path, true);
}

int close_text_file(FILE* file) {
    // Closing a written file pushes out its last buffered bytes, so the result tells whether the
    // whole text was stored. A null file gives EOF.
    return file != nullptr ? std::fclose(file) : EOF;
}

bool wildcard_match(std::wstring_view pattern, std::wstring_view name) {
    if (match_folded(pattern, name))
        return true;
    // A name without a dot matches as if it ended in one ("*.*", "name.*").
    if (pattern.ends_with(L".*") && name.find(L'.') == std::wstring_view::npos) {
        // Drops the ".*" and tries again: "*.*" becomes "*" and matches "readme", and "name.*"
        // becomes "name" and matches "name".
        return match_folded(pattern.substr(0, pattern.size() - 2), name);
    }
    return false;
}

Ret list_dir(std::vector<FindData>& entries, std::wstring_view directory,
             std::wstring_view pattern) {
    std::string native;
    if (!platform::path_to_native(directory, native))
        return DirNotCreated;
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) {
        // A missing directory has its own code, which lets callers tell it from one that exists
        // but cannot be read.
        if (errno == ENOENT || errno == ENOTDIR)
            return DirNotCreated;
        platform::record_last_error(false);
        return last_error_to_ret(Write);
    }
    if (!S_ISDIR(st.st_mode))
        return DirNotCreated;

    // Matches are collected apart and appended at the end, so a listing that fails halfway leaves
    // entries as it was. Entries already in the list are kept.
    std::vector<FindData> found;
    DirIterator it(directory);
    while (it.Next()) {
        if (wildcard_match(pattern, it.GetName()))
            found.push_back(it.GetFindData());
    }
    // A directory that cannot be listed is not reported as an empty one.
    if (it.Failed())
        return last_error_to_ret(Write);
    entries.insert(entries.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
    return NoError;
}

void sort_by_name(std::vector<FindData>& entries) {
    std::sort(entries.begin(), entries.end(), [](const FindData& a, const FindData& b) {
        // Compares UTF-16 units, which differs from code point order above U+FFFF: U+1F600 starts
        // with the unit D83D and so sorts before U+FF01. Case counts, so "B" (66) comes before "a"
        // (97).
        return platform::to_utf16(a.name) < platform::to_utf16(b.name);
    });
}

void sort_by_time(std::vector<FindData>& entries) {
    // Equal times fall back to the name, so the order never depends on the listing's.
    std::sort(entries.begin(), entries.end(), [](const FindData& a, const FindData& b) {
        // Oldest first; the names are converted and compared for equal times alone.
        if (a.lastWriteTime != b.lastWriteTime)
            return a.lastWriteTime < b.lastWriteTime;
        return platform::to_utf16(a.name) < platform::to_utf16(b.name);
    });
}

}  // namespace r6600
