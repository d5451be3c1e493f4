#include "platform/headless.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>
#include <algorithm>

namespace promessas {

namespace {

// At most 40 bytes of `nome`, not cutting a letter in two, with "…" when cut.
std::string nomeCurto(const std::string& nome) {
    if (nome.size() <= 40) return nome;
    std::size_t n = 40;
    while (n > 0 && (static_cast<unsigned char>(nome[n]) & 0xC0) == 0x80) --n;
    return nome.substr(0, n) + "…";
}

}  // namespace

FileSettings::FileSettings(std::filesystem::path file, std::shared_ptr<Notices> notices)
    : file_(std::move(file)), notices_(std::move(notices)) {
    auto avisar = [&](NoticeKind kind, std::string text, std::string f = {}) {
        if (notices_) notices_->Post(kind, std::move(text), std::move(f));
    };
    const std::filesystem::path real = resolveLinks(file_);
    if (!real.empty()) clearStaleTemporaries(real);
    ReadResult r = readRegularFile(real.empty() ? file_ : real);
    if (r.status == ReadResult::Status::Missing) return;
    if (!r) {
        writeRefusal_ = r.motivo();
        diagnostic("the settings file " + file_.string() + " " + r.why() + "; left it untouched, settings are not saved");
        avisar(NoticeKind::FileUnreadable,
               "Não foi possível ler as configurações (" + r.motivo() +
                   "). O arquivo foi mantido como estava; as escolhas desta sessão não serão gravadas.",
               file_.string());
        return;
    }
    // Two equal keys would silently lose one; a NUL would end the text early. Nesting deeper
    // than any setting has is not built at all: printing or freeing a tree millions of levels
    // deep runs out of stack, and the app then could not start again while the file is there.
    // Read into a plain (sorted) document and keys checked in a set: the settings are a map by
    // key anyway, and the ordered document's lookups made a file of many keys take minutes.
    using Doc = nlohmann::json;
    constexpr int kProfundidadeMaxima = 512;
    std::unordered_set<std::string> chaves;
    bool repetida = false, funda = false;
    Doc j;
    if (r.bytes.find('\0') == std::string::npos)
        j = Doc::parse(r.bytes, [&](int depth, Doc::parse_event_t ev, Doc& v) {
            if (depth > kProfundidadeMaxima) {
                funda = true;
                return false;
            }
            if (ev == Doc::parse_event_t::key && depth == 1 && !chaves.insert(v.get<std::string>()).second) repetida = true;
            return true;
        }, false);
    else
        j = Doc(Doc::value_t::discarded);
    if (!j.is_object() || repetida || funda) {
        const std::string copia = keepAside((real.empty() ? file_ : real).string());
        if (copia.empty()) {
            writeRefusal_ = "o arquivo de configurações está danificado e não pôde ser guardado à parte";
            diagnostic("the settings file " + file_.string() + " is damaged and could not be moved aside; settings are not saved");
            avisar(NoticeKind::FileUnreadable,
                   "O arquivo de configurações está danificado e não pôde ser guardado à parte. Ele foi mantido "
                   "como estava; as escolhas desta sessão não serão gravadas.",
                   file_.string());
            return;
        }
        diagnostic("the settings file " + file_.string() + " is damaged; kept it as " + copia + " and started with no settings");
        avisar(NoticeKind::FileKeptAside,
               "O arquivo de configurações estava danificado. Uma cópia dele foi guardada como “" +
                   std::filesystem::path(copia).filename().string() + "”, na pasta de dados, e as configurações voltaram ao padrão.",
               copia);
        return;
    }
    std::vector<std::string> recusados;
    for (auto& [k, v] : j.items()) {
        bool cabe = false;
        if (v.is_number_integer()) {
            if (v.is_number_unsigned())
                cabe = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
            else
                cabe = v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                       v.get<std::int64_t>() <= std::numeric_limits<int>::max();
        }
        if (cabe)
            values_[k] = v.get<int>();
        else
            recusados.push_back(k);
    }
    if (recusados.empty()) return;
    // The next write would drop these values: copy the file aside first.
    const std::string copia = keepAside((real.empty() ? file_ : real).string(), true);
    std::string nomes, lista;
    for (const auto& k : recusados) {
        const std::size_t ordem = static_cast<std::size_t>(&k - recusados.data());
        if (ordem < 10) {
            // A long value (a list, a text) is cut short: the line only has to name it.
            std::string valor = j[k].dump();
            if (valor.size() > 60) valor = valor.substr(0, 57) + "...";
            nomes += (nomes.empty() ? "" : ", ") + ("\"" + nomeCurto(k) + "\" = " + valor);
        }
        if (ordem == 10) nomes += " and " + std::to_string(recusados.size() - 10) + " more";
        // The notice names a few, each cut short: a file of someone else's may hold thousands
        // of long names, and the window would lay out all of them.
        if (ordem < 3) lista += (lista.empty() ? "“" : ", “") + nomeCurto(k) + "”";
        if (ordem == 3) lista += " e mais " + std::to_string(recusados.size() - 3);
    }
    diagnostic("the settings file " + file_.string() + " holds values that are not 32-bit integers (" + nomes +
               "); not used" + (copia.empty() ? std::string() : ", the file was copied to " + copia));
    avisar(NoticeKind::SettingRefused,
           "Nas configurações, o valor de " + lista + " não é um número inteiro aceito e não foi usado." +
               (copia.empty() ? std::string()
                              : " Uma cópia do arquivo foi guardada como “" +
                                    std::filesystem::path(copia).filename().string() + "”."),
           copia);
}

// An absent key reads as 0, the same as a stored 0; HasKey() tells them apart.
int FileSettings::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void FileSettings::SetInt(const std::string& key, int value) {
    // Start-up rewrites the catalogue total every time; skip the disk when nothing changed,
    // unless an earlier write failed: this one carries what that one could not.
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value && !unsaved_) return;
    values_[key] = value;
    save();
}

bool FileSettings::HasKey(const std::string& key) const { return values_.count(key) > 0; }
std::map<std::string, int> FileSettings::All() const { return values_; }

void FileSettings::save() {
    if (!writeRefusal_.empty()) return;
    // A plain document: its members are sorted by key as values_ is, so the bytes are the same,
    // and each one goes in without a search through those before it.
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j.emplace(k, v);
    WriteResult r = writeFileAtomically(file_, j.dump(4) + "\n");
    unsaved_ = !r;
    if (r) toldWriteFailed_ = false;  // a later failure is news again
    if (!r && !toldWriteFailed_ && notices_) {
        toldWriteFailed_ = true;  // once a run: every start writes the catalogue total
        notices_->Post(NoticeKind::SaveFailed, "Não foi possível salvar as configurações: " + r.motivo() + ".", file_.string());
    }
}

FolderStorage::FolderStorage(std::filesystem::path dir) : dir_(std::move(dir)), path_(dir_.string()) {
    while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

// Creates the folder on each call, unlike FolderPath(). The error_code overload keeps a failure
// from throwing, and the path is returned regardless.
std::string FolderStorage::DataPath() const {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    return path_;
}

// The upper bound is exclusive: Range(0, 3) gives 0, 1 or 2. An empty or reversed range returns
// min without drawing from the engine, so it does not shift the numbers that follow.
int SeededRandom::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine_);
}

LocalDateTime SystemClock::Now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void RecordingScreen::SetOrientation(Orientation o) {
    o_ = o;
    events_->record({{"service", "screen"}, {"call", "orientation"}, {"value", orientationName(o)}});
}

void RecordingLog::Log(const std::string& text) { events_->record({{"service", "log"}, {"text", text}}); }

std::optional<LocalDateTime> parseDateTime(const std::string& text) {
    LocalDateTime t;
    char tail = 0;
    // The final %c catches trailing text: "2024-02-29 08:30" fills five fields, but "2024-02-29
    // 08:30:15" fills a sixth with ':' and is rejected.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &tail) != 5)
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.year < 1)
        return std::nullopt;
    // No 31 April or 29 February of a common year: the clock would show a day that never was.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    // The month was checked above, so the index stays inside the table. February 2024 allows 28 +
    // 1 days, 1900 only 28, and 2000 again 29.
    if (t.day > kDays[t.month - 1] + (t.month == 2 && leap)) return std::nullopt;
    return t;
}

// Read from the list itself: the programs are linked statically, and the system's lookup would
// load libraries of its own at run time.
std::optional<std::filesystem::path> homeFromUserList() {
    const ReadResult lista = readRegularFile("/etc/passwd", 16u << 20);
    if (!lista) return std::nullopt;
    const std::string uid = std::to_string(::getuid());
    std::string_view resto = lista.bytes;
    while (!resto.empty()) {
        const std::size_t fim = std::min(resto.find('\n'), resto.size());
        std::string_view linha = resto.substr(0, fim);
        resto.remove_prefix(std::min(fim + 1, resto.size()));
        // name:password:uid:gid:comment:home:shell
        std::string_view campos[7];
        std::size_t n = 0;
        for (; n < 7; ++n) {
            const std::size_t dois = linha.find(':');
            campos[n] = linha.substr(0, dois);
            if (dois == std::string_view::npos) break;
            linha.remove_prefix(dois + 1);
        }
        if (n < 5 || campos[2] != uid) continue;
        if (campos[5].empty() || campos[5][0] != '/') return std::nullopt;
        return std::filesystem::path(std::string(campos[5]));
    }
    return std::nullopt;
}

std::filesystem::path defaultDataDir() {
    // A relative folder would follow the folder the app is started from, and the list saved
    // from one would not be there from another: such a value is ignored, as the XDG rules say.
    auto absoluta = [](const char* nome) -> std::optional<std::filesystem::path> {
        const char* v = std::getenv(nome);
        if (!v || !*v) return std::nullopt;
        std::filesystem::path p(v);
        if (!p.is_absolute()) return std::nullopt;
        return p;
    };
    if (auto x = absoluta("XDG_DATA_HOME")) return *x / "promessas";
    if (auto h = absoluta("HOME")) return *h / ".local/share/promessas";
    // Without a usable HOME, the home folder the system has for this user: a folder in the
    // shared temporary one would be emptied at the next boot, and any other user could make it
    // first (or put a link there) and have this user's saves written where they chose.
    if (auto h = homeFromUserList()) return *h / ".local/share/promessas";
    return std::filesystem::temp_directory_path() / ("promessas-" + std::to_string(::getuid()));
}

Services makeHeadlessServices(const HeadlessOptions& options) {
    Services s;
    std::filesystem::path dir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    s.storage = std::make_shared<FolderStorage>(dir);
    // DataPath() creates the folder before FileSettings looks for its file there.
    s.settings = std::make_shared<FileSettings>(std::filesystem::path(s.storage->DataPath()) / "configuracoes.json", s.notices);
    s.random = std::make_shared<SeededRandom>(options.seed);
    if (options.now)
        s.clock = std::make_shared<FixedClock>(*options.now);
    else
        s.clock = std::make_shared<SystemClock>();
    s.screen = std::make_shared<RecordingScreen>(s.events);
    s.log = std::make_shared<RecordingLog>(s.events);
    addHeadlessExtras(s);
    return s;
}

}  // namespace promessas
