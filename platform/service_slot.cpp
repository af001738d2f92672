/*
 * Builds the error text from the slot's own name and shows it through MsgBox, keeping
 * service_slot.h free of message_box.h.
 */
#include "platform/service_slot.h"

#include "platform/message_box.h"

#include <string>

namespace lumora {

void ReportEmptySlot(const SlotBase& slot) {
    MsgBox(
        "Internal error: no service is installed in " + std::string(slot.name()) + ". The operation has been stopped.",
        MsgButtons::Ok, MsgIcon::Critical, kApplicationTitle);
}

}  // namespace lumora
