#include "core/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

#include "core/definitions.h"
#include "core/si_prefix.h"

namespace r6600 {

namespace {

// 10^0 to 10^308 as correctly rounded literals. Negative powers are applied by dividing by
// these, so every scaling uses an exactly rounded power (10^-k itself is inexact).
constexpr double kPow10[309] = {
    1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,
    1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,
    1e26,  1e27,  1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,
    1e39,  1e40,  1e41,  1e42,  1e43,  1e44,  1e45,  1e46,  1e47,  1e48,  1e49,  1e50,  1e51,
    1e52,  1e53,  1e54,  1e55,  1e56,  1e57,  1e58,  1e59,  1e60,  1e61,  1e62,  1e63,  1e64,
    1e65,  1e66,  1e67,  1e68,  1e69,  1e70,  1e71,  1e72,  1e73,  1e74,  1e75,  1e76,  1e77,
    1e78,  1e79,  1e80,  1e81,  1e82,  1e83,  1e84,  1e85,  1e86,  1e87,  1e88,  1e89,  1e90,
    1e91,  1e92,  1e93,  1e94,  1e95,  1e96,  1e97,  1e98,  1e99,  1e100, 1e101, 1e102, 1e103,
    1e104, 1e105, 1e106, 1e107, 1e108, 1e109, 1e110, 1e111, 1e112, 1e113, 1e114, 1e115, 1e116,
    1e117, 1e118, 1e119, 1e120, 1e121, 1e122, 1e123, 1e124, 1e125, 1e126, 1e127, 1e128, 1e129,
    1e130, 1e131, 1e132, 1e133, 1e134, 1e135, 1e136, 1e137, 1e138, 1e139, 1e140, 1e141, 1e142,
    1e143, 1e144, 1e145, 1e146, 1e147, 1e148, 1e149, 1e150, 1e151, 1e152, 1e153, 1e154, 1e155,
    1e156, 1e157, 1e158, 1e159, 1e160, 1e161, 1e162, 1e163, 1e164, 1e165, 1e166, 1e167, 1e168,
    1e169, 1e170, 1e171, 1e172, 1e173, 1e174, 1e175, 1e176, 1e177, 1e178, 1e179, 1e180, 1e181,
    1e182, 1e183, 1e184, 1e185, 1e186, 1e187, 1e188, 1e189, 1e190, 1e191, 1e192, 1e193, 1e194,
    1e195, 1e196, 1e197, 1e198, 1e199, 1e200, 1e201, 1e202, 1e203, 1e204, 1e205, 1e206, 1e207,
    1e208, 1e209, 1e210, 1e211, 1e212, 1e213, 1e214, 1e215, 1e216, 1e217, 1e218, 1e219, 1e220,
    1e221, 1e222, 1e223, 1e224, 1e225, 1e226, 1e227, 1e228, 1e229, 1e230, 1e231, 1e232, 1e233,
    1e234, 1e235, 1e236, 1e237, 1e238, 1e239, 1e240, 1e241, 1e242, 1e243, 1e244, 1e245, 1e246,
    1e247, 1e248, 1e249, 1e250, 1e251, 1e252, 1e253, 1e254, 1e255, 1e256, 1e257, 1e258, 1e259,
    1e260, 1e261, 1e262, 1e263, 1e264, 1e265, 1e266, 1e267, 1e268, 1e269, 1e270, 1e271, 1e272,
    1e273, 1e274, 1e275, 1e276, 1e277, 1e278, 1e279, 1e280, 1e281, 1e282, 1e283, 1e284, 1e285,
    1e286, 1e287, 1e288, 1e289, 1e290, 1e291, 1e292, 1e293, 1e294, 1e295, 1e296, 1e297, 1e298,
    1e299, 1e300, 1e301, 1e302, 1e303, 1e304, 1e305, 1e306, 1e307, 1e308,
};

// The digits are kept where the double-range pre-scaling of the formatter stays in range
// (a rounding position of at most 2 x digits + 16 after scaling).
constexpr int32_t kMaxDigits = 100;

// x x 10^k, with the power as an exact multiplier or divisor.
double scale_pow10(double x, int k) {
    while (k > 308) {
        x *= 1e308;
        k -= 308;
    }
    while (k < -308) {
        x /= 1e308;
        k += 308;
    }
    return k >= 0 ? x * kPow10[k] : x / kPow10[-k];
}

// x rounded at the decimal position f (f digits after the point; negative f rounds to tens,
// hundreds, ...), half away from zero. Positions whose power leaves the double range, or a
// product that does, leave x as it is.
double round_at(double x, int f) {
    if (f > 308 || f < -308)
        return x;
    double y;
    if (f >= 0) {
        double p = kPow10[f];
        y = std::round(x * p) / p;
    } else {
        double p = kPow10[-f];
        y = std::round(x / p) * p;
    }
    return std::isfinite(y) ? y : x;
}

int decimal_exponent(double x) {
    return static_cast<int>(std::floor(std::log10(std::fabs(x))));
}

// Appends the decimal digits of a non-negative int.
char* put_uint(char* out, unsigned v) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

}  // namespace

namespace detail {

char* write_fixed(char* out, char* end, double x, int precision) {
    // Fast path: for a scaled value below 1e9 the product x x 10^p is within 2.3e-7 of the
    // exact one, so its rounding to an integer is that of printf unless the fraction lies
    // near one half; those, and everything larger, go through the exact std::to_chars.
    if (precision >= 0 && precision <= 17 && std::isfinite(x)) {
        const double a = std::fabs(x);
        const double s = a * kPow10[precision];
        if (s < 1e9) {
            double whole = std::floor(s);
            const double fraction = s - whole;
            if (std::fabs(fraction - 0.5) > 1e-6) {
                if (fraction > 0.5)
                    whole += 1.0;
                auto q = static_cast<uint64_t>(whole);
                char digits[32];
                int n = 0;
                do {
                    digits[n++] = static_cast<char>('0' + q % 10);
                    q /= 10;
                } while (q != 0);
                while (n <= precision)
                    digits[n++] = '0';  // at least one integer digit
                const std::ptrdiff_t length =
                    n + (precision > 0 ? 1 : 0) + (std::signbit(x) ? 1 : 0);
                if (length <= end - out) {
                    if (std::signbit(x))
                        *out++ = '-';
                    while (n > precision)
                        *out++ = digits[--n];
                    if (precision > 0) {
                        *out++ = '.';
                        while (n > 0)
                            *out++ = digits[--n];
                    }
                    return out;
                }
            }
        }
    }
    auto result = std::to_chars(out, end, x, std::chars_format::fixed, std::max(precision, 0));
    return result.ec == std::errc{} ? result.ptr : out;
}

}  // namespace detail

std::wstring format_significant(double x, int32_t digits, bool trim, bool engineering,
                                bool smallFixed) {
    // Infinity first: +inf is also a no-value double, but shows as printf shows it.
    if (std::isinf(x))
        return x > 0 ? L"inf" : L"-inf";
    if (std::isnan(x))
        return L"nan";
    if (is_invalid(x))
        return L"-";

    const int n = std::clamp(digits, 0, kMaxDigits);
    int e = 0;  // exponent shown
    int p = 0;  // digits after the decimal point
    int E = 0;  // pre-scaling exponent, taken out again with e
    if (x == 0.0) {
        x = 0.0;  // no "-0"
        p = n - 1;
    } else {
        int D = decimal_exponent(x);
        int N = n;
        if (D >= 0 && D <= 7)
            N = std::max(n, D + 1);  // whole numbers keep their digits
        int F = N - D - 1;           // decimal position to round at
        if (F > 307 - n || F < n - 306) {
            // 10^F would leave the double range: scale x first.
            E = F > 307 - n ? 307 - n : n - 306;
            x = scale_pow10(x, E);
            D = decimal_exponent(x);
            F = N - D - 1;
        }
        x = round_at(x, F);
        if (x == 0.0) {
            p = n - 1;  // only with 0 digits: rounded away entirely
        } else {
            const int h = decimal_exponent(x) - E;
            if (h >= 8) {
                const int r = h % 3;
                e = h - r;
                p = N - 1 - r;
            } else if (h >= 0) {
                p = N - h - 1;
            } else if (h == -1) {
                p = N;
            } else if (h == -2) {
                p = smallFixed ? N + 1 : N;
            } else if (h == -3) {
                p = smallFixed ? N + 2 : N;
            } else if (engineering) {
                const int r = h % 3;  // 0, -1 or -2
                if (r == 0) {
                    e = h;
                    p = N - 1;
                } else if (r == -1) {
                    e = h - 2;
                    p = N - 3;
                } else {
                    e = h - 1;
                    p = N - 2;
                }
            } else {
                p = N;  // fixed decimals, possibly all zero
            }
            // The pre-scaling is taken out also when no exponent is shown (tiny values
            // without engineering), so they show as the zeros they round to.
            if (e != 0 || E != 0)
                x = scale_pow10(x, -(E + e));
        }
    }
    p = std::max(p, 0);

    // |x| < 10^9 here (at most 8 integer digits unless an exponent is shown, which leaves
    // at most 3), p <= kMaxDigits + 2: the text fits.
    char text[kMaxDigits + 64];
    char* end = detail::write_fixed(text, text + sizeof text, x, p);
    if (trim && p != 0) {
        while (end > text && end[-1] == '0')
            --end;
        while (end > text && end[-1] == '.')
            --end;
    }
    if (e != 0) {
        *end++ = 'e';
        *end++ = e < 0 ? '-' : '+';
        end = put_uint(end, static_cast<unsigned>(e < 0 ? -e : e));
    }
    return std::wstring(text, end);
}

PrefixedValue scale_to_prefix(double x, int32_t digits, const std::vector<int32_t>& prefixes) {
    if (x != 0.0 && std::isfinite(x))
        x = round_at(x, digits - decimal_exponent(x) - 1);
    int32_t prefix = prefixes.empty() ? kNoPrefix : prefixes.front();
    for (int32_t candidate : prefixes) {
        if (!(x >= prefix_factor(candidate)))
            break;
        prefix = candidate;
    }
    return {x / prefix_factor(prefix), prefix};
}

std::wstring to_wstring(const SecondsText& value) {
    static const std::vector<int32_t> kSecondPrefixes = {PrefixNano, PrefixMicro, PrefixMilli,
                                                         PrefixNone};
    PrefixedValue scaled = scale_to_prefix(value.seconds, value.digits, kSecondPrefixes);
    std::wstring text = format_significant(scaled.value, value.digits, true, true, true);
    text += L'\u2009';
    text += prefix_symbol(scaled.prefix);
    text += L's';
    return text;
}

std::wostream& operator<<(std::wostream& out, const SecondsText& value) {
    return out << to_wstring(value);
}

std::wstring label_with_unit(const std::wstring& name, const std::wstring& unitText) {
    std::wstring label;
    label.reserve(name.size() + unitText.size() + 3);
    label += name;
    label += L" [";
    label += unitText;
    label += L']';
    return label;
}

}  // namespace r6600
