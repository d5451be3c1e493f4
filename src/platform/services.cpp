#include "platform/services.h"

#include <iostream>

namespace promessas {

Json EventLog::take() {
    Json out = Json::array();
    for (auto& e : events_) out.push_back(std::move(e));
    events_.clear();
    return out;
}

const char* orientationName(Orientation o) {
    return o == Orientation::Portrait ? "portrait" : "landscape-left";
}

void diagnostic(const std::string& text) { std::cerr << "promessas: " << text << '\n'; }

}  // namespace promessas
