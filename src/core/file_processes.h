#pragma once
// The long file operations of the flash-drive tasks and converters: copy, delete,
// import and convert (see core/long_process.h for the run contract).
//
// Common steps:
// - A file is copied over an existing target by deleting the target first (".err"
//   protocol), copying, then restoring a leftover target + ".err". This is no replace
//   protocol: where the old file must survive a failure, use replace_file_safe.
// - A tree is copied into its target directory marked with "error.kt7" and emptied
//   first; the marker is removed only after a complete copy, so an interrupted or
//   cancelled tree copy stays recognisable.
// - With the size-limit flag a source holding a file of 4,000,000,000 bytes or more is
//   refused (23); a target volume without the source's size + 100,000,000 bytes free is
//   refused (23; a volume whose free space cannot be determined passes).
// - After each item, and after a step that failed, a set cancel flag ends the run
//   with 0.
// Strings and lists are copied in at construction.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dir_iterator.h"
#include "core/long_process.h"

namespace r6600 {

// Copies each named file or directory tree from the source to the target directory.
// 13 for an empty list or when no source exists; missing sources are passed over.
class Copier : public LongProcess {
  public:
    Copier(std::wstring source_dir, std::wstring target_dir, std::vector<std::wstring> names,
           bool size_limit);
    Ret Run() override;

  private:
    std::wstring sourceDir_, targetDir_;
    std::vector<std::wstring> names_;
    bool sizeLimit_;
};

// Copies each source path to its target path, with hooks. A failure at a named step
// puts "source\ntarget\nstep" into the error record's paths (steps "OnCopyBegin",
// "DelFileSafe", "CopyFileSafe", "ValidateFile", "PrepDir", "CopyDirContent",
// "ValidateDir", "OnCopyEnd"). Missing sources are passed over; an empty list gives 0.
class CopierEx : public LongProcess {
  public:
    CopierEx(std::vector<std::pair<std::wstring, std::wstring>> pairs, bool size_limit);
    Ret Run() override;

    // Before anything is counted or copied; a non-zero result ends the run.
    virtual Ret Prepare() { return NoError; }
    // Before / after each existing source is copied.
    virtual Ret OnCopyBegin(const std::wstring& source, const std::wstring& target);
    virtual Ret OnCopyEnd(const std::wstring& source, const std::wstring& target);

  private:
    std::vector<std::pair<std::wstring, std::wstring>> pairs_;
    bool sizeLimit_;
};

// Deletes each name inside the first and then inside the second directory (an empty
// directory is none), files and trees by the safe protocols; a missing path is no
// error.
class Deleter : public LongProcess {
  public:
    Deleter(std::wstring first_dir, std::wstring second_dir, std::vector<std::wstring> names);
    Ret Run() override;

  private:
    std::wstring firstDir_, secondDir_;
    std::vector<std::wstring> names_;
};

// Copies each listed directory tree from the source to the target directory, then
// deletes the named file (none when empty) from the source tree and from its copy.
// 13 for an empty list. The source is a volume other programs write: only directories and
// regular files are copied; a link, device or pipe is logged and left out, so the import
// never reaches outside the source tree nor blocks on a pipe. The tree copy keeps no error
// record.
class Importer : public LongProcess {
  public:
    Importer(std::wstring source_dir, std::wstring target_dir, std::wstring file_name,
             std::vector<FindData> entries);
    Ret Run() override;

  protected:
    // The name of an entry's copy inside the target directory: the entry's own name.
    virtual std::wstring TargetName(const FindData& entry) const;

  private:
    std::wstring sourceDir_, targetDir_, fileName_;
    std::vector<FindData> entries_;
};

// Copies each named file to the same name in the target directory, overwriting, and
// deletes its ".import" companion from the source directory. 13 for an empty list.
class ImporterFiles : public LongProcess {
  public:
    ImporterFiles(std::wstring source_dir, std::wstring target_dir,
                  std::vector<std::wstring> names);
    Ret Run() override;

  private:
    std::wstring sourceDir_, targetDir_;
    std::vector<std::wstring> names_;
};

// Converts each named file into the target directory with a converter made per file
// at construction. After each converter the progress lands on its end, even when it
// reported less. Each converter without a listener of its own reports to this one.
// The result code Conversion (22) has the same name and hides the class in
// expressions: name the class as "class r6600::Conversion".
class Conversion : public LongProcess {
  public:
    Conversion(const std::wstring& source_dir, const std::wstring& target_dir,
               const std::vector<std::wstring>& names, ConverterCreator& creator);
    Ret Run() override;

  private:
    std::vector<std::shared_ptr<Converter>> converters_;
};

}  // namespace r6600
