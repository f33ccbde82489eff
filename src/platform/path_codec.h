#pragma once
// File names between the program's wide text and the bytes the kernel stores.
//
// Names on disk are UTF-8, but a flash drive written by another system may hold names
// that are not valid UTF-8. So the conversion is reversible for every byte string: a
// byte b that is not part of a valid UTF-8 sequence becomes the character U+DC00 + b
// (b is 0x80 to 0xFF, so U+DC80 to U+DCFF) and turns back into the same byte, as
// python3's "surrogateescape" does. A name listed from a directory can therefore be
// opened, copied and deleted under the name it has.
//
// Wide text that no file name can hold (an embedded zero, a surrogate other than
// U+DC80 to U+DCFF, a value above U+10FFFF) does not convert: cutting or replacing it
// would make the call work on another file.

#include <string>
#include <string_view>

namespace platform {

// Wide text to the bytes of a file name. False (out undefined) for text no name can hold.
bool path_to_native(std::wstring_view path, std::string& out);

// Bytes of a file name to wide text; never fails.
std::wstring path_from_native(std::string_view bytes);

}  // namespace platform
