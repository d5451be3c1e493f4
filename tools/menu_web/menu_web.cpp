// menu_web OUT.html: the menu's theme groups as the web page lays them out, in the element that
// holds them with the signature the module checks them by (web/assinatura_menu.h), read from the
// scene built over the installed content (a scratch data folder, removed afterwards).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "headless/driver.h"
#include "platform/headless.h"
#include "presentation/view_model.h"
#include "web/assinatura_menu.h"

using namespace promessas;

namespace {

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Mirrors the page's own construirMenu(): a section per colour, a button per theme.
std::string menuHtml(const View& v) {
    std::ostringstream html;
    std::string open;
    for (const auto& t : v.themes) {
        if (t.object == "tema_aleatorio") continue;
        if (t.color != open) {
            if (!open.empty()) html << "</div></section>\n";
            open = t.color;
            html << "<section class=\"grupo\"><h2 class=\"g-" << escaped(t.color) << "\">" << escaped(groupTitle(t.color))
                 << "</h2><div class=\"temas\">";
        }
        html << "<button type=\"button\" class=\"tema g-" << escaped(t.color) << "\" data-objeto=\"" << escaped(t.object)
             << "\"><span>" << escaped(t.title) << "</span><span class=\"qtd\">" << escaped(t.count) << "</span></button>";
    }
    if (!open.empty()) html << "</div></section>\n";
    return html.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: menu_web OUT.html\n";
        return 2;
    }
    std::error_code ec;
    const auto dir = std::filesystem::temp_directory_path() / ("promessas-menu-web-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    std::string html;
    {
        std::ostringstream out, err;
        HeadlessOptions o;
        o.dataDir = dir;
        Driver driver([o] { return makeHeadlessServices(o); }, out, err);
        driver.Start();
        if (!driver.view()) {
            std::cerr << "menu_web: the scene did not start: " << err.str() << "\n";
            std::filesystem::remove_all(dir, ec);
            return 1;
        }
        driver.view()->refresh();
        const View& v = driver.view()->view();
        html = menuHtml(v);
        if (!html.empty())
            html = "<div id=\"grupos\" data-pronto=\"" + menuSignature(v.themes) + "\">\n" + html + "</div>";
    }
    std::filesystem::remove_all(dir, ec);
    if (html.empty()) {
        std::cerr << "menu_web: the scene's menu has no themes\n";
        return 1;
    }
    std::ofstream f(argv[1], std::ios::binary | std::ios::trunc);
    f << html;
    if (!f) {
        std::cerr << "menu_web: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
