/*
 * Keeps the samples of two probes and derives the orbit from them. ReadPayload or ImportFromOld
 * fills the channels and flags, after which OnPayloadLoaded must run to bring orbit and range in
 * line with them. The arrays may be longer than the current record, so loops go by GetLength and
 * first compare it with the capacity.
 */
#include "storage/data_buffer_orbit.h"

#include <cfloat>
#include <cmath>

#include "core/definitions.h"
#include "core/stream.h"
#include "storage/array_payload.h"
#include "storage/data_buffer_old.h"
#include "storage/older_layout_copy.h"
#include "storage/probe_angles.h"

namespace r6600 {

DataBufferOrbit::DataBufferOrbit() {
    abscissaKind_ = kAbscissaTime;
    valueKinds_ = {4, 5, 2, 3};
}

void DataBufferOrbit::SetLength(int32_t n) {
    // The sign is tested first, because a negative n cast to unsigned would look like a huge
    // length.
    if (n <= 0 || static_cast<uint32_t>(n) <= capacity)
        return;
    const auto size = static_cast<size_t>(n);
    channel1.assign(size, 0.0);
    channel2.assign(size, 0.0);
    orbitX.assign(size, 0.0);
    orbitY.assign(size, 0.0);
    flags.assign(size, 0);
    capacity = static_cast<uint32_t>(n);
    // The assigns above may have moved the arrays, so the base's pointer lists are rebuilt along
    // with them.
    channelArrays_ = {channel1.data(), channel2.data()};
    secondChannelArrays_ = {orbitX.data(), orbitY.data()};
    flagArrays_ = {flags.data()};
}

void DataBufferOrbit::OnPayloadLoaded() {
    ProbeAngles angles;
    const bool usable = angles.Set(GetAcSensor(0).positionAngle, GetAcSensor(1).positionAngle);
    minimum = DBL_MAX;
    maximum = -DBL_MAX;
    const int32_t n = GetLength();
    // A record without usable samples leaves the minimum at DBL_MAX and the maximum at -DBL_MAX,
    // so a minimum above the maximum means that no sample was seen. A negative length becomes a
    // large unsigned number and is caught here too.
    if (n == 0 || static_cast<uint32_t>(n) > capacity)
        return;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        const double g1 = channel1[i];
        const double g2 = channel2[i];
        if (usable && is_valid_value(g1) && is_valid_value(g2)) {
            // With d = c1 * s2 - c2 * s1, these two lines solve g1 = s1 * x + c1 * y and g2 = s2 *
            // x + c2 * y. For s1 = 0, c1 = 1, s2 = 1, c2 = 0 and d = 1 the result is x = g2 and y
            // = g1. If either sample is invalid, both coordinates are, as each needs both samples.
            orbitX[i] = (angles.c1 * g2 - angles.c2 * g1) / angles.d;
            orbitY[i] = (angles.s2 * g1 - angles.s1 * g2) / angles.d;
        } else {
            orbitX[i] = invalid_double();
            orbitY[i] = invalid_double();
        }
        for (const double v : {g1, g2, orbitX[i], orbitY[i]}) {
            if (v > maximum)
                maximum = v;
            if (v < minimum)
                minimum = v;
        }
    }
}

int32_t DataBufferOrbit::WritePayload(Stream& stream) {
    const int32_t n = GetLength();
    if (static_cast<uint32_t>(n) > capacity)
        return 0;
    if (!write_doubles_le(stream, channel1.data(), n) ||
        !write_doubles_le(stream, channel2.data(), n) || !stream.Write(flags.data(), n))
        return 0;
    return 17 * n;
}

bool DataBufferOrbit::ReadPayload(int32_t n) {
    int32_t length = 0;
    const PayloadStart start = seek_array_payload(index_.GetEntry(n), dataFile_, 17, length);
    // Unreached answers true, the other failures false. Either way SetLength has not run, so the
    // earlier samples stay.
    if (start != PayloadStart::Ready)
        return start == PayloadStart::Unreached;
    SetLength(length);
    if (read_doubles_le(dataFile_, channel1.data(), length) &&
        read_doubles_le(dataFile_, channel2.data(), length))
        dataFile_.Read(flags.data(), length);
    return true;
}

bool DataBufferOrbit::ExportToOld(DataBufferOld& old) {
    const int32_t n = GetLength();
    // SetCount has to precede any use of old.Data(), since it may replace the storage. The size
    // test then confirms room for both halves of 9n bytes.
    if (static_cast<uint32_t>(n) > capacity || !old.SetCount(n) ||
        !old_layout_holds(old, int64_t{18} * n))
        return false;
    // Two sample layouts one after the other, both with the flags.
    store_flagged_samples(old.Data(), flags.data(), channel1.data(), n);
    // The second channel starts at byte 9n: for n = 100, at byte 900 of 1800.
    store_flagged_samples(old.Data() + size_t{9} * static_cast<size_t>(n), flags.data(),
                          channel2.data(), n);
    return true;
}

bool DataBufferOrbit::ImportFromOld(const DataBufferOld& old) {
    const int32_t n = AdoptOldLayoutCount(old, 18);
    if (n < 0)
        return false;
    // The flags come from the first channel's layout.
    load_flagged_samples(old.Data(), flags.data(), channel1.data(), n);
    // The null flag pointer keeps the second half from overwriting the flags just loaded.
    load_flagged_samples(old.Data() + size_t{9} * static_cast<size_t>(n), nullptr, channel2.data(),
                         n);
    return true;
}

}  // namespace r6600
