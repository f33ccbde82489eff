#pragma once
// TextSignal: a piece-wise linear envelope of frequency and amplitude read from a text
// signal file, played sample by sample (the demo source's oscillators follow it).
//
// File: one point per line, "<duration ms> <frequency Hz> <amplitude>" separated by white
// space, numbers in the classic format (decimal point), one trailing CR of a line ignored.
// The duration is the time to glide from the previous point to this one. The last line
// must not be followed by a line break: an empty line is not a point.
//
// Play: the first segment glides from (0, 0) to the first point, every later one from the
// point reached to the next, and after the last point back to the first, for ever. A point
// whose duration is 0 (or negative) is reached at once, without a glide; when every point
// has no duration the signal holds the point reached.
//
// One owner thread.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

class TextSignal {
  public:
    struct Point {
        int32_t durationMs = 0;
        double frequency = 0.0;  // Hz
        double amplitude = 0.0;
    };
    struct Value {
        double frequency = 0.0;
        double amplitude = 0.0;
    };

    // Reads the points from the stream (to its end) for the sampling rate in Hz. Throws
    // std::runtime_error "error reading line <n>" (n counted from 1) for a line that does
    // not start with an int32 and two numbers.
    TextSignal(int32_t sampleRate, std::istream& stream);

    // The frequency and amplitude of the next sample; (0, 0) without points.
    Value NextValue();
    // The next count samples' values, as count NextValue calls give them, a segment's run at
    // a time.
    void NextValues(double* frequencies, double* amplitudes, std::size_t count);

    const std::vector<Point>& GetPoints() const { return points; }

  private:
    // Samples of the glide to the point: its duration x rate / 1000, truncated; 0 for a
    // duration of 0 or less.
    int64_t SegmentLength(const Point& point) const;
    // The glide from the current start values to the current point.
    void StartSegment();
    // At the end of a segment: the point is reached, and the next segment starts.
    void ReachPoint();

    std::vector<Point> points;
    int32_t sampleRate = 0;
    std::size_t current = 0;  // the point being approached
    int64_t step = 0;
    int64_t segmentLength = 0;
    double startFrequency = 0.0;
    double startAmplitude = 0.0;
    double frequencyStep = 0.0;
    double amplitudeStep = 0.0;
    Value value;  // the point reached last; (0, 0) before the first
};
