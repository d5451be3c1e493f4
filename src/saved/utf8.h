#pragma once
// A whole-text UTF-8 validity check, fast enough to run over the save file before it is parsed.
#include <string_view>

namespace promessas {

// What one pass over a text finds.
struct Utf8Check {
    bool valid = true;    // well-formed UTF-8: no overlong form, no surrogate, nothing past U+10FFFF, nothing cut off
    bool escapeU = true;  // holds "\u" somewhere (a JSON escape that may spell a lone surrogate); may be true when it does not
};

Utf8Check checkUtf8(std::string_view s);
bool validUtf8(std::string_view s);

// Whether `s` is valid UTF-8 with none of the control characters 0B, 0E, 0F, 1A-1F (those the
// save file's writer would spell otherwise than files have them), in `answer`, where the
// processor has a fast way to tell; false when it has not and the caller checks itself.
bool fastWritableAsIs(std::string_view s, bool& answer);

// Checks the character at `p` (before `end`) and steps over it.
bool stepUtf8Char(const unsigned char*& p, const unsigned char* end);

// The same answer one character at a time, for texts of a few bytes and for checking the fast one.
bool validUtf8Plain(std::string_view s);

}  // namespace promessas
