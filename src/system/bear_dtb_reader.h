#pragma once
// The one holder of the program's loaded bearing database. It is a Thread whose thread is
// never started: the database is loaded on the UI thread on first use, from the file the
// holder was made for (the program's "bdx01.kt7" of app_paths() when none was given). A
// failed load leaves an empty list with its code, and the same list is returned later.
//
// An import or a conversion into the holder's file drops the loaded copy (Forget), so the
// next use reads the new file; the database object itself stays, so references to it stay
// valid.
//
// bear_dtb_reader() is created empty with the program's process-wide objects, after the
// program log, so it goes before the log closes. UI thread only; not locked.

#include <string>

#include "system/bearing_database.h"
#include "system/thread.h"

class BearDtbReader : public Thread {
  public:
    // An empty path: the program's database file.
    explicit BearDtbReader(std::wstring path = {});
    ~BearDtbReader() override;

    // The database, loaded on first use.
    BearingDatabase& GetDatabase();
    // Drops the loaded copy when path names the holder's file.
    void Forget(const std::wstring& path);
    bool IsLoaded() const { return loaded_; }
    std::wstring FilePath() const;

  protected:
    void Run() override {}

  private:
    std::wstring path_;
    BearingDatabase database_;
    bool loaded_ = false;
};

// The program's holder.
BearDtbReader& bear_dtb_reader();
