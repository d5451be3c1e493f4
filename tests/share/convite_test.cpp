// The invitation: the exact intent through the platform bridge.
#include <gtest/gtest.h>

#include "catalogue/menu.h"
#include "partilha.h"

using namespace promessas;
using namespace promessas::testing;

namespace {

TEST(Convite, BuildsTheSendIntentWithTheExactCallsInOrder) {
    App app;
    auto bridge = std::dynamic_pointer_cast<HeadlessBridge>(app.services.bridge);
    eventos(app);
    app.click("btnConvidar");
    app.click("btnConvidar");
    const std::vector<std::string> umaVez = {
        "FindClass android.content.Intent",
        "NewObject android.content.Intent",
        "GetStaticString ACTION_SEND",
        "Call setAction android.intent.action.SEND",
        "Call setType text/plain",
        "GetStaticString EXTRA_SUBJECT",
        "Call putExtra android.intent.extra.SUBJECT eg. subject",
        "GetStaticString EXTRA_TEXT",
        "Call putExtra android.intent.extra.TEXT eg. body text",
        "CurrentActivity",
        "Call startActivity <android.content.Intent>",
    };
    std::vector<std::string> duasVezes = umaVez;
    duasVezes.insert(duasVezes.end(), umaVez.begin(), umaVez.end());
    EXPECT_EQ(bridge->calls(), duasVezes);  // nothing cached between presses

    const Json intent = {{"service", "intent"},
                         {"call", "startActivity"},
                         {"action", "android.intent.action.SEND"},
                         {"type", "text/plain"},
                         {"extras", Json::array({Json::array({"android.intent.extra.SUBJECT", "eg. subject"}),
                                                 Json::array({"android.intent.extra.TEXT", "eg. body text"})})}};
    EXPECT_EQ(eventos(app), Json::array({intent, intent}));
    EXPECT_TRUE(app.shown("painelMenu"));
}

TEST(Convite, WithoutABridgeNothingIsSentAndNothingBreaks) {
    App app;
    app.services.bridge.reset();
    eventos(app);
    app.click("btnConvidar");
    EXPECT_TRUE(eventos(app).empty());
}

}  // namespace
