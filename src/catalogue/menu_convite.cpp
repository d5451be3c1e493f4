// The invitation: the fixed subject and body through the platform's send intent.
#include "catalogue/menu.h"

namespace promessas {

void Menu::BtnCompartilhar() {
    auto bridge = services().bridge;
    if (!bridge) {
        diagnostic("no platform bridge: the invitation cannot be sent here");
        return;
    }
    // A fresh class handle and intent on every press; nothing is cached.
    BridgeRef intentClass = bridge->FindClass("android.content.Intent");
    if (!intentClass) {
        diagnostic("the platform has no intent class: the invitation is not sent");
        return;
    }
    BridgeRef intent = bridge->NewObject(intentClass);
    if (!intent) {
        diagnostic("the platform could not create an intent: the invitation is not sent");
        return;
    }
    bridge->Call(intent, "setAction", {bridge->GetStaticString(intentClass, "ACTION_SEND")});
    bridge->Call(intent, "setType", {std::string("text/plain")});
    bridge->Call(intent, "putExtra", {bridge->GetStaticString(intentClass, "EXTRA_SUBJECT"), subject});
    bridge->Call(intent, "putExtra", {bridge->GetStaticString(intentClass, "EXTRA_TEXT"), body});
    BridgeRef activity = bridge->CurrentActivity();
    bridge->Call(activity, "startActivity", {intent});
}

}  // namespace promessas
