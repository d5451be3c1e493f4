#include "qt/vista_qt.h"

#include <QFileInfo>

#include "qt/contraste.h"
#include "qt/texto_rico.h"

namespace promessas {

namespace {
QColor qcolor(const Color& c) { return QColor(c.r, c.g, c.b, c.a); }
QString qs(const std::string& s) { return QString::fromStdString(s); }
// A picture is shown only when its file is there; otherwise the view draws the colour.
QUrl fileUrl(const std::string& path) {
    if (path.empty()) return {};
    const QString p = qs(path);
    return QFileInfo::exists(p) ? QUrl::fromLocalFile(p) : QUrl();
}
const View& emptyView() {
    static const View v;
    return v;
}
QVariantMap cardMap(const CardView& c) {
    QVariantMap m;
    m["color"] = qs(c.color);
    m["object"] = qs(c.object);
    m["passage"] = qs(textoParaExibir(c.passage));
    m["plainPassage"] = qs(c.passage);
    m["reference"] = qs(textoParaExibir(c.reference, false));  // only the passage renders bold
    m["plainReference"] = qs(c.reference);  // for labels that set it as plain text
    m["font"] = qs(c.font);
    m["fontIndex"] = c.fontIndex;
    m["passageColor"] = qcolor(c.passageColor);
    m["referenceColor"] = qcolor(c.referenceColor);
    const QUrl picture = fileUrl(c.background.path);
    m["picture"] = picture;
    // A picture background whose file is absent: the view falls back to the group colour.
    m["pictureMissing"] = !c.background.path.empty() && picture.isEmpty();
    m["backgroundColor"] = qcolor(c.background.color);
    m["backgroundChoice"] = c.background.choice;
    return m;
}
}  // namespace

// ---- rows ----

RowsModel::RowsModel(Source source, QObject* parent) : QAbstractListModel(parent), source_(std::move(source)) {}

int RowsModel::sourceSize() const {
    const std::vector<RowView>* rows = source_ ? source_() : nullptr;
    return rows ? static_cast<int>(rows->size()) : 0;
}

int RowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    const std::vector<RowView>* rows = source_ ? source_() : nullptr;
    if (!rows || !index.isValid() || index.row() < 0 || index.row() >= count() ||
        index.row() >= static_cast<int>(rows->size()))
        return {};
    const RowView& r = (*rows)[static_cast<std::size_t>(index.row())];
    switch (role) {
        case RowIndexRole: return r.index;
        case PassageRole: return qs(textoParaExibir(r.passage));
        case PlainPassageRole: return qs(r.passage);
        case ReferenceRole: return qs(textoParaExibir(r.reference, false));
        case DateRole: return qs(r.date);
        case ColorKeyRole: return qs(r.color);
        case RowColorRole: return qcolor(r.background);
        case PassageColorRole: return qcolor(r.passageColor);
        case ReferenceColorRole: return qcolor(r.referenceColor);
        case DateColorRole: return qcolor(r.dateColor);
    }
    return {};
}

QHash<int, QByteArray> RowsModel::roleNames() const {
    return {{RowIndexRole, "rowIndex"},         {PassageRole, "passage"},       {PlainPassageRole, "plainPassage"},
            {ReferenceRole, "reference"},       {DateRole, "date"},             {ColorKeyRole, "colorKey"},
            {RowColorRole, "rowColor"},         {PassageColorRole, "passageColor"}, {ReferenceColorRole, "referenceColor"},
            {DateColorRole, "dateColor"}};
}

void RowsModel::reset() {
    const int n = sourceSize();
    const bool moved = n != count_;
    beginResetModel();
    count_ = n;
    endResetModel();
    if (moved) emit countChanged();
}

void RowsModel::update(RowsChange c) {
    const int n = count();
    if (c.first < 0 || c.removed < 0 || c.inserted < 0 || c.first + c.removed > n ||
        n - c.removed + c.inserted != sourceSize()) {
        reset();
        return;
    }
    if (c.removed == c.inserted) {
        if (c.removed > 0) emit dataChanged(index(c.first), index(c.first + c.removed - 1));
        return;
    }
    if (c.removed > 0) {
        beginRemoveRows({}, c.first, c.first + c.removed - 1);
        count_ -= c.removed;
        endRemoveRows();
    }
    if (c.inserted > 0) {
        beginInsertRows({}, c.first, c.first + c.inserted - 1);
        count_ += c.inserted;
        endInsertRows();
    }
    emit countChanged();
}

// ---- choices ----

int ChoicesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ChoicesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const ChoiceView& c = choices_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case ChoiceIndexRole: return c.index;
        case LabelRole: return qs(c.label);
        case PictureRole: return fileUrl(c.picture);
        case ColorRole: return qcolor(c.color);
        case FontRole: return qs(c.font);
        case SampleRole: return qs(c.sample);
        case CurrentRole: return c.current;
    }
    return {};
}

QHash<int, QByteArray> ChoicesModel::roleNames() const {
    return {{ChoiceIndexRole, "choiceIndex"}, {LabelRole, "label"}, {PictureRole, "picture"},
            {ColorRole, "choiceColor"},       {FontRole, "font"},   {SampleRole, "sample"},
            {CurrentRole, "current"}};
}

void ChoicesModel::update(const std::vector<ChoiceView>& choices) {
    // The lists only grow once (the buttons are made on first opening); after that only the
    // marks move, which is a data change of the rows involved.
    if (choices.size() != choices_.size()) {
        beginResetModel();
        choices_ = choices;
        endResetModel();
        emit countChanged();
        return;
    }
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (!(choices[i] == choices_[i])) {
            choices_[i] = choices[i];
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
}

// ---- adapter ----

ViewAdapter::ViewAdapter(std::function<ViewModel*()> view, QObject* parent)
    : QObject(parent), view_(std::move(view)), rows_([this]() -> const std::vector<RowView>* {
          ViewModel* m = view_();
          return m ? &m->view().rows : nullptr;
      }) {}

const View& ViewAdapter::v() const {
    ViewModel* m = view_();
    return m ? m->view() : emptyView();
}

void ViewAdapter::rebuilt() {
    if (ViewModel* m = view_()) {
        // Applied as each refresh happens, so a row change range always meets the rows it is about.
        m->onChanged = [this](Changes c) { apply(c); };
        m->refresh();
    }
    rows_.reset();
    apply(kChangeAll & ~kChangeRows);
}

void ViewAdapter::sync() {
    if (ViewModel* m = view_()) m->refresh();
}

void ViewAdapter::apply(Changes c) {
    const View& view = v();
    if (c & kChangeRows) {
        ViewModel* m = view_();
        rows_.update(m ? m->rowsChange() : RowsChange{0, rows_.count(), static_cast<int>(view.rows.size())});
    }
    if (c & kChangeChoices) {
        backgrounds_.update(view.backgrounds);
        fonts_.update(view.fonts);
        std::vector<ChoiceView> solid, picture;
        for (const ChoiceView& c : view.backgrounds) (c.index >= 1000 ? solid : picture).push_back(c);
        solids_.update(solid);
        pictures_.update(picture);
        emit choicesChanged();
    }
    if (c & kChangeScreen) emit screenChanged();
    if (c & kChangeControls) emit controlsChanged();
    if (c & kChangeCard) emit cardChanged();
    if (c & kChangeShare) emit shareChanged();
    if (c & kChangeTheme) emit themeChanged();
    if (c & kChangeCounter) emit counterChanged();
    if (c & kChangeBanner) emit bannerChanged();
    if (c & kChangeSheet) emit sheetChanged();
    if (c & kChangeBackdrop) emit backdropChanged();
    if (c & kChangeThemes) emit themesChanged();
    if (c & kChangeListNote) emit listNoteChanged();
    if (c & kChangeNotice) {
        emit noticeChanged();
        if (!view.notice.text.empty()) emit noticeShown(qs(view.notice.text));
    }
}

QString ViewAdapter::screen() const { return qs(std::string(screenName(v().screen))); }
QString ViewAdapter::base() const { return qs(std::string(screenName(v().base))); }
QStringList ViewAdapter::controls() const {
    QStringList l;
    for (auto& c : v().controls) l << qs(c);
    return l;
}
QVariantMap ViewAdapter::card() const { return cardMap(v().card); }
QVariantMap ViewAdapter::share() const { return cardMap(v().share); }
QString ViewAdapter::theme() const { return qs(v().theme); }
QString ViewAdapter::counter() const { return qs(v().counter); }
bool ViewAdapter::newestFirst() const { return v().newestFirst; }
bool ViewAdapter::lastWriteFailed() const { return v().lastWriteFailed; }
int ViewAdapter::currentBackground() const { return v().currentBackground; }
int ViewAdapter::currentFont() const { return v().currentFont; }
bool ViewAdapter::bannerShown() const { return v().banner.shown; }
bool ViewAdapter::interstitial() const { return v().banner.interstitial; }
QString ViewAdapter::notice() const { return qs(v().notice.text); }
QString ViewAdapter::listNote() const { return qs(v().listNote); }
QUrl ViewAdapter::sheetPicture() const { return v().sheetPicture.empty() ? QUrl() : QUrl::fromLocalFile(qs(v().sheetPicture)); }
QUrl ViewAdapter::backdrop() const { return fileUrl(v().backdrop); }

namespace {
QVariantMap themeMap(const ThemeView& t) {
    return {{"object", qs(t.object)}, {"title", qs(t.title)}, {"color", qs(t.color)}, {"count", qs(t.count)}};
}
}  // namespace

QVariantList ViewAdapter::themes() const {
    QVariantList l;
    for (const ThemeView& t : v().themes)
        l << themeMap(t);
    return l;
}

int ViewAdapter::themeCount() const { return static_cast<int>(v().themes.size()); }

QString ViewAdapter::firstThemeCount() const { return v().themes.empty() ? QString() : qs(v().themes.front().count); }

QVariantList ViewAdapter::themesIn(const QString& color) const {
    const std::string wanted = color.toStdString();
    QVariantList l;
    for (const ThemeView& t : v().themes)
        if (t.color == wanted)
            l << themeMap(t);
    return l;
}
QString ViewAdapter::groupTitle(const QString& color) const {
    return qs(promessas::groupTitle(color.toStdString()));
}
int ViewAdapter::noticeTime(const QString& text) const {
    return noticeMillis(text.toStdString(), kNoticeShortestWindowMs);
}
bool ViewAdapter::lowerMenuOpen() const { return v().lowerMenuOpen; }
QString ViewAdapter::removing() const { return qs(v().removing); }
QStringList ViewAdapter::fontFamilies() const {
    QStringList l;
    for (const ChoiceView& c : v().fonts) {
        if (c.index < 0 || c.index > 10000) continue;  // a scene index, never a size to allocate
        while (l.size() <= c.index) l << QString();
        l[c.index] = qs(c.font);
    }
    return l;
}
QString ViewAdapter::label(const QString& control) const {
    ViewModel* m = view_();
    return m ? qs(m->label(control.toStdString())) : QString();
}

QColor ViewAdapter::readable(const QColor& text, const QColor& background) const {
    auto rgb = [](const QColor& c) {
        return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()), static_cast<std::uint8_t>(c.blue())};
    };
    const Rgb r = corLegivel(rgb(text), rgb(background));
    return QColor(r.r, r.g, r.b, 255);
}

bool ViewAdapter::can(const QString& control) const {
    const std::string name = control.toStdString();
    for (auto& c : v().controls)
        if (c == name) return true;
    return false;
}

namespace {
// Input runs the view model's action, then one notification of everything it moved.
template <class F>
bool act(ViewAdapter& a, const std::function<ViewModel*()>& view, F&& f) {
    ViewModel* m = view();
    if (!m) return false;
    const bool ok = f(*m);
    a.sync();
    emit a.inputHandled();
    return ok;
}
}  // namespace

bool ViewAdapter::press(const QString& name) {
    return act(*this, view_, [&](ViewModel& m) { return m.press(name.toStdString()) == InputResult::Done; });
}
bool ViewAdapter::tap() {
    return act(*this, view_, [](ViewModel& m) { return m.tap() == InputResult::Done; });
}
bool ViewAdapter::pressRow(int index, bool share) {
    return act(*this, view_, [&](ViewModel& m) {
        return m.pressRow(index, share ? RowAction::Share : RowAction::Remove) == InputResult::Done;
    });
}
bool ViewAdapter::choose(bool background, int index) {
    return act(*this, view_, [&](ViewModel& m) {
        return m.choose(background ? ChoiceKind::Background : ChoiceKind::Font, index) == InputResult::Done;
    });
}
bool ViewAdapter::back() {
    return act(*this, view_, [](ViewModel& m) { return m.back() == BackResult::Moved; });
}
void ViewAdapter::openAbout() {
    act(*this, view_, [](ViewModel& m) { return m.openAbout(), true; });
}
void ViewAdapter::closeAbout() {
    act(*this, view_, [](ViewModel& m) { return m.closeAbout(), true; });
}
void ViewAdapter::closeShareSheet() {
    act(*this, view_, [](ViewModel& m) { return m.closeShareSheet(), true; });
}
void ViewAdapter::dismissListNote() {
    act(*this, view_, [](ViewModel& m) { return m.dismissListNote(), true; });
}

}  // namespace promessas
