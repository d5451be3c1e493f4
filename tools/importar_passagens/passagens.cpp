/*
 * Walks a JSON catalogue of themes and fills a parallel list of Bible texts, one entry per
 * reference. importPassages drives the rest: parseReference splits a reference, the book table
 * gives the id for the VerseSource, and each verse is normalised, tidied, checked for markup,
 * bolded and finally joined. That order matters, because each text step relies on what the one
 * before it left. A malformed catalogue or book table throws std::runtime_error, while a bad
 * reference only adds a Problem and an empty text, so one run reports them all.
 */
#include "passagens.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace passagens {

namespace {

// Accepts 1 to 999, so chapter and verse numbers are at least 1 and the sum cannot overflow. Signs
// and blanks fail the digit test. "119" builds up as 1, 11, 119.
std::optional<int> parseNumber(std::string_view s) {
    // No leading zeros, and short enough that no book needs more.
    if (s.empty() || s.size() > 3 || s[0] == '0') return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Bytes from 0x80 up never match, so the pieces of a UTF-8 letter are not mistaken for blanks.
bool isAsciiSpace(unsigned char c) { return c < 0x20 || c == ' ' || c == 0x7F; }

// Length of a Unicode blank that counts as white space at text[i] (NBSP, line and paragraph
// separators), or 0.
size_t unicodeBlankAt(std::string_view text, size_t i) {
    // Plain char may be signed, and a negative value would never equal 0xC2 or 0xE2, hence the
    // cast.
    auto u = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    if (i + 1 < text.size() && u(i) == 0xC2 && u(i + 1) == 0xA0) return 2;
    if (i + 2 < text.size() && u(i) == 0xE2 && u(i + 1) == 0x80 && (u(i + 2) == 0xA8 || u(i + 2) == 0xA9))
        return 3;
    return 0;
}

bool isLetterCodePoint(char32_t cp) {
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9')) return true;
    // Latin-1 and Latin Extended letters, the ones Portuguese words are made of.
    return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7;
}

// Bytes past the end read as 0, so a sequence cut short at the end of the text stays within
// bounds. "é" is C3 A9: (0x03 << 6) | 0x29 gives 0xE9. A stray continuation byte yields 0xFFFD,
// which neither letter test accepts.
char32_t decodeAt(std::string_view s, size_t i) {
    auto u = [&](size_t k) -> char32_t { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0; };
    char32_t c = u(i);
    if (c < 0x80) return c;
    if ((c & 0xE0) == 0xC0) return ((c & 0x1F) << 6) | (u(i + 1) & 0x3F);
    if ((c & 0xF0) == 0xE0) return ((c & 0x0F) << 12) | ((u(i + 1) & 0x3F) << 6) | (u(i + 2) & 0x3F);
    if ((c & 0xF8) == 0xF0)
        return ((c & 0x07) << 18) | ((u(i + 1) & 0x3F) << 12) | ((u(i + 2) & 0x3F) << 6) | (u(i + 3) & 0x3F);
    return 0xFFFD;
}

// Code point that ends just before byte `end`.
char32_t codePointBefore(std::string_view s, size_t end) {
    // Needs end > 0, otherwise the subtraction wraps around; boldSenhor tests hit == 0 first. The
    // loop then steps back over continuation bytes to the lead byte.
    size_t i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return decodeAt(s, i);
}

// Unlike isLetterCodePoint, this leaves digits out, so tidyPunctuationSpacing does not split a
// number such as "3,5".
bool isLetter(char32_t cp) {
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) return true;
    return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7;
}

}  // namespace

std::optional<Reference> parseReference(std::string_view text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return std::nullopt;
    std::string_view inner = text.substr(1, text.size() - 2);
    // Splitting at the last space lets book names contain spaces: "(1 Coríntios 13:4-7)" gives the
    // book "1 Coríntios" and "13:4-7".
    size_t space = inner.rfind(' ');
    if (space == std::string_view::npos || space == 0) return std::nullopt;
    Reference r;
    r.book = std::string(inner.substr(0, space));
    // A space index above 0 means the book has at least one byte, which front() and back()
    // require.
    if (r.book.front() == ' ' || r.book.back() == ' ' || r.book.find("  ") != std::string::npos) return std::nullopt;
    std::string_view cv = inner.substr(space + 1);
    size_t colon = cv.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto chapter = parseNumber(cv.substr(0, colon));
    std::string_view verses = cv.substr(colon + 1);
    size_t dash = verses.find('-');
    // Without a dash, the npos length takes the whole remainder, and last below simply copies
    // first.
    auto first = parseNumber(verses.substr(0, dash));
    auto last = dash == std::string_view::npos ? first : parseNumber(verses.substr(dash + 1));
    if (!chapter || !first || !last || *last < *first) return std::nullopt;
    if (dash != std::string_view::npos && *last == *first) return std::nullopt;  // "5-5" is a typo, not a range
    r.chapter = *chapter;
    r.first = *first;
    r.last = *last;
    return r;
}

std::string normalizeWhitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (size_t i = 0; i < text.size();) {
        size_t blank = unicodeBlankAt(text, i);
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (blank > 0 || isAsciiSpace(c)) {
            pendingSpace = true;
            i += blank > 0 ? blank : 1;
            continue;
        }
        // A blank run is written only once a visible byte follows it, which drops trailing blanks;
        // the check on out drops leading ones.
        if (pendingSpace && !out.empty()) out += ' ';
        pendingSpace = false;
        out += text[i];
        ++i;
    }
    return out;
}

std::string tidyPunctuationSpacing(std::string_view text) {
    static constexpr std::string_view kNoSpaceBefore = ",;:.!?";
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // "isso , mas" loses the space before the comma and keeps the one after it, giving "isso,
        // mas". Only the space directly before the mark goes, hence the need for collapsed runs.
        if (c == ' ' && i + 1 < text.size() && kNoSpaceBefore.find(text[i + 1]) != std::string_view::npos) continue;
        out += c;
        if ((c == ',' || c == ';') && i + 1 < text.size() && isLetter(decodeAt(text, i + 1))) out += ' ';
    }
    return out;
}

std::string boldSenhor(std::string_view text) {
    static constexpr std::string_view kWord = "SENHOR";
    std::string out;
    out.reserve(text.size() + 16);
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(kWord, pos);
        if (hit == std::string_view::npos) break;
        size_t end = hit + kWord.size();
        // The neighbours are decoded as whole code points so that an accented letter also counts
        // as part of the word. A digit does too, so "SENHOR2" stays plain.
        bool startsWord = hit == 0 || !isLetterCodePoint(codePointBefore(text, hit));
        bool endsWord = end == text.size() || !isLetterCodePoint(decodeAt(text, end));
        out.append(text.substr(pos, hit - pos));
        if (startsWord && endsWord) {
            out += "<b>SENHOR</b>";
        } else {
            out.append(kWord);
        }
        // Resuming after the hit, bolded or not, guarantees progress and copies each byte once.
        pos = end;
    }
    out.append(text.substr(pos));
    return out;
}

std::string joinVerses(const std::vector<std::string>& verses) {
    std::string out;
    for (size_t i = 0; i < verses.size(); ++i) {
        if (i > 0) out += " \n";
        out += verses[i];
    }
    return out;
}

nlohmann::json loadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("não foi possível abrir " + path);
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        // The library's exceptions do not derive from std::runtime_error, so they are converted
        // here to give callers one type to catch, with the path in the message.
        throw std::runtime_error(path + " não é um JSON válido: " + e.what());
    }
}

BookTable loadBookTable(const std::string& path) {
    nlohmann::json j = loadJsonFile(path);
    if (!j.is_object()) throw std::runtime_error(path + ": esperado um objeto {\"nome\": \"livro OSIS\"}");
    BookTable table;
    for (auto& [name, id] : j.items()) {
        // Names are later looked up byte for byte, so case and accents must match the catalogue's.
        if (!id.is_string() || id.get<std::string>().empty() || name.empty())
            throw std::runtime_error(path + ": entrada inválida para \"" + name + "\"");
        table.emplace(name, id.get<std::string>());
    }
    return table;
}

ImportResult importPassages(const nlohmann::json& catalogue, const BookTable& books, VerseSource& source) {
    // The contains test must come first: operator[] on a const json object requires the key to
    // exist.
    if (!catalogue.is_object() || !catalogue.contains("themes") || !catalogue["themes"].is_array())
        throw std::runtime_error("catálogo sem a lista \"themes\"");
    ImportResult result;
    result.passages = nlohmann::ordered_json::object();
    std::set<std::string> seen;
    for (const auto& theme : catalogue["themes"]) {
        if (!theme.is_object() || !theme.contains("stem") || !theme["stem"].is_string() ||
            !theme.contains("references") || !theme["references"].is_array())
            throw std::runtime_error("catálogo com um tema sem \"stem\" ou \"references\"");
        std::string stem = theme["stem"].get<std::string>();
        // Without this check, a repeated stem would replace the texts already collected under it.
        if (!seen.insert(stem).second) throw std::runtime_error("catálogo com o tema \"" + stem + "\" repetido");
        // Adding a key to an ordered_json object can move its elements, so this reference is taken
        // afresh for each theme and not kept beyond it.
        auto& texts = result.passages[stem] = nlohmann::ordered_json::array();
        int index = 0;
        for (const auto& refJson : theme["references"]) {
            std::string refText = refJson.is_string() ? refJson.get<std::string>() : refJson.dump();
            // Pushing the empty text together with the Problem keeps positions in texts equal to
            // those in the catalogue.
            auto fail = [&](std::string reason) {
                result.problems.push_back({stem, index, refText, std::move(reason)});
                texts.push_back("");
            };
            auto ref = refJson.is_string() ? parseReference(refText) : std::nullopt;
            // Each test relies on those before it: verseCount is asked only about a chapter within
            // range. Checking last is enough, since the parser guarantees 1 <= first <= last.
            if (!ref) {
                fail("referência malformada");
            } else if (auto book = books.find(ref->book); book == books.end()) {
                fail("livro \"" + ref->book + "\" ausente da tabela de livros");
            } else if (int chapters = source.chapterCount(book->second); chapters == 0) {
                fail("livro \"" + book->second + "\" não existe na versificação do módulo");
            } else if (ref->chapter > chapters) {
                fail("o capítulo " + std::to_string(ref->chapter) + " não existe");
            } else if (ref->last > source.verseCount(book->second, ref->chapter)) {
                fail("o versículo " + std::to_string(ref->last) + " não existe no capítulo " +
                     std::to_string(ref->chapter));
            } else {
                std::vector<std::string> verses;
                std::string reason;
                // Stops at the first unusable verse, so a reference yields at most one Problem.
                for (int v = ref->first; v <= ref->last && reason.empty(); ++v) {
                    std::string text =
                        tidyPunctuationSpacing(normalizeWhitespace(source.verseText(book->second, ref->chapter, v)));
                    std::string where = std::to_string(ref->chapter) + ":" + std::to_string(v);
                    if (text.empty()) {
                        reason = "o versículo " + where + " está vazio no módulo";
                    } else if (text.find_first_of("<>") != std::string::npos) {
                        // Labels read these texts as rich text: only our own <b> may reach them.
                        reason = "o versículo " + where + " traz marcação que o filtro não removeu";
                    } else {
                        // Bolding comes after the markup check, which would otherwise reject the
                        // tags added here.
                        verses.push_back(boldSenhor(text));
                    }
                }
                if (reason.empty()) {
                    texts.push_back(joinVerses(verses));
                } else {
                    fail(reason);  // a range with a gap would read as complete: leave it all out
                }
            }
            // Counts failed references too, so a Problem's index is the zero-based position in the
            // theme's list.
            ++index;
        }
    }
    return result;
}

// The reference brings its own parentheses, as in "paz[2] (Salmo 23:1): " followed by the reason.
std::string describe(const Problem& p) {
    return p.stem + "[" + std::to_string(p.index) + "] " + p.reference + ": " + p.reason;
}

}  // namespace passagens
