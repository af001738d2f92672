/*
 * Keeps the state of the cell menu in gCellMenu and tells listeners through gCellMenuHooks when it
 * has changed. InstallCellMenu connects the functions to the editor's hooks, which then drive
 * them. BuildCellMenu resets the common items and lets the builder for gintMenuColumn fill them
 * in; ShowLineCommands narrows the menu to the rung commands, and HideCellMenu takes its items
 * away. Each of these notifies after its last change, so a listener reads a finished state.
 */
#include "cellmenu/cell_menu.h"

#include "cellmenu/menu_language.h"
#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/selection.h"
#include "model/element_kinds.h"
#include "model/program_model.h"
#include "model/run_state.h"

#include <optional>

namespace lumora {

// An index outside the grid gives no value instead of an exception, so a menu can still be built
// when no valid cell is current.
std::optional<int16_t> CellCode(int index) {
    if (index < 0 || index >= kLadderCellCount) return std::nullopt;
    return gintLadderCells[index];
}

CellMenuState gCellMenu;
CellMenuHooks gCellMenuHooks;

namespace {

void Notify(CellMenuChange change) {
    if (gCellMenuHooks.menuChanged) gCellMenuHooks.menuChanged(change);
}

// The element codes whose contacts have a parameter dialog (Properties enabled): the blocks.
bool HasParameterDialog(int16_t code) {
    // A code that FindElementKind does not know gives a null pointer and counts as having no
    // dialog.
    const ElementKind* kind = FindElementKind(code);
    return kind && kind->family == ElementFamily::Block;
}

struct ContactCaptions {
    const char* en;
    const char* pt;
    const char* es;
};

// Items 0..9 of the contact-column menu; item 3 has its own three forms below.
constexpr ContactCaptions kContactItems[10] = {
    {"Normall&y Open ", "Normalmente &Aberto ", "Normalmente &Abierto"},
    {"Normally Clo&se", "Normalmente &Fechado", "Normalmente &Cerrado"},
    {"-", "-", "-"},
    {"", "", ""},
    {"&Joining Link", "&Unir Link", "&Unir Enlace"},
    {"-", "-", "-"},
    {"Line &Delete", "&Excluir Linha", "&Eliminar línea"},
    {"Line &Insert", "&Inserir Linha", "&Insertar línea"},
    {"-", "-", "-"},
    {"Pr&operties", "Pr&opriedades", "Pr&opiedades"},
};
constexpr ContactCaptions kDeleteContact = {"De&lete Contact", "excluir contato", "E&liminar Contacto"};
constexpr ContactCaptions kDeleteConnection = {"De&lete Connection", "E&xcluir", "Eliminar Cone&xión"};
constexpr ContactCaptions kDeleteEmpty = {"De&lete", "E&xcluir", "&Borrar"};

const char* InLanguage(const ContactCaptions& c) {
    switch (MenuLanguageOf(gintLanguageBase)) {
        case MenuLanguage::Portuguese:
            return c.pt;
        case MenuLanguage::Spanish:
            return c.es;
        default:
            return c.en;
    }
}

struct ClipboardCaptions {
    const char* cut;
    const char* copy;
    const char* paste;
};

// Switches on the base itself and not on MenuLanguageOf, because base 1800 has clipboard captions
// of its own while its contact items fall back to English.
ClipboardCaptions ClipboardCaptionsOf(int16_t base) {
    switch (base) {
        case 1800:
            return {"Wytnij", "Kopiuj", "Wstaw"};
        case 900:
            return {"Recor&tar", "&Copiar", "Co&lar"};
        case 2700:
            return {"Cortar", "Copiar", "Pegar"};
        default:
            return {"Cu&t", "&Copy", "&Paste"};
    }
}

void SetClipboardCommandsEnabled(bool enabled) { gCellMenu.clipboardEnabled = enabled; }

}  // namespace

// Any base other than 900 and 2700 reads as English, so a caption is found for every value.
MenuLanguage MenuLanguageOf(int16_t base) {
    if (base == 900) return MenuLanguage::Portuguese;
    if (base == 2700) return MenuLanguage::Spanish;
    return MenuLanguage::English;
}

// Run mode is tested at each call and not stored in the flag, so the commands come back when the
// run ends without the menu being rebuilt.
bool ClipboardCommandsEnabled() { return gCellMenu.clipboardEnabled && !gblnRunMode; }

int CellMenuItemCount() { return Series().cellMenuItems; }

void BuildCellMenu() {
    // Only items 0 to 9 are reset, and their check marks are not touched: those, and the items
    // from 10 up, are left to the column's builder.
    for (int i = 0; i <= 9; ++i) {
        CellMenuItem& item = gCellMenu.items[i];
        item.caption.clear();
        item.enabled = true;
        item.visible = true;
    }
    gCellMenu.bar3Visible = true;
    const ClipboardCaptions captions = ClipboardCaptionsOf(gintLanguageBase);
    gCellMenu.cutCaption = captions.cut;
    gCellMenu.copyCaption = captions.copy;
    gCellMenu.pasteCaption = captions.paste;
    SetClipboardCommandsEnabled(true);
    if (gintMenuColumn == 0)
        BuildContactCellMenu();
    else if (gintMenuColumn == 1)
        BuildCoilCellMenu();
    Notify(CellMenuChange::Build);
}

// Later steps override earlier ones, so their order matters. For a contact in the first position
// of a rung, step 2 enables item 4 and step 6 disables it again; step 4 enables Properties and
// step 5 withdraws it unless the code is a block's. Step 7 has to come last, or an earlier step
// would enable editing again during a run; it stops at item 8 and so leaves Properties as step 5
// decided. Without a code, item 3 keeps the empty caption from BuildCellMenu.
void BuildContactCellMenu() {
    CellMenuItem* items = gCellMenu.items;
    const bool telvik = IsTelvik();
    // 1. The code of the selected cell; an index outside the grid skips the code's step.
    const std::optional<int16_t> code = CellCode(gintCurrentCell[0]);
    if (telvik)
        for (int i = 0; i <= 3; ++i) items[i].checked = false;
    // 2. By the code.
    if (code) {
        // Open and closed apply only to a real contact, so an empty cell and a joining link
        // disable items 0 and 1. A link also disables item 4, since the cell already holds one.
        if (*code == kEmptyCell) {
            items[0].enabled = items[1].enabled = false;
            items[3].enabled = true;
            items[3].caption = InLanguage(kDeleteEmpty);
            items[4].enabled = true;
        } else if (*code == kJoiningLink) {
            items[0].enabled = items[1].enabled = false;
            items[3].enabled = true;
            items[3].caption = InLanguage(kDeleteConnection);
            items[4].enabled = false;
        } else {
            items[0].enabled = items[1].enabled = true;
            items[3].enabled = true;
            if (telvik) MarkContactMenuChecks(*code);
            items[3].caption = InLanguage(kDeleteContact);
            items[4].enabled = true;
        }
    }
    // 3. Captions of the other items in the language.
    for (int i = 0; i <= 9; ++i)
        if (i != 3) items[i].caption = InLanguage(kContactItems[i]);
    // 4. Rung commands and Properties enabled.
    items[6].enabled = items[7].enabled = items[9].enabled = true;
    // 5. Properties only for a block with a parameter dialog (also while running).
    if (!code || !HasParameterDialog(*code)) items[9].enabled = false;
    // The items from 10 up are the relay coil's and have no use for a contact.
    if (telvik)
        for (int i = 10; i < kCellMenuItems; ++i) items[i].visible = false;
    // 6. No joining link in the first contact position of a rung.
    if (gintCurrentCell[0] % kRungCells == 0) items[4].enabled = false;
    // 7. Nothing that edits while a simulation runs.
    if (gblnRunMode)
        for (int i = 0; i <= 8; ++i) items[i].enabled = false;
}

// A code that is neither the open nor the closed form of a contact kind leaves items 0 and 1 both
// unchecked. The asContact test keeps a code from being matched against a kind that cannot be a
// contact.
void MarkContactMenuChecks(int16_t code) {
    CellMenuItem* items = gCellMenu.items;
    items[0].checked = items[1].checked = false;
    const ElementKind* kind = FindElementKind(code);
    const bool contact = kind && kind->asContact;
    const bool open = contact && code == kind->openCode;
    const bool closed = contact && code == kind->closedCode;
    if (open) {
        items[0].checked = true;
        items[1].checked = items[2].checked = false;
    } else if (closed) {
        items[1].checked = true;
        items[0].checked = items[2].checked = false;
    }
}

// Captions, enabled states and marks survive hiding; only visibility and the clipboard flag
// change. The next BuildCellMenu makes items 0 to 9 visible again.
void HideCellMenu() {
    SetClipboardCommandsEnabled(false);
    const int count = CellMenuItemCount();
    for (int i = 0; i < count; ++i) gCellMenu.items[i].visible = false;
    Notify(CellMenuChange::Hide);
}

// Puts every field back to its default without notifying, so listeners learn of it only at the
// next notified change.
void ResetCellMenu() { gCellMenu = CellMenuState{}; }

void ShowLineCommands() {
    const LineCommandCaptions c = LineCommandCaptionsOf(gintLanguageBase);
    // Everything is hidden first, so that items left over from an earlier cell menu do not appear
    // beside the two rung commands.
    for (int i = 0; i < CellMenuItemCount(); ++i) gCellMenu.items[i].visible = false;
    gCellMenu.items[6].caption = c.lineDelete;
    gCellMenu.items[6].visible = true;
    gCellMenu.items[7].caption = c.lineInsert;
    gCellMenu.items[7].visible = true;
    gCellMenu.cutCaption = c.cut;
    gCellMenu.copyCaption = c.copy;
    gCellMenu.pasteCaption = c.paste;
    SetClipboardCommandsEnabled(true);
    Notify(CellMenuChange::Build);
}

void PopupCellMenu(bool disableJoiningLink) {
    // The listener is told before the menu opens, so it can show item 4 disabled from the start.
    // The change lasts until a later build sets the item again.
    if (disableJoiningLink) {
        gCellMenu.items[4].enabled = false;
        Notify(CellMenuChange::Build);
    }
    if (gEditorHooks.showEditMenu) gEditorHooks.showEditMenu();
}

void InstallCellMenu() {
    // Installed once for the program; a second call replaces the first's listeners.
    static HookConnections installed;
    installed.clear();
    constexpr int order = HookOrder::Editor;
    installed += gEditorHooks.buildCellMenu.Add(order, &BuildCellMenu);
    installed += gEditorHooks.hideCellMenu.Add(order, &HideCellMenu);
    installed += gEditorHooks.showLineCommands.Add(order, &ShowLineCommands);
    installed += gEditorHooks.popupCellMenu.Add(order, &PopupCellMenu);
}

}  // namespace lumora
