/*
 * Takes the first dropped name and opens it through the editor hook if its ending suits the
 * running edition, else shows a message.
 */
#include "editor/drop.h"

#include "editions/series.h"
#include "editor/editor_state.h"
#include "platform/message_box.h"
#include "strings/string_table.h"

namespace lumora {

bool IsDroppableProgramName(const std::string& name) {
    // size() is unsigned, so subtracting 4 from a shorter name would wrap around.
    if (name.size() < 4) return false;
    const std::string tail = name.substr(name.size() - 4);
    if (tail == ".lx3" || tail == ".lx2") return true;
    return tail == ".lx4" && IsTelvik();
}

void ProgramFileDropped(const std::vector<std::string>& files) {
    if (files.empty()) return;  // text or other data dragged in: nothing to open
    const std::string& name = files.front();
    if (IsDroppableProgramName(name)) {
        if (gEditorHooks.openDroppedProgram) gEditorHooks.openDroppedProgram(name);
        return;
    }
    const char* english =
        IsTelvik() ? "This is not a  \".LX4\", \".LX3\" or \".LX2\" file." : "This is not a  .LX3 or .LX2 file.";
    // The English text stands in when string 4302 cannot be loaded.
    MsgBox(TryLoadText(4302).value_or(english), MsgButtons::Ok, MsgIcon::Exclamation, "Error");
}

}  // namespace lumora
