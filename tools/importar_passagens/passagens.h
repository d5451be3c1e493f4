#pragma once
// Passage-text import: turns the catalogue's references into display-ready texts read from a
// SWORD module. The text rules are plain functions so they can be checked without a module.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace passagens {

// "(Book C:V)" or "(Book C:V-W)", W > V, numbers without leading zeros.
struct Reference {
    std::string book;
    int chapter = 0;
    int first = 0;
    int last = 0;  // == first for a single verse
};
std::optional<Reference> parseReference(std::string_view text);

// Control characters and line breaks become spaces; runs collapse to one; ends trimmed.
std::string normalizeWhitespace(std::string_view text);
// Spacing around punctuation, as the source sometimes gets it wrong ("isso , mas", ",pois"): drops
// a space before , ; : . ! ? and adds one after a comma or semicolon glued to a letter. Words and
// every other character stay as they are. Expects text already through normalizeWhitespace.
std::string tidyPunctuationSpacing(std::string_view text);
// Wraps every standalone all-caps "SENHOR" in <b>...</b>; "Senhor", "SENHORES" stay as they are.
std::string boldSenhor(std::string_view text);
// Verses of one passage, already normalised, joined the way the cards show them.
std::string joinVerses(const std::vector<std::string>& verses);

// Portuguese book name -> OSIS book id ("Salmo" -> "Ps").
using BookTable = std::map<std::string, std::string, std::less<>>;
// Throws std::runtime_error with a readable message on a damaged table.
BookTable loadBookTable(const std::string& path);
nlohmann::json loadJsonFile(const std::string& path);

// One verse source. The SWORD one is the real thing; the interface keeps the import logic
// testable and the library out of the rest.
class VerseSource {
public:
    virtual ~VerseSource() = default;
    // Chapters of the book, 0 when the module's versification has no such book.
    virtual int chapterCount(std::string_view osisBook) const = 0;
    virtual int verseCount(std::string_view osisBook, int chapter) const = 0;
    // Plain text of one verse, markup filtered out; "" when the module holds nothing there.
    virtual std::string verseText(std::string_view osisBook, int chapter, int verse) = 0;
};

// Opens `module` from `swordPath` (or the usual SWORD locations when empty).
// Throws std::runtime_error when the module cannot be opened.
std::unique_ptr<VerseSource> openSwordModule(const std::string& swordPath, const std::string& module);

struct Problem {
    std::string stem;
    int index = 0;
    std::string reference;
    std::string reason;
};

struct ImportResult {
    nlohmann::ordered_json passages;  // stem -> [text...], catalogue order
    std::vector<Problem> problems;    // every reference left without text
};

// Resolves every reference of the catalogue; a reference that fails gets "" and a Problem.
ImportResult importPassages(const nlohmann::json& catalogue, const BookTable& books, VerseSource& source);

// "stem[index] (reference): reason"
std::string describe(const Problem& p);

}  // namespace passagens
