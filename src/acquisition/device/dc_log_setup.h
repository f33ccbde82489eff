#pragma once
// The set-up of a device's DC log: which DC values of the module are written, into which
// file, how often and how long the files run. The keys of section "LOG DC" are read from a
// list of settings files, a later file overriding an earlier one key by key (the
// instrument settings "KT7.cfg", then "scriptEx.cfg" in the data directory):
//
//   "channels"      global DC channel numbers separated by ","; a device logs those of its
//                   own module (number / channels per module = the module's index), into
//                   "dc_chNN&NN....log" of the log directory, NN = number + 1
//   "files"         rotating files (default 2)
//   "interval sec"  seconds between lines (default 0: every block)
//   "history sec"   seconds one file holds (default 3600)
//
// Pure functions over the files; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Two texts held together: a settings file path and a section name.
struct StringPair {
    std::wstring first;
    std::wstring second;

    // Reads the key of the section `second` in the file `first` into value, whose text
    // is the default (kept when the key is missing or empty).
    void ReadString(const std::wstring& key, std::wstring& value) const;
};

// The decimal int at the start of the text (white space before it skipped, the rest
// ignored); throws std::ios_base::failure when no number starts the text or it does not
// fit an int.
int32_t text_to_int_stream(const std::wstring& text);
// The key of the section as an int; the default when the file, section or key is missing
// or the text is no number.
int32_t ini_read_int_stream(const std::wstring& path, const std::wstring& section,
                            const std::wstring& key, int32_t defaultValue);

struct DcLogPlan {
    std::wstring channelName;       // "_ch02", "_ch05&06", ...: the file is "dc" + it + ".log"
    std::vector<int32_t> channels;  // DC channels within the module, in list order
    int32_t files = 2;
    int32_t interval = 0;      // blocks between lines; 0 = every block
    int32_t linesPerFile = 1;  // at least 1
};

// The plan of the module's DC log from the files (read in order, later ones overriding),
// or none when "channels" names no channel of the module. Numbers that do not parse are
// logged ("Error while parsing %s / %s") and skipped. blockSamples and rateHz give the
// blocks per second: 10^7 / (blockSamples x 10^7 / rateHz), in integer arithmetic.
std::optional<DcLogPlan> plan_dc_log(const std::vector<StringPair>& files, int32_t moduleIndex,
                                     int32_t channelsPerModule, int32_t blockSamples,
                                     int32_t rateHz);
