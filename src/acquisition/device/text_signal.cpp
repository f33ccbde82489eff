#include "acquisition/device/text_signal.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "platform/dsp/dsp_vector.h"

TextSignal::TextSignal(int32_t rate, std::istream& stream) : sampleRate(rate) {
    stream.imbue(std::locale::classic());
    std::string line;
    for (int32_t number = 1; !stream.eof(); ++number) {
        std::getline(stream, line);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        Point point;
        if (!(fields >> point.durationMs >> point.frequency >> point.amplitude))
            throw std::runtime_error("error reading line " + std::to_string(number));
        points.push_back(point);
    }
    if (points.empty())
        return;
    current = 0;
    step = 0;
    segmentLength = SegmentLength(points.front());
    StartSegment();
}

int64_t TextSignal::SegmentLength(const Point& point) const {
    if (point.durationMs <= 0 || sampleRate <= 0)
        return 0;
    return static_cast<int64_t>(static_cast<double>(point.durationMs) / 1000.0 * sampleRate);
}

void TextSignal::StartSegment() {
    startFrequency = value.frequency;
    startAmplitude = value.amplitude;
    if (segmentLength > 0) {
        const Point& target = points[current];
        frequencyStep = (target.frequency - startFrequency) / static_cast<double>(segmentLength);
        amplitudeStep = (target.amplitude - startAmplitude) / static_cast<double>(segmentLength);
    } else {
        frequencyStep = 0.0;
        amplitudeStep = 0.0;
    }
}

void TextSignal::ReachPoint() {
    // Points without a glide are passed at once, but at most once round the list: when none
    // has a duration, the reached value holds.
    for (std::size_t passed = 0; passed < points.size(); ++passed) {
        value = {points[current].frequency, points[current].amplitude};
        current = (current + 1) % points.size();
        step = 0;
        segmentLength = SegmentLength(points[current]);
        if (segmentLength > 0)
            break;
    }
    StartSegment();
}

TextSignal::Value TextSignal::NextValue() {
    if (points.empty())
        return value;
    if (step == segmentLength)
        ReachPoint();
    const double position = static_cast<double>(step);
    ++step;
    return {startFrequency + position * frequencyStep, startAmplitude + position * amplitudeStep};
}

void TextSignal::NextValues(double* frequencies, double* amplitudes, std::size_t count) {
    if (points.empty()) {
        std::fill_n(frequencies, count, value.frequency);
        std::fill_n(amplitudes, count, value.amplitude);
        return;
    }
    for (std::size_t done = 0; done < count;) {
        if (step == segmentLength)
            ReachPoint();
        // The samples up to the segment's end; a held value (a step past the length) never
        // reaches one.
        std::size_t run = count - done;
        if (step < segmentLength)
            run = static_cast<std::size_t>(
                std::min<int64_t>(static_cast<int64_t>(run), segmentLength - step));
        const auto first = static_cast<double>(step);
        platform::fill_ramp(startFrequency, frequencyStep, first, frequencies + done, run);
        platform::fill_ramp(startAmplitude, amplitudeStep, first, amplitudes + done, run);
        step += static_cast<int64_t>(run);
        done += run;
    }
}
