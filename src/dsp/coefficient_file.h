#pragma once
// The reader of the IIR coefficient files ("LP.txt", "HP.txt", "IHP.txt", "IIHP.txt" in
// "KT7coef", and the sensors' ".lin" files of the same layout): the one reader behind
// BandStage::ReadCoefficients and the IirFilter loaders.
//
// Layout: text of 8-bit characters, lines of at most 511 characters (one trailing CR is
// dropped first, so CR LF files read as LF files). A line that is empty or starts with a
// space or a tab is blank and skipped. The rest is a sequence of sections in ascending key
// order, each a key line and eight more lines:
//   key: the corner frequency in Hz for a 65536 Hz sampling rate (read as a float);
//   lines 1 to 5: the biquads b0 b1 b2 a0 a1 a2 (six numbers; more are ignored);
//   line 6: ignored;  line 7: the input gain;  line 8: the output gain.
// A number starts at a digit or a sign and runs over digits, signs and points; that run is
// read as a decimal number ("1.2.3" reads 1.2, "1e-5" is the numbers 1 and -5, ".5" is 5);
// anything else separates numbers. A run that holds no number ("-", "+.") is skipped.
//
// Choice of the section for a key x (all in float): with p the previous key (0 before the
// first) and k the key of the section at hand: k == x takes it; p <= x <= k takes it when
// p is 0 or x - p >= k - x (a tie goes to the later section), else the previous one; an x
// above every key takes the last section, or fails when the caller does not accept that.
// Only the chosen section's lines are read as numbers.
//
// Stateless; any thread (the files are only read).

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

// The longest line the format allows, without its line end.
inline constexpr std::size_t kCoefficientLineMax = 511;

struct FilterCoefficients {
    double input_gain = 1.0;
    double output_gain = 1.0;
    std::array<double, 30> taps{};  // five biquads b0, b1, b2, a0, a1, a2
};

enum class CoefficientReadStatus {
    Ok,
    OpenFailed,    // the file cannot be opened (the thread's last error says why)
    Format,        // a line too long, a short section or line, a key or gain without a number, no section
    KeyAboveLast,  // the key lies above every key and the caller does not take the last section
};

// Reads the section for the key from the lines of the stream.
CoefficientReadStatus read_filter_coefficients(std::istream& in, float key, bool accept_above_last,
                                               FilterCoefficients& out);
// The same from a file; OpenFailed records the system error as the thread's last error
// (utils::last_error_text tells it).
CoefficientReadStatus read_filter_coefficients(const std::wstring& path, float key,
                                               bool accept_above_last, FilterCoefficients& out);

// The numbers of one line as the format reads them, at most max_count of them; returns how
// many were read.
int32_t scan_coefficient_numbers(const std::string& line, double* values, int32_t max_count);
