/*
 * Turns the text of an address into a blank page, a file or a refusal with its reason. The text is
 * trimmed, its fragment and query are cut off, its scheme is checked, and only then are percent
 * escapes decoded, so an escaped character cannot act as a separator. The resulting path is joined
 * to the page's directory or the root, resolved on disk and compared with the resolved root.
 * Failures return early as refusals that carry the caller's text.
 */
#include "platform/html_view/html_address.h"

#include <cctype>
#include <system_error>

namespace html {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "%41" -> "A"; a broken escape stays as written.
std::string percent_decode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must be there, so "%4" at the end stays as it is. Decoded text is not
        // scanned again: "%2541" gives "%41", not "A".
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hex_value(s[i + 1]);
            const int lo = hex_value(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The scheme of "scheme:rest" (letters, digits, "+", "-", "." after a letter), lower case;
// empty when the address has none.
std::string scheme_of(const std::string& a) {
    if (a.empty() || !std::isalpha(static_cast<unsigned char>(a[0])))
        return {};
    for (size_t i = 1; i < a.size(); ++i) {
        const char c = a[i];
        if (c == ':')
            return lower(a.substr(0, i));
        // A "/" ends the search, so "docs/a:b" has no scheme and is taken as a path.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

ResolvedAddress refused(const std::string& address, std::string reason) {
    ResolvedAddress r;
    r.kind = ResolvedAddress::Kind::Refused;
    r.url = address;
    r.reason = std::move(reason);
    return r;
}

std::string trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

}  // namespace

// Compares whole path components, not characters: "/a/bc" is not below "/a/b", though its text
// starts the same way.
bool path_is_below(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty())  // the trailing "/" of a root given as "dir/"
            continue;
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

ResolvedAddress resolve_address(const std::string& address, const fs::path& base_file,
                                const fs::path& root) {
    std::string a = trim(address);
    if (lower(a) == "about:blank") {
        ResolvedAddress r;
        r.kind = ResolvedAddress::Kind::Blank;
        r.url = "about:blank";
        return r;
    }
    std::string fragment;
    // The fragment is cut before the query, so in "a.html#x?y" the fragment is "x?y". Both cuts
    // come before decoding, which lets "%23" stand for a "#" in a file name.
    if (const size_t hash = a.find('#'); hash != std::string::npos) {
        fragment = a.substr(hash + 1);
        a.erase(hash);
    }
    if (const size_t query = a.find('?'); query != std::string::npos)
        a.erase(query);

    const std::string scheme = scheme_of(a);
    std::string path_text;
    if (scheme == "file") {
        path_text = a.substr(5);
        // "file:///p" and "file://localhost/p" name the local "/p"; another host does not.
        if (path_text.rfind("//", 0) == 0) {
            // For "//localhost/p" the slash is found at 11, the host is the 9 characters from 2,
            // and "/p" remains. For "///p" the slash is at 2 and the host is empty.
            const size_t slash = path_text.find('/', 2);
            const std::string host =
                path_text.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
            if (!host.empty() && lower(host) != "localhost")
                return refused(address, "a file on another host");
            path_text = slash == std::string::npos ? std::string("/") : path_text.substr(slash);
        }
        path_text = percent_decode(path_text);
    } else if (!scheme.empty() && scheme.size() > 1) {
        return refused(address, "the scheme \"" + scheme + "\" is not served");
    } else {
        path_text = percent_decode(a);
    }
    if (path_text.find('\0') != std::string::npos)
        return refused(address, "a path with a NUL character");
    if (root.empty())
        return refused(address, "no page directory");

    std::error_code ec;
    const fs::path real_root = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec)
        return refused(address, "the page directory cannot be resolved");

    fs::path p(path_text);
    // Nothing is left of an address such as "?q" or "#top", which means the page it appears on.
    if (path_text.empty()) {
        if (base_file.empty())
            return refused(address, "an empty address");
        p = base_file;
    } else if (p.is_relative()) {
        p = (base_file.empty() ? real_root : base_file.parent_path()) / p;
    }
    // A path that does not exist still resolves, so a missing file is not refused here but fails
    // when it is read.
    const fs::path real = fs::weakly_canonical(p.lexically_normal(), ec);
    if (ec)
        return refused(address, "the path cannot be resolved");
    if (!path_is_below(real, real_root) || real == real_root)
        return refused(address, "outside the page directory");

    ResolvedAddress r;
    r.kind = ResolvedAddress::Kind::File;
    r.file = real;
    r.fragment = fragment;
    r.url = "file://" + real.string();
    return r;
}

}  // namespace html
