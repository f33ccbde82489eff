#pragma once
// The change of a latest value against its previous value and its reference, as the route
// preview writes it after the value: " [L+10%, R-5%]". Pure; any thread.

#include <string>

// "L" with the change against previous and "R" with the change against reference, each
// "%s%s%%" with (value - base) x 100 / base signed and rounded to a whole number as printf
// rounds ("+2" for 2.5); a part is left out when its base is invalid (the no-value
// sentinel or not finite), a base of exactly 0 gives "-" in place of the number. The parts
// are joined by ", " and enclosed in " [" and "]"; nothing at all when both are left out
// or the value itself is invalid.
std::wstring format_change_text(double value, double reference, double previous);
