#include "qt/saved_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTranslator>
#include <cerrno>
#include <filesystem>

#include "platform/scene.h"
#include "platform/services.h"
#include "presentation/view_model.h"
#include "saved/export_import.h"
#include "saved/lista_salva.h"

namespace promessas {

namespace {
// Larger than any list a person keeps; a bigger file is not read into memory at all.
constexpr std::size_t kMaxImportBytes = 32u << 20;

// The few words of Qt Quick's own file dialog that Qt's translations leave in English (its
// "Filter" beside the list of file types); every other word is left to those translations.
class DialogWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        (void)disambiguation;
        (void)n;
        if (qstrcmp(context, "FileDialog") != 0) return {};
        if (qstrcmp(source, "Filter") == 0) return QStringLiteral("Tipo");
        if (qstrcmp(source, "File name") == 0) return QStringLiteral("Nome do arquivo");
        return {};
    }
    bool isEmpty() const override { return false; }
};
}  // namespace

SavedFiles::SavedFiles(std::function<Scene*()> scene, std::function<ViewModel*()> view, QObject* parent)
    : QObject(parent), scene_(std::move(scene)), view_(std::move(view)) {}

void SavedFiles::notify(const QString& text) {
    if (ViewModel* v = view_()) v->notify(text.toStdString());
}

QString SavedFiles::exportFolder() const {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty()) dir = QDir::homePath();
    return dir + QStringLiteral("/Promessas");
}

QUrl SavedFiles::prepararDialogo() {
    // Loaded here rather than at start: only the dialog shows Qt's own words, and most runs
    // never open it.
    static QTranslator* qtWords = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qt"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(t);
        return t;
    }();
    (void)qtWords;
    static QTranslator* dialogWords = [] {
        auto* t = new DialogWords(QCoreApplication::instance());
        QCoreApplication::installTranslator(t);
        return t;
    }();
    (void)dialogWords;
    for (const QString& dir : {exportFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()})
        if (!dir.isEmpty() && QFileInfo(dir).isDir()) return QUrl::fromLocalFile(dir);
    return {};
}

namespace {
// A text editor may save the list as UTF-16 with its byte order mark: it imports as its UTF-8
// would. Any other file is taken as it is.
QByteArray comoUtf8(const QByteArray& bytes) {
    if (bytes.size() < 2) return bytes;
    const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    const bool le = b0 == 0xFF && b1 == 0xFE, be = b0 == 0xFE && b1 == 0xFF;
    if (!le && !be) return bytes;
    QStringDecoder decoder(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    const QString text = decoder(bytes.mid(2));
    return text.toUtf8();
}
}  // namespace

QString SavedFiles::exportar(const QString& folder) {
    Scene* s = scene_();
    ListaSalva* lista = s ? s->FindComponent<ListaSalva>() : nullptr;
    if (!lista) return {};
    // An empty list makes no file: there is nothing in it to take elsewhere.
    if (lista->saveLoad.passagem.empty()) {
        notify(QStringLiteral("Nenhuma promessa salva para exportar."));
        return {};
    }
    const QString dir = folder.isEmpty() ? exportFolder() : folder;
    QDir().mkpath(dir);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString file = dir + QStringLiteral("/promessas-") + stamp + QStringLiteral(".txt");
    for (int n = 2; QFile::exists(file); ++n)
        file = dir + QStringLiteral("/promessas-") + stamp + QLatin1Char('-') + QString::number(n) + QStringLiteral(".txt");
    // Written as the save file is (whole or not at all), so that the failure has its reason.
    const WriteResult w = writeFileAtomically(std::filesystem::path(QFile::encodeName(file).toStdString()),
                                              exportSaved(lista->saveLoad));
    if (!w) {
        // The reasons that name the data folder, said of the folder chosen for exports.
        std::string motivo = w.motivo();
        if (w.error == EROFS) motivo = "a pasta só permite leitura";
        if (w.error == ENOENT) motivo = "a pasta não existe";
        if (w.error == ENOTDIR) motivo = "o caminho da pasta passa por um arquivo";
        notify(QStringLiteral("Não foi possível exportar a lista: %1.").arg(QString::fromStdString(motivo)));
        return {};
    }
    notify(QStringLiteral("Lista exportada: %1").arg(QDir::toNativeSeparators(file)));
    return file;
}

bool SavedFiles::importar(const QUrl& url) {
    Scene* s = scene_();
    ListaSalva* lista = s ? s->FindComponent<ListaSalva>() : nullptr;
    if (!lista) return false;
    // Only a regular file of this machine, read whole up to a sane size. Not with QFile: its open
    // of a FIFO waits for a writer, and its read of a device (/dev/zero) never ends.
    if (!url.isLocalFile()) {
        notify(QStringLiteral("Não foi possível ler o arquivo escolhido."));
        return false;
    }
    const ReadResult lido =
        readRegularFile(std::filesystem::path(QFile::encodeName(url.toLocalFile()).toStdString()), kMaxImportBytes);
    if (!lido) {
        const std::string motivo = lido.status == ReadResult::Status::TooLarge
                                       ? "é grande demais para uma lista de promessas"
                                       : lido.motivo();
        notify(QStringLiteral("Não foi possível ler o arquivo escolhido: %1.").arg(QString::fromStdString(motivo)));
        return false;
    }
    const QByteArray bytes = comoUtf8(QByteArray::fromRawData(lido.bytes.data(), static_cast<qsizetype>(lido.bytes.size())));
    const ImportResult r = importIntoList(*lista, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    emit listChanged();
    return r.status == ImportResult::Status::Imported;
}

}  // namespace promessas
