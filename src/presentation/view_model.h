#pragma once
// The view every front end binds to: which screen is up, the card out of the box, the saved
// rows, the personalisation choices, the banner, a short notice, and the user's actions,
// including one back() that leads somewhere from every state. Plain C++, no toolkit: the window
// adapts it to Qt properties and list models, the web app to its module's exports, the driver
// prints it.
//
// It reads the live scene and never writes into it except through the scene's own buttons, so
// everything the driver prints stays what the scene does.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"
#include "platform/types.h"

namespace promessas {

class Scene;
class SceneObject;
class Controller;
class ListaSalva;
class FundosCompartilhar;
class HeadlessAds;
class HeadlessShareSheet;

// The screen on top, from the bottom of the stack up. Overlays (sheet, about) sit on whatever
// is under them; `base` says what that is.
enum class ScreenId : std::uint8_t {
    Menu,            // the category menu
    Box,             // the promise panel with the box still closed
    CardOut,         // the promise panel with a card out of the box
    List,            // the saved list
    RemoveConfirm,   // "Remover esta promessa?" over the list
    Backgrounds,     // personalisation: background choices over the card
    Fonts,           // personalisation: font choices over the card
    ShareComposing,  // the share card fills the screen while the capture is taken
    ShareSheet,      // the system's share sheet with the picture just captured
    About,           // Sobre
};
// "menu", "box", "card", "list", "remove", "backgrounds", "fonts", "composing", "sheet", "about".
std::string_view screenName(ScreenId s);

// What a card (or the share card being composed) shows.
struct Background {
    enum class Kind : std::uint8_t { Material, Picture, Solid } kind = Kind::Material;
    std::string name;  // material or picture name ("cartao_verde", "fundo_007", "solido_azul")
    std::string path;  // file to show, empty when there is none (draw `color` instead)
    Color color;       // the material's colour: the whole face for Solid/Material, fallback for Picture
    int choice = -1;   // the personalisation index it came from (0..144, 1000..1004), or -1 (default look)
    friend bool operator==(const Background&, const Background&) = default;
};

struct CardView {
    std::string color;    // colour key, "" when no card is out
    std::string object;   // the card's scene object ("pVerde"), or the share card's ("comp_verde")
    std::string passage;  // as stored: "<b>SENHOR</b>" and line feeds are the only markup
    std::string reference;
    std::string font;     // family name
    int fontIndex = -1;   // index in the font list (111 the default), -1 when not from the list
    Color passageColor;
    Color referenceColor;
    Background background;
    // The theme a share picture of this card names (see shareTheme), "" when none does.
    std::string theme;
    friend bool operator==(const CardView&, const CardView&) = default;
};

// The theme a share picture names. `drawn` is the card last drawn (its theme the one it was drawn
// from): a shared card that is it names that theme. A saved row keeps only its colour and
// reference: it names the first theme of its colour whose promises list the reference, else
// none ("").
std::string shareTheme(const CardView& shared, const CardView& drawn);

// One saved promise as the list shows it. `index` is its place in the store (what the row's
// share and remove buttons carry), not its place on screen.
struct RowView {
    int index = 0;
    // Shared with the row's labels rather than copied: a long list holds its texts once.
    SharedText passage;
    SharedText reference;
    SharedText date;
    SharedText color;   // colour key as saved
    Color background;   // the scene's row colours
    Color passageColor;
    Color referenceColor;
    Color dateColor;
    friend bool operator==(const RowView&, const RowView&) = default;
};

enum class ChoiceKind : std::uint8_t { Background, Font };

// One button of a personalisation list. `index` is the scene's (background id 0..144 or
// 1000..1004 for the solid colours; font 0..111).
struct ChoiceView {
    int index = 0;
    std::string label;    // accessible name ("Fundo 7", "Cor sólida: Azul", "Fonte 12")
    std::string picture;  // thumbnail file (pictures), empty otherwise
    Color color;          // solid colour, or the picture's fallback
    std::string font;     // family (fonts)
    std::string sample;   // the text the button shows (fonts: a sample line; pictures: its number)
    bool current = false; // the look now on the card
    friend bool operator==(const ChoiceView&, const ChoiceView&) = default;
};

// The menu's heading over a group of themes, by its colour key ("Vermelho" -> "Grupo vermelho"),
// as the window shows it; an unknown key is its own heading.
std::string groupTitle(std::string_view color);

// A theme button of the menu.
struct ThemeView {
    std::string object;  // "tema_amorDeus", "tema_aleatorio"
    std::string title;   // "Amor de Deus", accented as the menu shows it
    std::string color;   // colour key, "" for the random button
    std::string count;   // the count label's text
    friend bool operator==(const ThemeView&, const ThemeView&) = default;
};

struct BannerView {
    bool shown = false;         // a loaded banner is on screen
    bool interstitial = false;  // an interstitial covers the window
    friend bool operator==(const BannerView&, const BannerView&) = default;
};

// What to tell the user now: the core's notices (a failed save, a damaged file kept aside…)
// and the layer's own short confirmations ("Promessa salva").
struct NoticeView {
    std::string text;       // pt-BR, plain text; empty when nothing to say
    std::uint64_t serial = 0;  // moves with every new notice, so the same text twice shows twice
    std::string kind;       // the core notice's kind name ("save-failed", …), "" for a confirmation
    bool error = false;     // wants attention (a failure), not a calm confirmation
    friend bool operator==(const NoticeView&, const NoticeView&) = default;
};

// How long a notice stays up, in ms: about 65 ms a character, so a long one (a refused import, a
// failed save with its reason) can be read, and never less than the front end's shortest time,
// which its brief confirmations get. Characters are counted as the window and the page count
// them (UTF-16 units of the UTF-8 text).
inline constexpr int kNoticeShortestWindowMs = 1400;
inline constexpr int kNoticeShortestPageMs = 2500;
int noticeMillis(std::string_view text, int shortestMs);

// Groups of the view; refresh() returns those that changed.
enum Change : std::uint32_t {
    kChangeNone = 0,
    kChangeScreen = 1u << 0,    // screen, base
    kChangeControls = 1u << 1,  // which named controls can be pressed
    kChangeCard = 1u << 2,      // the card out and its look
    kChangeTheme = 1u << 3,     // the drawn theme's title
    kChangeRows = 1u << 4,      // saved rows (see rowsChange())
    kChangeCounter = 1u << 5,   // qtd_promessas, order
    kChangeChoices = 1u << 6,   // personalisation lists or their current marks
    kChangeBanner = 1u << 7,
    kChangeNotice = 1u << 8,
    kChangeShare = 1u << 9,     // the share card being composed
    kChangeSheet = 1u << 10,    // the share sheet's picture
    kChangeBackdrop = 1u << 11, // the main screen's background picture
    kChangeThemes = 1u << 12,   // menu theme buttons and counts
    kChangeListNote = 1u << 13, // the saved list's lasting note
    kChangeAll = (1u << 14) - 1,
};
using Changes = std::uint32_t;

// Rows that moved since the previous refresh: rows [first, first + removed) of the old list
// were replaced by [first, first + inserted) of the new one. A list model applies this as one
// remove and one insert (or a data change where both are equal).
struct RowsChange {
    int first = 0;
    int removed = 0;
    int inserted = 0;
};

enum class RowAction : std::uint8_t { Share, Remove };

// What an input did. Refusals say why, for the driver's error lines.
enum class InputResult : std::uint8_t {
    Done,
    NoObject,   // no object of that name
    NotShown,   // the object is hidden, a user cannot reach it
    NotButton,  // press: it has no button; tap: it has no tap area
    NoSuchRow,  // pressRow/choose: no row or choice with that index
};

enum class BackResult : std::uint8_t {
    Moved,   // one step back was taken
    Busy,    // a share is being composed; it restores the screen itself within seconds
    AtRoot,  // the menu: nothing further back (a phone leaves the app)
};

// Every field of the view at one moment.
struct View {
    ScreenId screen = ScreenId::Menu;
    ScreenId base = ScreenId::Menu;  // under the overlays (sheet, about); equals screen otherwise
    std::vector<std::string> controls;  // named controls pressable now (see ViewModel::kControls)
    CardView card;                       // the card out of the box (color "" when none)
    std::string theme;                   // title of the drawn theme, "" before the first draw
    std::vector<RowView> rows;           // in screen order (newest first when the order says so)
    std::string counter;                 // qtd_promessas text, "3/989"
    bool newestFirst = false;            // the list's order
    bool lastWriteFailed = false;        // the last write of the saved list did not land (nothing "Salva")
    std::vector<ChoiceView> backgrounds; // solid colours first, then pictures
    std::vector<ChoiceView> fonts;
    int currentBackground = -1;          // index of the marked background choice, or -1
    int currentFont = -1;                // index of the marked font choice, or -1
    CardView share;                      // the share card while composing (color "" otherwise)
    std::string sheetPicture;            // the file the share sheet shows and sends, "" when closed
    std::string backdrop;                // main background picture file, "" when none
    std::vector<ThemeView> themes;       // the random button first, then groups in colour order
    bool lowerMenuOpen = false;          // the promise panel's lower menu has slid in (with controls)
    std::string removing;                // the reference the remove confirmation asks about (with screen)
    BannerView banner;
    NoticeView notice;
    // Stays at the top of the saved list until the user dismisses it: the saved promises' file
    // was damaged or unreadable at start (names the copy kept aside). Plain text; "" when none.
    std::string listNote;
};

class ViewModel {
public:
    // The top-level controls reported in View::controls when shown, in this order.
    static const std::vector<std::string_view>& kControls();

    // `scene` must outlive this; the driver and the window make a new one after each build.
    explicit ViewModel(Scene& scene);
    ~ViewModel();
    ViewModel(const ViewModel&) = delete;
    ViewModel& operator=(const ViewModel&) = delete;

    // The view as of the last refresh().
    const View& view() const { return view_; }
    // Reads the scene again; returns what changed since the previous refresh.
    Changes refresh();
    // What the last refresh did to the rows (valid when it reported kChangeRows).
    RowsChange rowsChange() const { return rowsChange_; }
    // Runs `ticks` frames of 1/60 s one by one (as the driver does) and refreshes.
    Changes frame(std::int64_t ticks);
    // Called after every refresh that changed something, with the changes.
    std::function<void(Changes)> onChanged;

    // ---- input: each runs the scene's own handler, one frame of zero length, then refresh ----
    // Presses the button on NAME (a name or an `A/#3` path), as a user would.
    InputResult press(std::string_view name);
    // Taps NAME's tap area (the box: "caixinha").
    InputResult tap(std::string_view name = "caixinha");
    // A saved row's share or remove button; `index` is RowView::index.
    InputResult pressRow(int index, RowAction action);
    // A personalisation choice; `index` is ChoiceView::index.
    InputResult choose(ChoiceKind kind, int index);
    // One step back from wherever the user is.
    BackResult back();

    void openAbout();
    void closeAbout();
    // The share sheet opens by itself when the share service is asked to share a picture.
    void openShareSheet(std::string picture);
    void closeShareSheet();
    // The layer's own notice (until the core reports its own).
    void notify(std::string text);
    // The user has read the list's note ("Entendi"): it goes away.
    void dismissListNote();

    // What a named control's button or fixed label says ("Salvar", "Remover esta promessa?"),
    // "" when none.
    std::string label(std::string_view name) const;

    // For the driver's `vista`: the view as one JSON object.
    Json toJson() const;

    // Connects the share sheet and the ads of a service set (either may be null): a shared
    // picture opens the sheet, the banner state is read from the simulated ads.
    void attach(HeadlessShareSheet* sheet, HeadlessAds* ads);

private:
    struct Cache;
    void afterInput(std::string_view pressed);
    // Takes the core's pending notices; true when one became the notice shown.
    bool takeCoreNotices();
    View read();
    void updateRows(std::vector<RowView>& rows, const std::vector<const SceneObject*>& objects);
    Scene& scene_;
    View view_;
    RowsChange rowsChange_;
    bool about_ = false;
    bool personalising_ = false;
    std::string sheet_;
    NoticeView notice_;
    std::string listNote_;
    std::uint64_t noticesSeen_ = 0;
    HeadlessShareSheet* sheetService_ = nullptr;
    HeadlessAds* ads_ = nullptr;
    std::unique_ptr<Cache> cache_;
};

Json toJson(const View& v);

}  // namespace promessas
