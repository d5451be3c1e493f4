// The look's assets as the build leaves them: every background keeps its
// colour scheme readable, the default surfaces keep their pairs readable, the
// lists have the sizes the app indexes, and every font resolves here.

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fundos.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace promessas::fundos;

namespace {

// Lists are read from the source tree, pictures from the asset directory given at build time.
const fs::path kDados = fs::path(PROMESSAS_SOURCE_DIR) / "data";
const fs::path kAssets = PROMESSAS_ASSET_DIR;

// A missing file or bad JSON throws, which GoogleTest reports as a failure of the test that asked.
json ler(const fs::path& p) {
  std::ifstream in(p);
  if (!in) throw std::runtime_error("cannot open " + p.string());
  return json::parse(in);
}

// WCAG 2 relative luminance and contrast ratio, written out here on purpose
// rather than shared with the generator.
double canal(int c8) {
  // Undoes the sRGB curve, which is linear near black and a power above that. For example 119
  // gives 0.467 and then about 0.184, and 255 gives 1.
  const double c = c8 / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminancia(int r, int g, int b) { return 0.2126 * canal(r) + 0.7152 * canal(g) + 0.0722 * canal(b); }
// The lighter colour is put on top, so the argument order does not matter and the ratio is at
// least 1. White on black gives 1.05 / 0.05 = 21.
double contraste(double la, double lb) {
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

// lum() ignores alpha, so contrast figures hold only for opaque colours; the tests check for alpha
// 255 separately.
struct Cor {
  int r, g, b, a;
  double lum() const { return luminancia(r, g, b); }
};

Cor cor(const json& j) {
  const auto v = j.get<std::vector<int>>();
  if (v.size() != 4) throw std::runtime_error("colour without 4 components: " + j.dump());
  return {v[0], v[1], v[2], v[3]};
}

// File order is kept because schemes refer to colours by position.
std::vector<Cor> paleta() {
  std::vector<Cor> p;
  const json j = ler(kDados / "paleta.json");
  for (const auto& c : j.at("cores")) p.push_back(cor(c));
  return p;
}

// Maps a background id to two palette positions, passage colour first and reference colour second.
// JSON keys are text, so "1000" is converted to a number, and a key that does not start with one
// throws.
std::map<int, std::pair<int, int>> esquemas() {
  std::map<int, std::pair<int, int>> m;
  // The document needs a name of its own: items() only refers to it, and a temporary would be gone
  // before the loop ran.
  const json j = ler(kDados / "esquemas_cores.json");
  for (const auto& [k, v] : j.at("esquemas").items())
    m[std::stoi(k)] = {v.at(0).get<int>(), v.at(1).get<int>()};
  return m;
}

// Picture files are numbered with three digits, so 7 becomes "007".
std::string tres(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%03d", i);
  return b;
}

// Qt tells apart one family shipped by two foundries as "Name [foundry]".
QString semFundidora(QString fam) {
  const qsizetype colchete = fam.indexOf(QLatin1String(" ["));
  // Only a bracket after some text is cut, so a name can never shrink to nothing. "Name [foundry]"
  // becomes "name", and both sides of a comparison must go through here.
  if (colchete > 0) fam.truncate(colchete);
  return fam.toLower();
}

// Builds the application once, on first use. Qt keeps references to argc and argv, so they are
// static too and outlive it. The platform is chosen before construction, and offscreen is used
// only when the environment names none, so no display is needed.
QGuiApplication& app() {
  static int argc = 1;
  static char nome[] = "test_assets";
  static char* argv[] = {nome, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication a(argc, argv);
  return a;
}

TEST(Contraste, KnownRatios) {
  EXPECT_NEAR(contraste(luminancia(255, 255, 255), luminancia(0, 0, 0)), 21.0, 1e-9);
  // These two neighbouring greys fall on either side of the 4.5 limit used below, so a small error
  // in the formula would show.
  EXPECT_NEAR(contraste(luminancia(0x77, 0x77, 0x77), luminancia(255, 255, 255)), 4.48, 0.01);
  EXPECT_NEAR(contraste(luminancia(0x76, 0x76, 0x76), luminancia(255, 255, 255)), 4.54, 0.01);
}

TEST(Paleta, EighteenOpaqueColoursThatEverySchemeIndexes) {
  const auto p = paleta();
  ASSERT_EQ(p.size(), 18u);
  for (size_t i = 0; i < p.size(); ++i) {
    for (int c : {p[i].r, p[i].g, p[i].b, p[i].a}) EXPECT_TRUE(c >= 0 && c <= 255) << "colour " << i;
    EXPECT_EQ(p[i].a, 255) << "text colour " << i << " must be opaque";
  }
  const auto e = esquemas();
  // Picture backgrounds count from 0 and the solid ones from 1000, and both need a scheme.
  for (int id = 0; id < kQuantidade; ++id) EXPECT_TRUE(e.count(id)) << "background " << id << " has no scheme";
  for (int id = 1000; id <= 1004; ++id) EXPECT_TRUE(e.count(id)) << "solid " << id << " has no scheme";
  // Covers every entry in the file, including ids the two loops above did not ask for.
  for (const auto& [id, par] : e) {
    EXPECT_TRUE(par.first >= 0 && par.first < 18 && par.second >= 0 && par.second < 18) << "scheme " << id;
  }
}

// The default card look: material index and the passage / reference pair.
struct Padrao {
  const char* nome;
  int passagem, referencia;
};
// The position is the material index. The same row is also compared with the solid background at
// that position, so reordering it affects both tests.
constexpr std::array<Padrao, 5> kPadroes = {{
    {"vermelho", 1, 17}, {"laranja", 4, 7}, {"verde", 0, 4}, {"roxo", 1, 5}, {"azul", 0, 8}}};

TEST(Materiais, DefaultCardsReadableWithTheirPairs) {
  const auto p = paleta();
  const json m = ler(kDados / "materiais.json").at("materiais");
  // Sizes must agree before the loop indexes both lists together.
  ASSERT_EQ(m.size(), kPadroes.size());
  for (size_t i = 0; i < kPadroes.size(); ++i) {
    EXPECT_EQ(m[i].at("nome").get<std::string>(), kPadroes[i].nome) << "material " << i << " out of order";
    const Cor c = cor(m[i].at("cor"));
    EXPECT_EQ(c.a, 255);
    // 4.5 is the WCAG AA minimum for normal text. The at() call throws if a default pair points
    // outside the palette.
    EXPECT_GE(contraste(c.lum(), p.at(kPadroes[i].passagem).lum()), 4.5) << kPadroes[i].nome << " passage";
    EXPECT_GE(contraste(c.lum(), p.at(kPadroes[i].referencia).lum()), 4.5) << kPadroes[i].nome << " reference";
  }
}

TEST(Materiais, SolidBackgroundsReadableWithTheirSchemes) {
  const auto p = paleta();
  const auto e = esquemas();
  const json s = ler(kDados / "materiais.json").at("solidos");
  ASSERT_EQ(s.size(), 5u);
  for (size_t i = 0; i < s.size(); ++i) {
    const int id = s[i].at("id").get<int>();
    // Solid ids must run on from 1000 in list order, since the pair below is looked up by id but
    // compared by position.
    EXPECT_EQ(id, 1000 + static_cast<int>(i));
    EXPECT_FALSE(s[i].at("nome").get<std::string>().empty());
    const Cor c = cor(s[i].at("cor"));
    const auto par = e.at(id);
    // the solids share the default cards' pairs
    EXPECT_EQ(par.first, kPadroes[i].passagem);
    EXPECT_EQ(par.second, kPadroes[i].referencia);
    EXPECT_GE(contraste(c.lum(), p.at(par.first).lum()), 4.5) << "solid " << id;
    EXPECT_GE(contraste(c.lum(), p.at(par.second).lum()), 4.5) << "solid " << id;
  }
}

// Measures each pixel of the text zone against both scheme colours and judges the background by
// its single worst pixel, so one bright speck under the text is enough to fail.
TEST(Fundos, EveryBackgroundKeepsItsSchemeReadableInTheTextZone) {
  const auto p = paleta();
  const auto e = esquemas();
  const Zona z = zonaTexto(kLargura, kAltura);
  for (int id = 0; id < kQuantidade; ++id) {
    const fs::path arq = kAssets / "fundos" / (tres(id) + ".png");
    QImage img(QString::fromStdString(arq.string()));
    ASSERT_FALSE(img.isNull()) << "missing or unreadable: " << arq;
    ASSERT_EQ(img.width(), kLargura) << arq;
    ASSERT_EQ(img.height(), kAltura) << arq;
    // This format stores each pixel as one QRgb, which is what allows the scan lines to be cast
    // below.
    img = img.convertToFormat(QImage::Format_RGB32);
    const auto [a, b] = e.at(id);
    const double la = p[a].lum(), lb = p[b].lum();
    // Starts above any possible ratio, as 21 is the highest, so the first pixel always replaces
    // it. The position is kept only for the failure message.
    double pior = 1e9;
    int px = -1, py = -1;
    for (int y = z.y0; y < z.y1; ++y) {
      const auto* linha = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = z.x0; x < z.x1; ++x) {
        const double l = luminancia(qRed(linha[x]), qGreen(linha[x]), qBlue(linha[x]));
        // The weaker of the two contrasts counts, because passage and reference may both lie over
        // this pixel.
        const double c = std::min(contraste(l, la), contraste(l, lb));
        if (c < pior) {
          pior = c;
          px = x;
          py = y;
        }
      }
    }
    // A weak background is reported and the loop goes on, whereas a missing or wrongly sized
    // picture above ends the test.
    EXPECT_GE(pior, 4.5) << "background " << id << " (scheme " << a << "/" << b << "): contrast " << pior
                         << " at pixel " << px << "," << py;

    const QImage mini(QString::fromStdString((kAssets / "fundos" / "miniaturas" / (tres(id) + ".png")).string()));
    ASSERT_FALSE(mini.isNull()) << "thumbnail " << id;
    EXPECT_EQ(mini.size(), QSize(kMiniLargura, kMiniAltura)) << "thumbnail " << id;
  }
}

TEST(Fundos, NamesListCoversEveryBackgroundOnce) {
  const auto j = ler(kDados / "fundos.json");
  const auto& f = j.at("fundos");
  ASSERT_EQ(f.size(), static_cast<size_t>(kQuantidade));
  std::set<std::string> nomes;
  for (int i = 0; i < kQuantidade; ++i) {
    EXPECT_EQ(f[i].at("id").get<int>(), i);
    const auto nome = f[i].at("nome").get<std::string>();
    EXPECT_FALSE(nome.empty()) << "background " << i;
    // insert() reports false when the name is already in the set, which is how a repeat is found.
    EXPECT_TRUE(nomes.insert(nome).second) << "name used twice: " << nome;
  }
  // These values exist both in the data file and as constants in the code, and the two must stay
  // equal.
  EXPECT_EQ(j.at("telas").get<int>(), kTelas);
  EXPECT_DOUBLE_EQ(j.at("zona_texto").at("margem").get<double>(), kMargemZona);
}

TEST(Telas, MainScreensAreLightEverywhere) {
  const int n = ler(kDados / "fundos.json").at("telas").get<int>();
  for (int i = 0; i < 2 * n; ++i) {
    // Each screen at the shown size and at twice the pixel density.
    const bool alta = i % 2 == 1;
    const fs::path arq = kAssets / "telas" / (std::to_string(i / 2) + (alta ? "@2x.png" : ".png"));
    QImage img(QString::fromStdString(arq.string()));
    ASSERT_FALSE(img.isNull()) << "missing or unreadable: " << arq;
    const int escala = alta ? kTelaEscalaAlta : 1;
    EXPECT_EQ(img.size(), QSize(kTelaLargura * escala, kTelaAltura * escala)) << arq;
    img = img.convertToFormat(QImage::Format_RGB32);
    // Luminance never exceeds 1, so this start is replaced by any darker pixel. The minimum is
    // taken over the whole picture, not just a text zone.
    double menor = 1;
    for (int y = 0; y < img.height(); ++y) {
      const auto* linha = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < img.width(); ++x)
        menor = std::min(menor, luminancia(qRed(linha[x]), qGreen(linha[x]), qBlue(linha[x])));
    }
    EXPECT_GE(menor, kLuminanciaMinimaTela) << arq;
  }
  const QImage icone(QString::fromStdString((kAssets / "icone.png").string()));
  ASSERT_FALSE(icone.isNull()) << "missing icon";
  EXPECT_EQ(icone.size(), QSize(kIcone, kIcone));
}

TEST(Fontes, HundredTwelveDistinctFamiliesWithPortugueseLetters) {
  const auto f = ler(kDados / "fontes.json").at("fontes").get<std::vector<std::string>>();
  // The count and the duplicates are checked before the possible skip, so they are tested even on
  // a machine without fontconfig.
  ASSERT_EQ(f.size(), 112u);
  EXPECT_EQ(std::set<std::string>(f.begin(), f.end()).size(), f.size()) << "duplicate family";

  const bool fontconfig = fs::exists("/etc/fonts/fonts.conf") || std::getenv("FONTCONFIG_FILE");
  if (!fontconfig) GTEST_SKIP() << "fontconfig is not installed here: families cannot be resolved";

  // The font database needs a running QGuiApplication, so it is created before the first query.
  app();
  QSet<QString> instaladas;
  for (const QString& fam : QFontDatabase::families()) instaladas.insert(semFundidora(fam));
  const QString letras = QString::fromUtf8("áàâãéêíóôõúçÁÀÂÃÉÊÍÓÔÕÚÇ");
  for (size_t i = 0; i < f.size(); ++i) {
    const QString fam = QString::fromStdString(f[i]);
    if (!instaladas.contains(semFundidora(fam))) {
      ADD_FAILURE() << "font " << i << " \"" << f[i] << "\" is not installed (see data/pacotes-fontes.txt)";
      // Goes on with the next font, so one run lists all the missing families.
      continue;
    }
    QFont fonte(fam);
    // Qt silently substitutes another font when it cannot match a family, so the resolved name is
    // compared with the requested one.
    EXPECT_EQ(semFundidora(QFontInfo(fonte).family()).toStdString(), semFundidora(fam).toStdString())
        << "font " << i << " resolves to another family";
    const QFontMetrics m(fonte);
    // Checks the accented letters one by one, so the message can name the one that is lacking.
    for (const QChar ch : letras)
      EXPECT_TRUE(m.inFont(ch)) << "font " << i << " \"" << f[i] << "\" lacks " << QString(ch).toStdString();
  }
}

TEST(Pacotes, FontPackageListIsPlainPackageNames) {
  std::ifstream in(kDados / "pacotes-fontes.txt");
  ASSERT_TRUE(in) << "data/pacotes-fontes.txt missing";
  std::string linha;
  int n = 0;
  while (std::getline(in, linha)) {
    // Blank lines are allowed but not counted, so a file made only of them fails the last check.
    if (linha.empty()) continue;
    ++n;
    // the setup script passes these to apt-get unquoted: one safe name a line
    for (char c : linha)
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
                  c == '-' || c == '.' || c == '+')
          << "odd character in package line \"" << linha << "\"";
  }
  EXPECT_GT(n, 0);
}

// Standard output of a command line (built here from our own data, each argument quoted).
std::string saida(const std::string& cmd) {
  std::string out;
  // If the command cannot be started the result is an empty string, the same as for a command that
  // prints nothing.
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[65536];
    // Appends exactly the number of bytes read and stops at the first read that returns none.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Inside single quotes the shell treats everything literally except the quote itself. That one is
// written by closing, escaping and reopening, so a'b becomes 'a'\''b'.
std::string aspas(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A final newline adds no empty line, and a last line without one is still kept: "a\nb" and
// "a\nb\n" both give two entries.
std::vector<std::string> linhas(const std::string& texto) {
  std::vector<std::string> v;
  size_t a = 0;
  for (size_t b; (b = texto.find('\n', a)) != std::string::npos; a = b + 1) v.push_back(texto.substr(a, b - a));
  if (a < texto.size()) v.push_back(texto.substr(a));
  return v;
}

// Each family must come from a package the setup installs: a copy installed by hand (in
// ~/.fonts, /usr/local, or from a package nobody listed) passes the family test above on this
// machine only.
TEST(Pacotes, EveryFontFamilyComesFromAListedPackage) {
  // The shell looks for both tools first; without them the later queries would come back empty and
  // every font would look missing.
  if (std::system("command -v fc-list >/dev/null 2>&1 && command -v dpkg-query >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "fontconfig or dpkg missing: not a Debian machine with fonts";
  std::set<std::string> listados;
  {
    std::ifstream in(kDados / "pacotes-fontes.txt");
    for (std::string l; std::getline(in, l);)
      if (!l.empty() && l[0] != '#') listados.insert(l);
  }
  // every installed font file with the families it answers to
  std::map<std::string, std::vector<std::string>> arquivosDaFamilia;
  // The doubled backslashes leave \t and \n for fc-list to expand itself. Each line is then a
  // path, a tab and the family names separated by commas.
  for (const auto& l : linhas(saida("fc-list --format '%{file}\\t%{family}\\n'"))) {
    const auto tab = l.find('\t');
    if (tab == std::string::npos) continue;
    const std::string arquivo = l.substr(0, tab);
    std::string fams = l.substr(tab + 1);
    // One file may answer to several names, and each gets its own entry: "A,B" files the path
    // under A and under B.
    for (size_t a = 0, b; a <= fams.size(); a = b + 1) {
      b = fams.find(',', a);
      if (b == std::string::npos) b = fams.size();
      arquivosDaFamilia[fams.substr(a, b - a)].push_back(arquivo);
    }
  }
  const auto f = ler(kDados / "fontes.json").at("fontes").get<std::vector<std::string>>();
  // All paths go into a single dpkg-query call, which avoids starting a process for each font
  // file.
  std::string pergunta = "dpkg-query -S";
  for (const auto& fam : f)
    for (const auto& arq : arquivosDaFamilia[fam]) pergunta += " " + aspas(arq);
  // "pkg[:arch][, pkg2]: /path" for every file a package owns
  std::map<std::string, std::set<std::string>> donos;
  // Paths that no package owns are reported on standard error, which is dropped, so they simply
  // get no entry in donos.
  for (const auto& l : linhas(saida(pergunta + " 2>/dev/null"))) {
    // The slash is part of the separator because a package may carry an architecture: in
    // "pkg:amd64: /usr/x" the first colon does not end the list. Diversion notices are not
    // ownership and are passed over.
    const auto sep = l.find(": /");
    if (sep == std::string::npos || l.rfind("diversion", 0) == 0) continue;
    const std::string arquivo = l.substr(sep + 2);
    std::string lista = l.substr(0, sep);
    for (size_t a = 0, b; a < lista.size(); a = b + 1) {
      b = lista.find(',', a);
      if (b == std::string::npos) b = lista.size();
      std::string p = lista.substr(a, b - a);
      // Removes the space after a comma, and the next line cuts the architecture, so "a:amd64, b"
      // gives a and b. The package list holds bare names, so the comparison depends on this.
      p.erase(0, p.find_first_not_of(' '));
      donos[arquivo].insert(p.substr(0, p.find(':')));
    }
  }
  for (size_t i = 0; i < f.size(); ++i) {
    const auto& arquivos = arquivosDaFamilia[f[i]];
    if (arquivos.empty()) {
      ADD_FAILURE() << "font " << i << " \"" << f[i] << "\" is not installed; add its Debian package to data/pacotes-fontes.txt";
      continue;
    }
    // One file owned by one listed package is enough, even if other copies of the family come from
    // elsewhere. The other owners are collected only for the failure message.
    bool ok = false;
    std::set<std::string> outros;
    for (const auto& arq : arquivos)
      for (const auto& p : donos[arq]) {
        if (listados.count(p)) ok = true;
        outros.insert(p);
      }
    if (ok) continue;
    std::string quem;
    for (const auto& p : outros) quem += (quem.empty() ? "" : ", ") + p;
    // The message names a file and its owners, so whoever reads it can tell an unlisted package
    // from a copy that no package owns.
    ADD_FAILURE() << "font " << i << " \"" << f[i] << "\" comes from " << arquivos.front()
                  << (quem.empty() ? ", which no Debian package owns (installed by hand?)" : ", of the package(s) " + quem)
                  << "; add the family's package to data/pacotes-fontes.txt";
  }
}

// Damaged input: a clear message and a failing exit, never a crash.
TEST(Gerador, RefusesDamagedData) {
  // The process id in the name keeps test runs at the same time from overwriting each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("gerar_fundos_teste_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Caso {
    const char* nome;
    const char* paleta;
    const char* esquemas;
  };
  // A null palette stands for the real one. In that case the only thing wrong is the scheme's
  // index 40, which lies outside the 18 colours.
  const Caso casos[] = {
      {"not json", "{\"cores\": [", "{\"esquemas\": {}}"},
      {"short palette", "{\"cores\": [[1,2,3,255]]}", "{\"esquemas\": {}}"},
      {"scheme outside palette", nullptr, "{\"esquemas\": {\"0\": [1, 40]}}"},
      {"colour without alpha", "{\"cores\": [[1,2,3]]}", "{\"esquemas\": {}}"},
  };
  const std::string paletaBoa = [] {
    std::ifstream in(kDados / "paleta.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  for (const auto& c : casos) {
    // Each stream is a temporary, so it is closed at the end of its statement and the data is on
    // file before the generator starts.
    std::ofstream(dir / "paleta.json") << (c.paleta ? c.paleta : paletaBoa.c_str());
    std::ofstream(dir / "esquemas_cores.json") << c.esquemas;
    const std::string cmd = std::string("\"") + GERAR_FUNDOS + "\" --dados \"" + dir.string() + "\" --saida \"" +
                            (dir / "saida").string() + "\" 2>\"" + (dir / "erro.txt").string() + "\"";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << c.nome << ": generator crashed";
    // Exactly 1 is expected, which separates a deliberate refusal from the shell's own codes, such
    // as 127 when the program is not found.
    EXPECT_EQ(WEXITSTATUS(rc), 1) << c.nome;
    std::ifstream erro(dir / "erro.txt");
    std::string msg(std::istreambuf_iterator<char>(erro), {});
    EXPECT_NE(msg.find("gerar_fundos:"), std::string::npos) << c.nome << ": no message on standard error";
    // The output directory is shared by all cases, so a picture written by one would also fail
    // those after it.
    EXPECT_FALSE(fs::exists(dir / "saida" / "fundos" / "000.png")) << c.nome << ": wrote pictures anyway";
  }
  fs::remove_all(dir);
}

}  // namespace
