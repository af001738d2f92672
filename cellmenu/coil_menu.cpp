// BuildCoilCellMenu: the cell menu of a selected coil, one table row per coil kind.
#include "cellmenu/cell_menu.h"
#include "cellmenu/menu_language.h"
#include "editions/series.h"
#include "editor/editor_state.h"
#include "model/program_model.h"
#include "model/run_state.h"

#include <optional>

namespace lumora {

namespace {

// Enabled rules: R enabled exactly while no simulation runs, A always, N never; a separator
// gets no enabled state.
enum class Rule : uint8_t { R, A, N, Separator };

// One menu text in the three languages the menu is written in. enPolish stays null unless a table
// fills it, which only the timer's trigger item does; CaptionInLanguage then falls back to en.
struct Captions {
    const char* en;
    const char* pt;
    const char* es;
    const char* enPolish = nullptr;  // the English caption under base 1800, when it differs
};

// One menu item of a row. The number is the index in gCellMenu.items and not the position in the
// table: the relay table's first entry has item 10 and therefore writes items[10].
struct RowItem {
    int item;
    Captions captions;
    Rule rule;
};

// What BuildCoilCellMenu applies for one coil kind. It points into the constant tables below and
// copies nothing, so a table handed to Row must outlive the returned value.
struct CoilRow {
    const RowItem* items;
    int count;
    int hideFrom, hideTo;  // items hidden by the row; hideFrom > hideTo hides none
};

// The same "-" in each language, because the window side recognises a separator by comparing the
// caption with "-".
constexpr Captions kSeparator = {"-", "-", "-"};
constexpr Captions kDeleteCoil = {"De&lete Coil", "Excluir &Bobina", "Eliminar &Bobina"};
// Differs from kDeleteCoil only in Spanish, where the access key is l and not B. The hour meter
// and relay tables use this form; merging the two would change what those menus show.
constexpr Captions kDeleteCoilMH = {"De&lete Coil", "Excluir &Bobina", "E&liminar bobina"};
constexpr Captions kLineDelete = {"Line &Delete", "&Excluir Linha", "&Eliminar línea"};
// Again only the Spanish text differs: the access key moves from E to m. Besides the hour meter
// and the relay, the Telvik row for an empty cell uses it.
constexpr Captions kLineDeleteMH = {"Line &Delete", "&Excluir Linha", "Eli&minar línea"};
constexpr Captions kLineInsert = {"Line &Insert", "&Inserir Linha", "&Insertar línea"};
constexpr Captions kProperties = {"Pr&operties", "Pr&opriedades", "Pr&opiedades"};
constexpr Captions kReset = {"R&eset Input", "Entrada de Reset", "Re&set entrada"};

// Ten entries, so this row fills items 0..9. Properties has rule A and stays enabled during a
// simulation, while the editing commands go grey.
constexpr RowItem kCounterItems[] = {
    {0, {"Co&unting Input", "Entrada do Co&ntador", "Entrada co&ntador"}, Rule::R},
    {1, kReset, Rule::R},
    {2, {"Di&rection Input", "Direção Entrada de", "Entrada d&irección"}, Rule::R},
    {3, kSeparator, Rule::Separator},
    {4, kDeleteCoil, Rule::R},
    {5, kSeparator, Rule::Separator},
    {6, kLineDelete, Rule::R},
    {7, kLineInsert, Rule::R},
    {8, kSeparator, Rule::Separator},
    {9, kProperties, Rule::A},
};

// The first three positions are tied to MarkCoilModeChecks, which ticks 0 for the enable input, 1
// for reset and 2 for reset all. Reordering them here means changing the marks there.
constexpr RowItem kHourMeterItems[] = {
    {0, {"E&nable Input", "E&nable Input", "E&ntrada de habilitación"}, Rule::R},
    {1, {"R&eset Input", "Entrada de Re&set", "Reset entrada"}, Rule::R},
    {2, {"Reset &All Input", "Reset &All Input", "Restablecer todo de entr&ada"}, Rule::R},
    {3, kSeparator, Rule::Separator},
    {4, kDeleteCoilMH, Rule::R},
    {5, kSeparator, Rule::Separator},
    {6, kLineDeleteMH, Rule::R},
    {7, kLineInsert, Rule::R},
    {8, kSeparator, Rule::Separator},
    {9, kProperties, Rule::A},
};

// The auxiliary relay in the Telvik build uses items 10..18, because items 11, 12 and 13 carry the
// retentive sub-menus. BuildRelayRow applies this table directly, without a CoilRow.
constexpr RowItem kRelayItems[] = {
    {10, {"State C&hange: Contactor", "Estado Mudança: Contator", "&Cambio de estado : Contactor"}, Rule::R},
    {11,
     {"Le&vel Change: Remote Control", "Nível  Alterar :controle remote", "Cambiar ni&vel : Control remoto"},
     Rule::R},
    {12, {"Bistable: &Set", "Biestável: Configurar", "Biestable : &Set"}, Rule::R},
    {13, {"Bistable: R&eset", "Biestável: Repor", "Biestable : R&eset"}, Rule::R},
    {14, kSeparator, Rule::Separator},
    {15, kDeleteCoilMH, Rule::R},
    {16, kSeparator, Rule::Separator},
    {17, kLineDeleteMH, Rule::R},
    {18, kLineInsert, Rule::R},
};

// The same sequence as the relay table but ten places lower, so item 1 here answers to item 11
// there. The items have no retentive sub-menu, and some translations and access keys differ.
constexpr RowItem kOutputItems[] = {
    {0, {"State C&hange: Contactor", "Estado Mudança: Contator", "Cambio de estado : Contactor"}, Rule::R},
    {1,
     {"Le&vel Change: Remote Control", "Nível  Alterar :controle remote", "Cambiar ni&vel : Control remoto"},
     Rule::R},
    {2, {"Bistable: &Set", "Biestável: Configurar", "Biestable : &Set"}, Rule::R},
    {3, {"Bistable: R&eset", "Biestável: reset", "Biestable : R&eset"}, Rule::R},
    {4, kSeparator, Rule::Separator},
    {5, kDeleteCoil, Rule::R},
    {6, kSeparator, Rule::Separator},
    {7, kLineDelete, Rule::R},
    {8, kLineInsert, Rule::R},
};

// The Mardun build's outputs (and auxiliary relays): only the Portuguese reset differs.
constexpr RowItem kOutputItemsMardun[] = {
    {0, {"State C&hange: Contactor", "Estado Mudança: Contator", "Cambio de estado : Contactor"}, Rule::R},
    {1,
     {"Le&vel Change: Remote Control", "Nível  Alterar :controle remote", "Cambiar ni&vel : Control remoto"},
     Rule::R},
    {2, {"Bistable: &Set", "Biestável: Configurar", "Biestable : &Set"}, Rule::R},
    {3, {"Bistable: R&eset", "Biestável: Repor", "Biestable : R&eset"}, Rule::R},
    {4, kSeparator, Rule::Separator},
    {5, kDeleteCoil, Rule::R},
    {6, kSeparator, Rule::Separator},
    {7, kLineDelete, Rule::R},
    {8, kLineInsert, Rule::R},
};

// With two inputs instead of three, everything after them moves up one place compared with the
// counter: Properties is item 8 here and item 9 there. Code that handles a click must therefore
// take the coil kind into account.
constexpr RowItem kTimerItems[] = {
    {0, {"Tri&gger Input", "Entrada de Disparo", "Entrada T", "&Trigger Input"}, Rule::R},
    {1, {"R&eset Input", "Entrada de Reset", "R&eset entrada"}, Rule::R},
    {2, kSeparator, Rule::Separator},
    {3, kDeleteCoil, Rule::R},
    {4, kSeparator, Rule::Separator},
    {5, kLineDelete, Rule::R},
    {6, kLineInsert, Rule::R},
    {7, kSeparator, Rule::Separator},
    {8, kProperties, Rule::A},
};

// The two inputs are listed but can't be chosen (rule N). Properties has rule R here, so unlike
// the timer's it is disabled while a simulation runs.
constexpr RowItem kSoftTextItems[] = {
    {0, {"&Trigger Input", "Entrada de Disparo", "Entrada T"}, Rule::N},
    {1, kReset, Rule::N},
    {2, kSeparator, Rule::Separator},
    {3, kDeleteCoil, Rule::R},
    {4, kSeparator, Rule::Separator},
    {5, kLineDelete, Rule::R},
    {6, kLineInsert, Rule::R},
    {7, kSeparator, Rule::Separator},
    {8, kProperties, Rule::R},
};

// An empty coil cell offers just the two line commands, and they sit at items 0 and 1 and not at
// the positions they have for a coil.
constexpr RowItem kNoCoilItems[] = {{0, kLineDeleteMH, Rule::R}, {1, kLineInsert, Rule::R}};
constexpr RowItem kNoCoilItemsMardun[] = {{0, kLineDelete, Rule::R}, {1, kLineInsert, Rule::R}};

// Takes the count from the array type, so a table can gain or lose entries without a separate
// number to keep in step. The hide range is still given by hand and has to start right after the
// last item.
template <size_t N>
constexpr CoilRow Row(const RowItem (&items)[N], int hideFrom, int hideTo) {
    return {items, static_cast<int>(N), hideFrom, hideTo};
}

// The row of a coil kind; nothing for a code that no row names (the auxiliary relay of the
// Telvik build runs its own steps and is not looked up here).
std::optional<CoilRow> RowOf(int16_t kind) {
    const bool mardun = IsMardun();
    // 18 in the Telvik build and 9 in the Mardun build. Hide ranges end here so that they cover
    // the rest of the edition's items.
    const int last = CellMenuItemCount() - 1;
    switch (kind) {
        case kKindCounterC:
            // In the Mardun build the range becomes 10..9, which is empty, since the ten entries
            // already fill the menu; in the Telvik build it hides 10..18.
            return Row(kCounterItems, 10, last);
        case kKindHourMeterH:
            // With no row the caller applies nothing, and the captions and enabled states of the
            // earlier build stay.
            if (mardun) return std::nullopt;
            return Row(kHourMeterItems, 10, last);
        case kKindRelayM:
            if (!mardun) return std::nullopt;
            return Row(kOutputItemsMardun, 9, 9);
        case kKindOutputQ:
        case kKindOutputU:
        case kKindOutputV:
        case kKindOutputW:
            // Nine entries fill items 0..8, so Mardun has only item 9 left to hide, and Telvik
            // 9..18.
            return mardun ? Row(kOutputItemsMardun, 9, 9) : Row(kOutputItems, 9, last);
        case kKindTimerT:
            return Row(kTimerItems, 9, last);
        case kKindTextX:
            return Row(kSoftTextItems, 9, last);
        case kEmptyCell:
            return mardun ? Row(kNoCoilItemsMardun, 2, 9) : Row(kNoCoilItems, 2, last);
        default:
            return std::nullopt;
    }
}

// Languages without a column of their own get the English text. Under the Polish base the timer's
// item 0 reads "&Trigger Input" instead of "Tri&gger Input"; rows with no enPolish read the same
// as in English.
const char* CaptionInLanguage(const Captions& c) {
    switch (MenuLanguageOf(gintLanguageBase)) {
        case MenuLanguage::Portuguese:
            return c.pt;
        case MenuLanguage::Spanish:
            return c.es;
        default:
            return gintLanguageBase == kLanguagePolish && c.enPolish ? c.enPolish : c.en;
    }
}

// Writes the caption and, except for separators, the enabled state. It leaves visible and checked
// alone, so a row never shows its own items: that has to be done elsewhere, as BuildRelayRow does
// for the relay.
void ApplyRowItem(const RowItem& r) {
    CellMenuItem& item = gCellMenu.items[r.item];
    item.caption = CaptionInLanguage(r.captions);
    switch (r.rule) {
        case Rule::R:
            // Reads the run mode at the moment of the build. The result stays in gCellMenu until
            // something writes it again.
            item.enabled = !gblnRunMode;
            break;
        case Rule::A:
            item.enabled = true;
            break;
        case Rule::N:
            item.enabled = false;
            break;
        case Rule::Separator:
            break;
    }
}

// Each hide range starts just behind the row's last item, so the two loops touch different items
// and their order doesn't matter.
void ApplyRow(const CoilRow& row) {
    for (int i = 0; i < row.count; ++i) ApplyRowItem(row.items[i]);
    for (int i = row.hideFrom; i <= row.hideTo; ++i) gCellMenu.items[i].visible = false;
}

void ClearSubMenuMarks() {
    for (auto& menu : gCellMenu.subChecked) menu[0] = menu[1] = false;
}

// Marks item n of items 0..3 and clears the other three.
void MarkOneOfFour(int n) {
    for (int i = 0; i <= 3; ++i) gCellMenu.items[i].checked = i == n;
}

// Check marks from the stored mode (Telvik build).
void MarkCoilModeChecks(int16_t kind, int16_t mode) {
    // A mode that the kind's branch doesn't name changes no mark, so the marks of the earlier
    // build stay in that case.
    CellMenuItem* items = gCellMenu.items;
    switch (kind) {
        case kKindOutputQ:
        case kKindOutputU:
        case kKindOutputV:
        case kKindOutputW:
            // Outputs have no retentive sub-menu, so the retentive and the plain form of a mode
            // share one mark: kCoilSet and kCoilSetRetentive both tick item 2.
            if (mode == kCoilContactor)
                MarkOneOfFour(0);
            else if (mode == kCoilLevel || mode == kCoilLevelRetentive)
                MarkOneOfFour(1);
            else if (mode == kCoilSet || mode == kCoilSetRetentive)
                MarkOneOfFour(2);
            else if (mode == kCoilReset || mode == kCoilResetRetentive)
                MarkOneOfFour(3);
            break;
        case kKindRelayM:
            // Only the contactor mode has its mark on a main item. The other relay modes are
            // marked in the sub-menus, which BuildRelayRow fills in afterwards.
            if (mode == kCoilContactor) {
                items[10].checked = true;
                items[11].checked = items[12].checked = items[13].checked = false;
            } else {
                items[10].checked = false;
                ClearSubMenuMarks();
            }
            break;
        case kKindCounterC:
            if (mode == kCoilCount)
                MarkOneOfFour(0);
            else if (mode == kCoilReset)
                MarkOneOfFour(1);
            else if (mode == kCoilDirection)
                MarkOneOfFour(2);
            break;
        case kKindTimerT:
            // Only items 0 and 1 are inputs here, but MarkOneOfFour also clears 2 and 3. A tick
            // left there by a counter or an output would otherwise show on the separator or on
            // Delete Coil.
            if (mode == kCoilTrigger)
                MarkOneOfFour(0);
            else if (mode == kCoilReset)
                MarkOneOfFour(1);
            break;
        case kKindHourMeterH:
            if (mode == kCoilEnable)
                MarkOneOfFour(0);
            else if (mode == kCoilReset)
                MarkOneOfFour(1);
            else if (mode == kCoilResetAll)
                MarkOneOfFour(2);
            break;
        default:
            // Kinds without a mode choice, such as the text coil or an empty cell, lose the ticks
            // of the coil selected before.
            for (int i = 0; i <= 3; ++i) items[i].checked = false;
            break;
    }
}

// The auxiliary relay's row (Telvik build): items 10..18 and the retentive sub-menus.
void BuildRelayRow(std::optional<int16_t> mode) {
    // The switch below only sets marks, so the old ones must go first; afterwards at most one of
    // the six is on.
    ClearSubMenuMarks();
    for (int i = 0; i <= 9; ++i) gCellMenu.items[i].visible = false;
    // Shows items 10..18 again, which BuildCoilCellMenu has hidden just before. This has to run
    // after that step.
    for (int i = 10; i < kCellMenuItems; ++i) gCellMenu.items[i].visible = true;
    for (const RowItem& r : kRelayItems) ApplyRowItem(r);
    // Without a readable mode the relay still gets its full row, only with no sub-menu mark.
    if (!mode) return;
    switch (*mode) {
        // In each sub-menu index 0 is retentive and 1 is not, so kCoilLevel ticks
        // [kLevRetNonRet][1] and kCoilLevelRetentive ticks [kLevRetNonRet][0].
        case kCoilLevel:
            gCellMenu.subChecked[kLevRetNonRet][1] = true;
            break;
        case kCoilLevelRetentive:
            gCellMenu.subChecked[kLevRetNonRet][0] = true;
            break;
        case kCoilSet:
            gCellMenu.subChecked[kSetRetNonRet][1] = true;
            break;
        case kCoilSetRetentive:
            gCellMenu.subChecked[kSetRetNonRet][0] = true;
            break;
        case kCoilReset:
            gCellMenu.subChecked[kResetRetNonRet][1] = true;
            break;
        case kCoilResetRetentive:
            gCellMenu.subChecked[kResetRetNonRet][0] = true;
            break;
        default:
            break;
    }
}

}  // namespace

void BuildCoilCellMenu() {
    const int cell = gintCurrentCell[0];
    // Every step is passed over when what it reads lies outside the grid.
    const std::optional<int16_t> kind = CellCode(cell);
    // The mode of a coil is stored in the cell just before it. For cell 0 the index is -1,
    // CellCode returns nothing and the marks are left alone.
    const std::optional<int16_t> mode = CellCode(cell - 1);
    if (IsTelvik()) {
        // Runs for every kind, so that relay items from an earlier build don't remain beside
        // another coil's row.
        for (int i = 10; i < kCellMenuItems; ++i) gCellMenu.items[i].visible = false;
        if (kind && mode) MarkCoilModeChecks(*kind, *mode);
        // The relay must leave here: RowOf has no row for it in this edition, and its items lie in
        // the upper half of the menu.
        if (kind && *kind == kKindRelayM) {
            BuildRelayRow(mode);
            return;
        }
    }
    if (!kind) return;
    if (const std::optional<CoilRow> row = RowOf(*kind)) ApplyRow(*row);
}

}  // namespace lumora
