// The one place that talks to libsword.
#include <markupfiltmgr.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "passagens.h"

namespace passagens {

namespace {

// Answers questions about one Bible module: how many chapters and verses a book has, and the plain
// text of a verse. The constructor does all the set-up and throws if a needed part is missing, so
// a built object has its manager, module, verse key and versification. The counts come from the
// versification tables through findBook. verseText instead moves the one shared key and renders
// the module there, so calls to it on the same object must not overlap.
class SwordSource : public VerseSource {
public:
    SwordSource(const std::string& swordPath, const std::string& moduleName) {
        if (!swordPath.empty() && !std::filesystem::is_directory(std::filesystem::path(swordPath) / "mods.d"))
            throw std::runtime_error("a pasta SWORD " + swordPath + " não tem mods.d/");
        // Plain render: notes, headings, Strong's numbers and the like come out as nothing.
        // The manager owns the filters once it is built; until then (its constructor may throw) we do.
        auto filters = std::make_unique<sword::MarkupFilterMgr>(sword::FMT_PLAIN);
        if (swordPath.empty()) {
            mgr_ = std::make_unique<sword::SWMgr>(filters.get());
        } else {
            // Only the given folder: a module in ~/.sword must not stand in for it unnoticed.
            mgr_ = std::make_unique<sword::SWMgr>(swordPath.c_str(), true, filters.get(), false, false);
        }
        filters.release();
        module_ = mgr_->getModule(moduleName.c_str());
        if (!module_)
            throw std::runtime_error("módulo SWORD \"" + moduleName + "\" não encontrado" +
                                     (swordPath.empty() ? std::string() : " em " + swordPath));
        for (const auto& option : mgr_->getGlobalOptions()) {
            for (const auto& value : mgr_->getGlobalOptionValues(option.c_str())) {
                if (value == "Off") mgr_->setGlobalOption(option.c_str(), "Off");
            }
        }
        key_.reset(dynamic_cast<sword::VerseKey*>(module_->createKey()));
        if (!key_) throw std::runtime_error("o módulo \"" + moduleName + "\" não é uma Bíblia");
        // With automatic normalising on, the key would roll a verse past the end of its chapter
        // into the next one, and so point at a different verse from the one asked for.
        key_->setAutoNormalize(false);
        key_->setIntros(false);
        // An absent entry and an empty one both fall back to KJV.
        const char* v11n = module_->getConfigEntry("Versification");
        system_ = sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(
            v11n && *v11n ? v11n : "KJV");
        if (!system_) throw std::runtime_error("versificação desconhecida no módulo \"" + moduleName + "\"");
    }

    int chapterCount(std::string_view osisBook) const override {
        const auto* book = findBook(osisBook);
        return book ? book->getChapterMax() : 0;
    }

    int verseCount(std::string_view osisBook, int chapter) const override {
        const auto* book = findBook(osisBook);
        // Chapters count from 1. The range test runs before getVerseMax, so chapter 0, a chapter
        // past the last and an unknown book all give 0.
        return book && chapter >= 1 && chapter <= book->getChapterMax() ? book->getVerseMax(chapter) : 0;
    }

    std::string verseText(std::string_view osisBook, int chapter, int verse) override {
        std::string id(osisBook);
        key_->setBookName(id.c_str());
        key_->setChapter(chapter);
        key_->setVerse(verse);
        // The position is read back and compared with the request, so a book, chapter or verse the
        // key did not take gives an empty string instead of another verse's text.
        if (key_->popError() || key_->getOSISBookName() != id || key_->getChapter() != chapter ||
            key_->getVerse() != verse)
            return "";
        module_->setKey(*key_);
        return module_->renderText().c_str();
    }

private:
    const sword::VersificationMgr::Book* findBook(std::string_view osisBook) const {
        std::string id(osisBook);
        int n = system_->getBookNumberByOSISName(id.c_str());  // 1-based; getBook is 0-based
        return n >= 1 ? system_->getBook(n - 1) : nullptr;
    }

    // Declared before key_ so that it is destroyed after it. The manager also owns the module,
    // which is why module_ is a plain pointer and is not deleted here.
    std::unique_ptr<sword::SWMgr> mgr_;
    sword::SWModule* module_ = nullptr;
    std::unique_ptr<sword::VerseKey> key_;
    const sword::VersificationMgr::System* system_ = nullptr;
};

}  // namespace

std::unique_ptr<VerseSource> openSwordModule(const std::string& swordPath, const std::string& module) {
    return std::make_unique<SwordSource>(swordPath, module);
}

}  // namespace passagens
