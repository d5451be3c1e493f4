#pragma once
// The presentation layer as QML sees it: properties that notify per group of the view, list
// models with named roles for the saved rows and the personalisation choices, and the actions.
// Nothing here decides anything: what is shown and where back leads come from ViewModel.
#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "presentation/view_model.h"

namespace promessas {

class RowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read from Vista.rows")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Roles {
        RowIndexRole = Qt::UserRole + 1,
        PassageRole,       // styled text, safe to render (bold and line breaks only)
        PlainPassageRole,  // as stored
        ReferenceRole,
        DateRole,
        ColorKeyRole,
        RowColorRole,
        PassageColorRole,
        ReferenceColorRole,
        DateColorRole,
    };
    // The rows are the view model's own (a list of thousands is not copied): the model reads
    // them through `source` and keeps only how many the views were told of.
    using Source = std::function<const std::vector<RowView>*()>;
    explicit RowsModel(Source source = {}, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return count_; }
    // The source's rows changed by `change`: views hear only about the range that moved.
    void update(RowsChange change);
    void reset();
signals:
    void countChanged();

private:
    int sourceSize() const;
    Source source_;
    int count_ = 0;
};

class ChoicesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read from Vista")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Roles { ChoiceIndexRole = Qt::UserRole + 1, LabelRole, PictureRole, ColorRole, FontRole, SampleRole, CurrentRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(choices_.size()); }
    void update(const std::vector<ChoiceView>& choices);
signals:
    void countChanged();

private:
    std::vector<ChoiceView> choices_;
};

class ViewAdapter : public QObject {
    Q_OBJECT
    QML_ANONYMOUS  // its properties, for tools; QML reaches it as a singleton
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(QString base READ base NOTIFY screenChanged)
    Q_PROPERTY(QStringList controls READ controls NOTIFY controlsChanged)
    Q_PROPERTY(QVariantMap card READ card NOTIFY cardChanged)
    Q_PROPERTY(QVariantMap share READ share NOTIFY shareChanged)
    Q_PROPERTY(QString theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(QString counter READ counter NOTIFY counterChanged)
    Q_PROPERTY(bool newestFirst READ newestFirst NOTIFY counterChanged)
    Q_PROPERTY(bool lastWriteFailed READ lastWriteFailed NOTIFY counterChanged)
    Q_PROPERTY(int currentBackground READ currentBackground NOTIFY choicesChanged)
    Q_PROPERTY(int currentFont READ currentFont NOTIFY choicesChanged)
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY bannerChanged)
    Q_PROPERTY(bool interstitial READ interstitial NOTIFY bannerChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // The saved list's lasting note (plain text), "" when none.
    Q_PROPERTY(QString listNote READ listNote NOTIFY listNoteChanged)
    Q_PROPERTY(QUrl sheetPicture READ sheetPicture NOTIFY sheetChanged)
    Q_PROPERTY(QUrl backdrop READ backdrop NOTIFY backdropChanged)
    // Menu theme buttons: {object, title, color, count}, the random button first.
    Q_PROPERTY(QVariantList themes READ themes NOTIFY themesChanged)
    // How many themes there are and the first one's count (the random button's, the catalogue
    // total), for bindings that only follow the themes: reading `themes` makes the whole list
    // in the script engine each time.
    Q_PROPERTY(int themeCount READ themeCount NOTIFY themesChanged)
    Q_PROPERTY(QString firstThemeCount READ firstThemeCount NOTIFY themesChanged)
    Q_PROPERTY(bool lowerMenuOpen READ lowerMenuOpen NOTIFY controlsChanged)
    Q_PROPERTY(QString removing READ removing NOTIFY screenChanged)
    Q_PROPERTY(RowsModel* rows READ rows CONSTANT)
    Q_PROPERTY(ChoicesModel* backgrounds READ backgrounds CONSTANT)
    // The same backgrounds split as the sheet lays them out: solid colours, then pictures.
    Q_PROPERTY(ChoicesModel* solids READ solids CONSTANT)
    Q_PROPERTY(ChoicesModel* pictures READ pictures CONSTANT)
    Q_PROPERTY(ChoicesModel* fonts READ fonts CONSTANT)
    // Each font choice's family by its index in the scene, "" where the list has none yet.
    Q_PROPERTY(QStringList fontFamilies READ fontFamilies NOTIFY choicesChanged)
public:
    // `view` gives the current view model (the driver makes a new one at every build).
    explicit ViewAdapter(std::function<ViewModel*()> view, QObject* parent = nullptr);

    // The scene was rebuilt: bind to the new view model and re-read everything.
    void rebuilt();
    // Something may have changed (input, frames, a service callback): refresh and notify.
    void sync();

    QString screen() const;
    QString base() const;
    QStringList controls() const;
    QVariantMap card() const;
    QVariantMap share() const;
    QString theme() const;
    QString counter() const;
    bool newestFirst() const;
    bool lastWriteFailed() const;
    int currentBackground() const;
    int currentFont() const;
    bool bannerShown() const;
    bool interstitial() const;
    QString notice() const;
    QString listNote() const;
    QUrl sheetPicture() const;
    QUrl backdrop() const;
    QVariantList themes() const;
    int themeCount() const;
    QString firstThemeCount() const;
    bool lowerMenuOpen() const;
    QString removing() const;
    QStringList fontFamilies() const;
    RowsModel* rows() { return &rows_; }
    ChoicesModel* backgrounds() { return &backgrounds_; }
    ChoicesModel* fonts() { return &fonts_; }
    ChoicesModel* solids() { return &solids_; }
    ChoicesModel* pictures() { return &pictures_; }

    Q_INVOKABLE bool can(const QString& control) const;
    Q_INVOKABLE QString label(const QString& control) const;
    // The themes of one colour group, as a copy: QML re-reads a list property on every element
    // access, which for the menu's filters built the whole list hundreds of times.
    Q_INVOKABLE QVariantList themesIn(const QString& color) const;
    // The heading over a colour group ("Grupo vermelho"), the same the web page shows.
    Q_INVOKABLE QString groupTitle(const QString& color) const;
    // How long a notice with this text stays up, in ms (the same rule the web page follows).
    Q_INVOKABLE int noticeTime(const QString& text) const;
    // The text colour to draw on `background`: the given one unless it would be unreadable.
    Q_INVOKABLE QColor readable(const QColor& text, const QColor& background) const;
    Q_INVOKABLE bool press(const QString& name);
    Q_INVOKABLE bool tap();
    Q_INVOKABLE bool pressRow(int index, bool share);
    Q_INVOKABLE bool choose(bool background, int index);
    // Escape, the back gesture and the window's back: false at the menu or while composing.
    Q_INVOKABLE bool back();
    Q_INVOKABLE void openAbout();
    Q_INVOKABLE void closeAbout();
    Q_INVOKABLE void closeShareSheet();
    Q_INVOKABLE void dismissListNote();

signals:
    void screenChanged();
    void controlsChanged();
    void cardChanged();
    void shareChanged();
    void themeChanged();
    void counterChanged();
    void choicesChanged();
    void bannerChanged();
    void noticeChanged();
    // A new notice to show briefly (also when its text repeats).
    void noticeShown(const QString& text);
    void listNoteChanged();
    void sheetChanged();
    void backdropChanged();
    void themesChanged();
    // An input went through: the window draws it before the next scripted line.
    void inputHandled();

private:
    void apply(Changes changes);
    const View& v() const;
    std::function<ViewModel*()> view_;
    RowsModel rows_;
    ChoicesModel backgrounds_;
    ChoicesModel fonts_;
    ChoicesModel solids_;
    ChoicesModel pictures_;
};

}  // namespace promessas
