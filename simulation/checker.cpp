/*
 * Checks the ladder program against the wiring, coil, block and hardware rules and collects one
 * text row for each violation, which callers read from gErrorRows or test with ErrorListHasErrors.
 * CheckProgram drives a run: it empties the list, refreshes the used flags, calls the rule groups
 * in a fixed order and finally the hooks. The rules read the ladder cells and parameter tables
 * directly and do not stop at the first violation. Each one reports through Row, which places
 * line, location, slot and text in shared globals that AddErrorRow turns into a row. The order of
 * the calls is therefore the order of the rows.
 */
#include "simulation/checker.h"

#include "editions/series.h"
#include "model/device_models.h"
#include "model/element_kinds.h"
#include "model/program_model.h"
#include "model/used_flags.h"
#include "simulation/soft_text_fields.h"
#include "simulation/text_helpers.h"
#include "strings/string_table.h"

#include <cstdio>

namespace lumora {

// Rows stand in the order the rules found them. Within this file only CheckProgram empties the
// list; AddErrorRow just appends, so a rule group called by itself adds to whatever an earlier run
// left.
std::vector<ErrorRow> gErrorRows;
// This and the next three variables describe the row about to be added. AddErrorRow takes its
// place and text from them rather than from arguments, so a caller must set all four first. They
// keep their values afterwards, and a forgotten one would repeat the previous row's value.
int16_t gintErrorLine = 0;
int16_t gintErrorLocation = 0;
int16_t gintErrorSlot = 0;
std::string gstrErrorText;
// Either hook may be empty; CheckProgram tests each one before calling it.
CheckerHooks gCheckerHooks;

namespace {

// Cells of rung r (1..250) and slot s (1..3), as the rules name them.
inline int ContactCell(int r, int s) { return (r - 1) * kRungCells + (s - 1) * 3; }
// A slot takes three cells: kind at +0, number at +1 and wires at +2, so the next slot starts at
// +3. Slot 3 of rung 2 starts at kRungCells + 6. Nothing here checks bounds; callers keep r within
// 1..kRungCount and s within 1..3.
inline int16_t C(int r, int s) { return gintLadderCells[ContactCell(r, s)]; }
inline int16_t K(int r, int s) { return gintLadderCells[ContactCell(r, s) + 1]; }
inline int16_t W(int r, int s) { return gintLadderCells[ContactCell(r, s) + 2]; }
// For slots 1 and 2 this is the next contact's kind. For slot 3 it is column 9, the first cell
// after the contact slots, which lets the right-wire rule treat the coil like one more contact.
inline int16_t N(int r, int s) { return gintLadderCells[ContactCell(r, s) + 3]; }
inline int16_t CoilFunction(int r) { return gintLadderCells[(r - 1) * kRungCells + kCoilFunctionColumn]; }
inline int16_t CoilKind(int r) { return gintLadderCells[(r - 1) * kRungCells + kCoilKindColumn]; }
inline int16_t CoilNumber(int r) { return gintLadderCells[(r - 1) * kRungCells + kCoilNumberColumn]; }
inline bool Has(int16_t cell, int16_t wire) { return (cell & wire) != 0; }
// Number cells hold the element number plus 209, so element 1 is stored as 210 and element 16 as
// 225. The rules undo this by subtracting 209, which gives a number counted from 1, whereas
// ElementIndexOf gives one counted from 0.
inline int16_t NumberCell(int n) { return static_cast<int16_t>(209 + n); }  // n counted from 1

// Reports a violation at a place in the ladder. The severity passed on is -1, and as it is not
// zero, every row made through here is an "Error"; a "Warning" can only come from a direct call of
// AddErrorRow with 0.
void Row(int line, int16_t location, int slot, std::string text) {
    gintErrorLine = static_cast<int16_t>(line);
    gintErrorLocation = location;
    gintErrorSlot = static_cast<int16_t>(slot);
    gstrErrorText = std::move(text);
    AddErrorRow(-1);
}
void RowNoPlace(std::string text) { Row(0, kLocationNone, 0, std::move(text)); }

// Works because the code of an open kind is the character of its letter. A closed contact's code
// has kInvertedOffset added and must not be passed here.
std::string Letter(int16_t letter) { return std::string(1, static_cast<char>(letter)); }

// A block number cell that names no block of its table: reported, and the check goes on.
void OutOfRangeRow(int line, int16_t location, int slot) { Row(line, location, slot, "Element number out of range"); }

// The number is the raw cell value, as NumberCell makes it, not the element number: to count the
// coils of element 3, pass 212.
int CountCoils(int16_t kind, int16_t number, int16_t function) {
    int count = 0;
    for (int r = 1; r <= kRungCount; ++r)
        if (CoilKind(r) == kind && CoilNumber(r) == number && CoilFunction(r) == function) ++count;
    return count;
}

// Accepts a coil of whatever function, so a counter that has only a reset coil counts as present.
bool HasAnyCoil(int16_t kind, int16_t number) {
    for (int r = 1; r <= kRungCount; ++r)
        if (CoilKind(r) == kind && CoilNumber(r) == number) return true;
    return false;
}

// The location word of slot gintErrorSlot (1..3) from entries first .. first + 2.
std::string SlotText(int first, const char* english) {
    // With first = 4033, slot 2 takes entry 4034 and the English text "Contact-2". A slot outside
    // 1..3 has no entry of its own, so the first entry's word is used with the number appended.
    const int slot = gintErrorSlot;
    if (slot >= 1 && slot <= 3) return TableText(first + slot - 1, (english + Num(slot)).c_str());
    return TableText(first, english) + Num(slot);
}

}  // namespace

// Builds the row from the pending globals. The text is copied, not moved, so gstrErrorText is
// still intact after the call.
void AddErrorRow(int16_t severity) {
    ErrorRow row;
    row.severity = severity != 0 ? "Error" : "Warning";
    if (gintErrorLine == 0) {
        row.line = "--";
    } else {
        char digits[16];
        // Rung numbers are padded to three digits, 7 becoming "007", so that they line up and also
        // sort correctly as text. The buffer has room for any int16_t value.
        std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(gintErrorLine));
        row.line = digits;
    }
    switch (gintErrorLocation) {
        case kLocationNone:
            row.location = "--";
            break;
        // The table holds one location word per slot ("Contact-1" .. "Contact-3"); the slot's own
        // entry is shown, so that slot 2 reads "Contact-2".
        case kLocationContact:
            row.location = SlotText(4033, "Contact-");
            break;
        case kLocationConnection:
            row.location = SlotText(4036, "Connection-");
            break;
        case kLocationCoil:
            row.location = TableText(4039, "Coil");
            break;
        default:
            break;  // an unknown kind leaves the column empty
    }
    row.description = gstrErrorText;
    gErrorRows.push_back(std::move(row));
}

// The headers follow the order of a row's fields: severity, whose heading is a blank, then line,
// location and description.
std::vector<std::string> ErrorListHeaders() {
    return {" ", TableText(4054, "Line no."), TableText(4120, "Location"), TableText(4121, "Description")};
}

// The answer rests on the severity text, so the word compared here must stay the same as the one
// AddErrorRow writes. An empty list and a list of warnings alone both give false.
bool ErrorListHasErrors() {
    for (const auto& row : gErrorRows)
        if (row.severity == "Error") return true;
    return false;
}

// ---- Ladder rules --------------------------------------------------------------------------

void CheckConnections() {
    // 1. A joining link standing in the first contact slot.
    for (int r = 1; r <= kRungCount; ++r)
        if (C(r, 1) == kJoiningLink && K(r, 1) == kJoiningLink)
            Row(r, kLocationContact, 1, Lang3("Improper Connection", "Conexão faltante", "Conexión Incorrecta"));
    // 2. A connection with exactly one wire.
    for (int r = 1; r <= kRungCount; ++r)
        for (int s = 1; s <= 3; ++s) {
            // These four values are 128 plus exactly one of the wire bits 1, 2, 4 and 8. A
            // connection needs at least two wires to lead from somewhere to somewhere. The same
            // cell may also get rows from the rules below, which look at each wire by itself.
            const int16_t w = W(r, s);
            if (w == 129 || w == 130 || w == 132 || w == 136)
                Row(r, kLocationConnection, s,
                    Lang3("Improper or missing Connection", "Conexão faltante ou imprópria",
                          "Conexión incorrecta o errónea"));
        }
    // 3. Left wire against the contact before it.
    for (int r = 1; r <= kRungCount; ++r)
        for (int s = 1; s <= 3; ++s) {
            // The contact and the wire cell of the same slot are compared: a contact needs a wire
            // leaving it, and a wire needs a contact to come from. Either one without the other
            // gives the row, while both present or both absent is fine.
            const bool empty = C(r, s) == kEmptyCell;
            const bool left = Has(W(r, s), kWireLeft);
            if ((empty && left) || (!empty && !left))
                Row(r, kLocationConnection, s,
                    Lang3("Left connection missing", "Faltando a conexão da esquerda", "Conexión Izquierda Erronea"));
        }
    // 4. Right wire against the contact (or coil) after it.
    for (int r = 1; r <= kRungCount; ++r)
        for (int s = 1; s <= 3; ++s) {
            // The same test towards the right, against the kind cell of the next slot or, for slot
            // 3, of the coil. An empty slot followed by a contact is thus reported on the slot
            // before that contact.
            const bool empty = N(r, s) == kEmptyCell;
            const bool right = Has(W(r, s), kWireRight);
            if ((empty && right) || (!empty && !right))
                Row(r, kLocationConnection, s,
                    Lang3("Right connection missing", "com o botão direito Conexão Em falta",
                          "Conexión Derecha Erronea"));
        }
    // 5. Up wire in the first rung.
    for (int s = 1; s <= 3; ++s)
        if (Has(W(1, s), kWireUp))
            Row(1, kLocationConnection, s,
                Lang3("UP Connection not required", "Conexões cima não necessária", "Conexión Arriba no Requerida"));
    // 6. Vertical wires that do not meet.
    for (int r = 2; r <= kRungCount; ++r)
        for (int s = 1; s <= 3; ++s) {
            // The loop starts at rung 2 because each rung is compared with the one above it. The
            // first rung's up wire and the last rung's down wire have no partner to compare with,
            // which is why rules 5 and 7 handle them separately.
            const bool up = Has(W(r, s), kWireUp);
            const bool downAbove = Has(W(r - 1, s), kWireDown);
            if (up && !downAbove)
                Row(r, kLocationConnection, s,
                    Lang3("UP Connection open or not required", "Conexões cima aberta ou não necessária",
                          "La conexión Arriba abierta o no requerida"));
            // The row names the rung that holds the unmatched wire. With a down wire in rung 4 and
            // no up wire in rung 5, this is found at r = 5 but reported on rung 4.
            if (!up && downAbove)
                Row(r - 1, kLocationConnection, s,
                    Lang3("DOWN Connection open or not required", "Conexões baixo abertas ou não necessárias.",
                          "Conexión Abajo abierta o no requerida."));
        }
    // 7. Down wire in the last rung.
    for (int s = 1; s <= 3; ++s)
        if (Has(W(kRungCount, s), kWireDown))
            Row(kRungCount, kLocationConnection, s,
                Lang3("DOWN Connection not required", "Conexões baixo não necessárias.",
                      "Conexión Abajo no requerida."));
    // 8. A vertical group needs one cell wired left and one wired right. The two flags run on
    // across the whole step.
    bool input = false, output = false;
    // Slots form the outer loop so that each vertical group is walked from top to bottom without a
    // break. Swapping the loops would mix the groups of different slots in the two flags.
    for (int s = 1; s <= 3; ++s)
        for (int r = 1; r <= kRungCount; ++r) {
            // Both flags mean "still missing". A cell without an up wire begins a group and sets
            // them, a left wire settles the input and a right wire the output, and the cell
            // without a down wire ends the group. Example: rung 1 wired left and down, rung 2
            // wired left and up. The input is settled at rung 1, the output never is, so rung 2,
            // the bottom of the group, gets "Rung without output".
            const int16_t w = W(r, s);
            // Unused cells are passed over before the flags are touched; otherwise each one would
            // start a group of its own and be reported for both sides.
            if (w == kEmptyCell) continue;
            if (!Has(w, kWireUp)) input = output = true;
            if (Has(w, kWireLeft)) input = false;
            if (Has(w, kWireRight)) output = false;
            if (Has(w, kWireDown)) continue;
            if (input)
                Row(r, kLocationConnection, s, Lang3("Rung without input", "Rung without input", "Líneas Sin entrada"));
            if (output)
                Row(r, kLocationConnection, s,
                    Lang3("Rung without output", "Rung without output", "Líneas Sin salida"));
        }
}

// Checks for each element of one kind that its contacts have a coil and that its coils drive it in
// one consistent way. The highest index counts from 0, so 3 stands for four outputs and 63 for 64
// relays; a range that is empty or above 64 elements is skipped without a row. The ladder is read
// once and the rows are made afterwards, so they come out ordered by element number.
void CheckCoilRules(int16_t letter, int highestIndex) {
    const bool telvik = IsTelvik();
    const int count = highestIndex + 1;
    if (count <= 0 || count > 64) return;
    // One pass over the ladder gathers every element's contacts and coils by function.
    struct Uses {
        std::vector<std::pair<int, int>> contacts;  // (rung, slot) in rung and slot order
        bool anyCoil = false;
        int contactor = 0, level = 0, set = 0, reset = 0;
    };
    // One entry more than there are elements, so the vector can be indexed by the element number
    // itself; entry 0 stays unused.
    std::vector<Uses> uses(static_cast<size_t>(count) + 1);
    for (int r = 1; r <= kRungCount; ++r) {
        for (int s = 1; s <= 3; ++s)
            if (C(r, s) == letter || C(r, s) == letter + kInvertedOffset) {
                // A number outside the kind's range is ignored, both here and for coils. The test
                // must come before the vector is indexed.
                const int n = K(r, s) - 209;
                if (n >= 1 && n <= count) uses[n].contacts.emplace_back(r, s);
            }
        if (CoilKind(r) != letter) continue;
        const int n = CoilNumber(r) - 209;
        if (n < 1 || n > count) continue;
        Uses& u = uses[n];
        // Set before the function is looked at, so a coil whose function none of the cases counts
        // still makes the element defined and spares its contacts the rows of rule 1.
        u.anyCoil = true;
        switch (CoilFunction(r)) {
            case kCoilContactor:
                ++u.contactor;
                break;
            case kCoilLevel:
                ++u.level;
                break;
            case kCoilSet:
                ++u.set;
                break;
            case kCoilReset:
                ++u.reset;
                break;
            case kCoilLevelRetentive:
                // In the Telvik edition a retentive function counts together with its plain
                // counterpart, so one plain and one retentive level coil make two level coils. In
                // the other edition the three retentive functions are not counted.
                if (telvik) ++u.level;
                break;
            case kCoilSetRetentive:
                if (telvik) ++u.set;
                break;
            case kCoilResetRetentive:
                if (telvik) ++u.reset;
                break;
            default:
                break;
        }
    }
    for (int n = 1; n <= count; ++n) {
        const Uses& u = uses[n];
        // Without this an unused element would pass the "no coil" test below, though with no
        // contacts to report.
        if (u.contacts.empty() && !u.anyCoil) continue;  // an element the ladder does not use
        const std::string name = Letter(letter) + Num(n);
        // 1. Every contact of an element without any coil gets a row.
        if (!u.anyCoil)
            for (const auto& [r, s] : u.contacts)
                Row(r, kLocationContact, s,
                    Lang3(("Coil " + name + " should be defined, since it is used as a contact").c_str(),
                          ("Bobina " + name + " deve ser definido já que é usado como contato.").c_str(),
                          ("Bobina " + name + " debe ser definida, ya que se utiliza como un contacto").c_str()));
        // 2. The ways of driving the coil.
        const int contactor = u.contactor, level = u.level, set = u.set, reset = u.reset;
        auto moreThanOnce = [&] {
            return Lang3(("Coil " + name + " is assigned more than once").c_str(),
                         ("Bobina " + name + " atribuída mais de uma vez").c_str(),
                         ("Bobina " + name + " se asigna más de una vez").c_str());
        };
        auto multipleWays = [&] {
            return Lang3(("Coil " + name + " is assigned in multiple ways").c_str(),
                         ("Bobina " + name + " atribuída de várias maneiras").c_str(),
                         ("Bobina " + name + " se asigna de múltiples maneras").c_str());
        };
        // The chain gives at most one of these rows per element, the contactor being judged before
        // level, and level before set and reset. Two contactors and a set coil give only "assigned
        // more than once"; one contactor and a set coil give "assigned in multiple ways". Set and
        // reset are fine as one of each or none at all, so two sets with one reset are improper.
        if (contactor >= 2) {
            RowNoPlace(moreThanOnce());
        } else if (contactor == 1) {
            if (level + set + reset > 0) RowNoPlace(multipleWays());
        } else if (level >= 2) {
            RowNoPlace(moreThanOnce());
        } else if (level == 1) {
            if (set + reset > 0) RowNoPlace(multipleWays());
        } else if (!((set == 1 && reset == 1) || (set == 0 && reset == 0))) {
            RowNoPlace(Lang3(("Coil " + name + " Set/ Reset Improper").c_str(),
                             ("Bobina  " + name + " Definir/redefinir impróprio").c_str(),
                             ("Bobina  " + name + " Inicio / reinicio incorrecto.").c_str()));
        }
    }
}

// Counts the retentive set and reset coils alone and demands one of each or none. CheckCoilRules
// adds plain and retentive together, so a plain set paired with a retentive reset looks complete
// there (1 and 1); here it counts as 0 and 1 and gets its row. CheckProgram calls this for the
// Telvik edition only.
void CheckRetentiveRules(int16_t letter, int highestIndex) {
    const int count = highestIndex + 1;
    if (count <= 0 || count > 64) return;
    // Indexed by element number, so number 64 needs the 65th entry. The limit on count above keeps
    // the index inside these arrays.
    int set[65] = {}, reset[65] = {};
    for (int r = 1; r <= kRungCount; ++r) {
        if (CoilKind(r) != letter) continue;
        const int n = CoilNumber(r) - 209;
        if (n < 1 || n > count) continue;
        if (CoilFunction(r) == kCoilSetRetentive) ++set[n];
        if (CoilFunction(r) == kCoilResetRetentive) ++reset[n];
    }
    for (int n = 1; n <= count; ++n) {
        if ((set[n] == 1 && reset[n] == 1) || (set[n] == 0 && reset[n] == 0)) continue;
        const std::string name = Letter(letter) + Num(n);
        RowNoPlace(Lang3(("Coil " + name + " Set/ Reset Retentivity Properties Error").c_str(),
                         ("Bobina " + name + " Set/ Reset Retentivity Properties Error").c_str(),
                         ("Bobina " + name + " Inicio / reinicio Propiedades remanencia Error").c_str()));
    }
}

// Reports elements of an extension module that the configuration does not select, a 0 in
// gintExtModules meaning not selected. A missing module gives at most two rows, one for its first
// contact and one for its first coil, however often it is used. Rows for contacts of all three
// modules come before those for coils.
void CheckExtensionModules() {
    auto message = [](int i) {
        const std::string m(1, static_cast<char>('A' + i));
        return Lang3(("Extension Module " + m + " should be selected in Configuration").c_str(),
                     ("O módulo " + m + " de extensão deve ser selecionado na configuração").c_str(),
                     ("Extensión Module " + m + " debe seleccionarse en Configuración.").c_str());
    };
    for (int i = 0; i < 3; ++i) {
        if (gintExtModules[i] != 0) continue;
        bool found = false;
        for (int r = 1; r <= kRungCount && !found; ++r)
            for (int s = 1; s <= 3 && !found; ++s) {
                const int16_t c = C(r, s);
                // The kind codes of the modules follow one another, so module i is reached by
                // adding i: for i = 1, module B, that is one past kKindInputJ and one past
                // kKindOutputU. NormallyOpenKind lets closed contacts match too.
                if (NormallyOpenKind(c) == kKindInputJ + i || NormallyOpenKind(c) == kKindOutputU + i) {
                    Row(r, kLocationContact, s, message(i));
                    found = true;
                }
            }
    }
    for (int i = 0; i < 3; ++i) {
        if (gintExtModules[i] != 0) continue;
        for (int r = 1; r <= kRungCount; ++r) {
            const int16_t k = CoilKind(r);
            if (NormallyOpenKind(k) == kKindOutputU + i) {
                Row(r, kLocationCoil, 0, message(i));
                break;
            }
        }
    }
}

// Reports elements that the selected device model cannot offer. Unlike the extension module check,
// each offending contact or coil gets a row of its own.
void CheckModelRestrictions() {
    const int model = gintModel;
    const bool analogModel = ModelHasAnalogInputs(model);
    // A model number that DeviceModelOf does not find is not treated as a model without analog
    // inputs, so it brings no rows for analog contacts.
    const bool noAnalog = DeviceModelOf(model) && !analogModel;
    const bool ledModel = IsXModel(model);
    if (noAnalog)
        for (int r = 1; r <= kRungCount; ++r)
            for (int s = 1; s <= 3; ++s)
                if (C(r, s) == kKindAnalogA || C(r, s) == kKindAnalogA + kInvertedOffset)
                    Row(r, kLocationContact, s,
                        Lang3("Analog functions are not permitted in AC model",
                              "Funções analógicas não são permitidas AC modelo",
                              "Funciones analógicas no están permitidos en el modelo AC"));
    if (analogModel)
        for (int r = 1; r <= kRungCount; ++r)
            for (int s = 1; s <= 3; ++s) {
                const int16_t c = C(r, s);
                const ElementKind* kind = FindElementKind(c);
                const bool input = kind && kind->openCode >= kKindInputI && kind->openCode <= kKindInputL;
                const int index = ElementIndexOf(K(r, s));
                // The index counts from 0, so 6 and 7 are inputs 7 and 8.
                if (input && (index == 6 || index == 7))
                    Row(r, kLocationContact, s,
                        Lang3("Digital inputs 7 and 8 are not available in this model",
                              " Entradas digitais - 7 e 8 não estão disponíveis neste modelo",
                              "Entradas digitales 7 y 8 no están disponibles en este modelo"));
            }
    if (ledModel) {
        for (int r = 1; r <= kRungCount; ++r)
            if (CoilKind(r) == kKindTextX)
                Row(r, kLocationCoil, 0,
                    Lang3("Soft Text Message functions are not permitted in LED model",
                          "Soft Text Message functions are not permitted in LED model",
                          "Funciones de mensajes de texto no está permitido en el modelo LED"));
        // A second scan, so that the rows for text coils stand together ahead of the rows for key
        // contacts.
        for (int r = 1; r <= kRungCount; ++r)
            for (int s = 1; s <= 3; ++s)
                if (C(r, s) == kKindKeyZ || C(r, s) == kKindKeyZ + kInvertedOffset)
                    Row(r, kLocationContact, s,
                        Lang3("Z-keys functions are not permitted in LED model",
                              "Z-keys functions are not permitted in LED model",
                              "Funciones de Teclas Z no están permitidas en el modelo LED"));
    }
}

// ---- Block rules ---------------------------------------------------------------------------

namespace {

// What the ladder holds of each block of a kind (index = block number 1..count): its first
// contact in rung and slot order and its coils counted by function (input function first).
struct BlockUses {
    int rung = 0, slot = 0;  // first contact; rung 0 = none
    int coils[3] = {0, 0, 0};
};

// Reads the ladder once for a block kind. Entry b belongs to block number b, entry 0 is unused,
// and coils[f] counts the coils with functions[f]. A function of 0 marks a place the kind does not
// need; timers pass one, and its count stays 0. Numbers outside 1..count are left out.
std::vector<BlockUses> GatherBlockUses(int16_t letter, int count, const int16_t (&functions)[3]) {
    std::vector<BlockUses> uses(static_cast<size_t>(count) + 1);
    for (int r = 1; r <= kRungCount; ++r) {
        for (int s = 1; s <= 3; ++s)
            if (C(r, s) == letter || C(r, s) == letter + kInvertedOffset) {
                const int b = K(r, s) - 209;
                // Rung 0 means no contact yet, so only the first contact found is kept and later
                // ones do not overwrite it.
                if (b >= 1 && b <= count && uses[b].rung == 0) {
                    uses[b].rung = r;
                    uses[b].slot = s;
                }
            }
        if (CoilKind(r) != letter) continue;
        const int b = CoilNumber(r) - 209;
        if (b < 1 || b > count) continue;
        for (int f = 0; f < 3; ++f)
            if (functions[f] != 0 && CoilFunction(r) == functions[f]) ++uses[b].coils[f];
    }
    return uses;
}

// Rules 1 and 2 of the input-coil pattern for one block.
void InputCoilRules(const BlockUses& u, const std::string& message) {
    // A block with contacts but no input coil gets a single row, placed at its first contact
    // however many it has. A block without contacts is reported only if some other coil refers to
    // it: a timer with nothing but a reset coil gets a row without a place, and a block the ladder
    // never mentions gets none.
    if (u.rung != 0) {
        if (u.coils[0] == 0) Row(u.rung, kLocationContact, u.slot, message);
        return;
    }
    if (u.coils[0] == 0 && u.coils[1] + u.coils[2] > 0) RowNoPlace(message);
}

}  // namespace

// Rows come in three groups: missing trigger coils by timer number, zero presets in rung order,
// then trigger and reset coils used more than once, again by timer number.
void CheckTimerBlocks() {
    const bool telvik = IsTelvik();
    const int16_t functions[3] = {kCoilTrigger, kCoilReset, 0};
    const auto uses = GatherBlockUses(kKindTimerT, kTimerCount, functions);
    for (int b = 1; b <= kTimerCount; ++b) {
        const std::string n = Num(b);
        const std::string spanish = telvik ? "  debe tener entrada T en la columna de la bobina"
                                           : " debe tener entrada T en la columna de la bobina";
        const bool contact = uses[b].rung != 0;
        // Rule 1 and rule 2 differ only in the Portuguese dash.
        const std::string message = Lang3(("Timer T" + n + " must have Trigger input in Coil column").c_str(),
                                          ((contact ? "Temporizador \u2013 T" : "Temporizador - T") + n +
                                           " deve ter entrada de disparo em coluna bobina.")
                                              .c_str(),
                                          ("Temporizador - T" + n + spanish).c_str());
        InputCoilRules(uses[b], message);
    }
    // Zero preset, once per trigger coil.
    for (int r = 1; r <= kRungCount; ++r) {
        // Rungs are picked by coil function alone; the kind cell is not looked at, so the number
        // of any trigger coil is taken as a timer's.
        if (CoilFunction(r) != kCoilTrigger) continue;
        const int t = ElementIndexOf(CoilNumber(r));
        // The index goes straight into gbytTimerParams, so a number that names no timer must be
        // caught first. The check then carries on with the next rung.
        if (t < 0 || t >= kTimerCount) {
            OutOfRangeRow(r, kLocationCoil, 0);
            continue;
        }
        const uint8_t* p = gbytTimerParams[t];
        // The preset is spread over bytes 3 to 6, and one of them being non-zero is enough: 0, 0,
        // 1, 0 passes. As the scan goes by coil, a timer with two trigger coils and a zero preset
        // gets this row twice.
        if (p[3] == 0 && p[4] == 0 && p[5] == 0 && p[6] == 0) {
            const std::string n = Num(t + 1);
            RowNoPlace(Lang3(("Timer T" + n + " must have non-zero Preset Time").c_str(),
                             ("Temporizador T" + n + " não deve ter zero no tempo presente").c_str(),
                             ("Temporizador - T" + n + " debe tener tiempo predefinido distinto de cero").c_str()));
        }
    }
    for (int b = 1; b <= kTimerCount; ++b) {
        const std::string n = Num(b);
        if (uses[b].coils[0] > 1)
            RowNoPlace(
                Lang3(("Timer T" + n + " Trigger is used more than then once").c_str(),
                      ("O acionador do temporizador T" + n + " está sendo usado mais de uma vez").c_str(),
                      ("Temporizador - T" + n + " Se utiliza de entrada de disparador más de una vez.").c_str()));
        if (uses[b].coils[1] > 1)
            RowNoPlace(Lang3(("Timer T" + n + " Reset is used more than then once").c_str(),
                             ("O reiniciar do temporizador T" + n + " está sendo usado mais de uma vez").c_str(),
                             ("Temporizador - T" + n + " Reset se utiliza más de una vez a continuación.").c_str()));
    }
}

// The count function stands first in the list because InputCoilRules takes coils[0] as the block's
// input; the later tests for reset and direction rely on the same order.
void CheckCounterBlocks() {
    const int16_t functions[3] = {kCoilCount, kCoilReset, kCoilDirection};
    const auto uses = GatherBlockUses(kKindCounterC, kCounterCount, functions);
    for (int b = 1; b <= kCounterCount; ++b) {
        const std::string n = Num(b);
        InputCoilRules(
            uses[b], Lang3(("Counter C" + n + " must have Count input in Coil column").c_str(),
                           ("Contador C" + n + " deve ter a entrada da conta na coluna da bobina").c_str(),
                           ("Contador C" + n + " debe tener contador de entrada en la columna de la bobina").c_str()));
    }
    for (int b = 1; b <= kCounterCount; ++b) {
        const std::string n = Num(b);
        if (uses[b].coils[0] > 1)
            RowNoPlace(Lang3(("Counter C" + n + " Count Input is used more than then once").c_str(),
                             ("Contador C" + n + " Entrada da conta está sendo usada mais de uma vez").c_str(),
                             ("Contador C" + n + " Se utiliza el conde de entrada más de una vez").c_str()));
        if (uses[b].coils[1] > 1)
            RowNoPlace(Lang3(("Counter C" + n + " Reset is used more than then once").c_str(),
                             ("Contador C" + n + " Reiniciar está sendo usado mais de uma vez").c_str(),
                             ("Contador C" + n + " Reset se utiliza más de una vez a continuación.").c_str()));
        if (uses[b].coils[2] > 1)
            RowNoPlace(Lang3(("Counter C" + n + " Direction is used more than then once").c_str(),
                             ("Contador C" + n + "  Direção está sendo usada mais de uma vez").c_str(),
                             ("Contador C" + n + "  Direction is used more than then once").c_str()));
    }
    // A used counter with pulse scaling needs a number of pulses of at least 1: the scan
    // divides by it.
    if (Series().hasCounterScaling)
        for (int b = 0; b < kCounterCount; ++b) {
            // Only counters flagged as used are looked at, so an untouched table entry full of
            // zeros brings no row. The number of pulses takes bytes 6 to 10, and it is enough that
            // one of them is not zero.
            const uint8_t* p = gbytCounterParams[b];
            if (!(p[0] & kFlagUsed)) continue;
            if (p[6] == 0 && p[7] == 0 && p[8] == 0 && p[9] == 0 && p[10] == 0)
                RowNoPlace("Counter C" + Num(b + 1) + " must have a non-zero Number of Pulses");
        }
}

// Checks the soft text messages in three steps: repeated triggers, embedded fields naming blocks
// or inputs that are not there, and fields that do not fit their line. The first two concern
// messages with a coil in the ladder; the third goes through every stored message, used or not.
void CheckTextMessages() {
    const bool telvik = IsTelvik();
    // 1. Trigger used twice.
    for (int x = 1; x <= kSoftTextCount; ++x)
        if (CountCoils(kKindTextX, NumberCell(x), kCoilContactor) > 1) {
            const std::string n = Num(x);
            RowNoPlace(Lang3(("Text X" + n + " Trigger Input is used more than then once").c_str(),
                             ("Texto X" + n + " acionador da conta está sendo usada mais de uma vez").c_str(),
                             ("Texto X" + n + " Se utiliza de entrada de disparador más de una vez.").c_str()));
        }
    // 2. Embedded fields must name blocks the ladder uses; once per coil of the message.
    auto blockInLadder = [](int16_t kind, int number) {
        // The number is compared as a cell value, so block 3 is looked for as 212. Either form of
        // contact, or a coil of whatever function, is enough for the block to count as used.
        const int16_t cell = NumberCell(number);
        const int16_t closed = static_cast<int16_t>(kind + kInvertedOffset);
        for (int r = 1; r <= kRungCount; ++r) {
            for (int s = 1; s <= 3; ++s)
                if ((C(r, s) == kind || C(r, s) == closed) && K(r, s) == cell) return true;
            if ((CoilKind(r) == kind || CoilKind(r) == closed) && CoilNumber(r) == cell) return true;
        }
        return false;
    };
    const std::string incompatible = "Soft text message incompatibility error. Reconfigure Soft text message  X";
    for (int x = 1; x <= kSoftTextCount; ++x) {
        const uint8_t* cells = gbytSoftText[x - 1];
        const std::string prefix = "Soft Text Message  X" + Num(x);
        for (int r = 1; r <= kRungCount; ++r) {
            // Messages the ladder never triggers are skipped. The cells are scanned again for each
            // matching coil, so a message with two coils gets its rows twice, besides the row from
            // the first step.
            if (!(CoilKind(r) == kKindTextX && CoilNumber(r) == NumberCell(x))) continue;
            for (int p = 0; p < kSoftTextCells; ++p) {
                if (cells[p] != kEmbeddedFieldMark) continue;
                // A field needs four cells in a row: the mark, the type, the number and the
                // option. This test must precede the reads of p + 1 to p + 3, which would
                // otherwise run past the end of the message.
                if (p + 3 >= kSoftTextCells) {  // a marker too near the message's end to hold a field
                    RowNoPlace(incompatible + Num(x));
                    continue;
                }
                const int type = cells[p + 1], number = cells[p + 2], option = cells[p + 3];
                if (type == kFieldTimer && !blockInLadder(kKindTimerT, number)) {
                    // The option only picks the word in the text. A value not listed leaves the
                    // word blank, but the row is still added.
                    const char* o = option == 0 ? "SP OFF" : option == 1 ? "PV" : option == 2 ? "SP" : "";
                    RowNoPlace(prefix + " contain  " + o + " data for Timer T" + Num(number));
                } else if (type == kFieldCounter && !blockInLadder(kKindCounterC, number)) {
                    const char* o = option == 0 ? "SP" : option == 1 ? "PV" : "";
                    RowNoPlace(prefix + " contain " + o + " data for Counter C" + Num(number));
                } else if (type == kFieldHourMeter && telvik && !blockInLadder(kKindHourMeterH, number)) {
                    const char* o = option == 0 ? "SP" : option == 1 ? "MT" : option == 2 ? "OT" : "";
                    RowNoPlace(prefix + " contain " + o + " data for Hour Meter H" + Num(number));
                } else if (type == kFieldAnalog) {
                    const int v = number;
                    bool bad;
                    // V1 and V2 need only a model with analog inputs. Above them each pair belongs
                    // to one extension module: 3 and 4 to the first, 5 and 6 to the second, 7 and
                    // 8 to the third. V5 with gintExtModules[1] at 0 is thus reported. On a model
                    // without analog inputs every analog field is.
                    if (ModelHasAnalogInputs(gintModel))
                        bad = ((v == 3 || v == 4) && gintExtModules[0] == 0) ||
                              ((v == 5 || v == 6) && gintExtModules[1] == 0) ||
                              ((v == 7 || v == 8) && gintExtModules[2] == 0);
                    else
                        bad = true;
                    if (bad) {
                        const bool stop = telvik || ModelHasAnalogInputs(gintModel);
                        RowNoPlace(prefix + " contain  V" + Num(v) + (stop ? " Analog data." : " Analog data"));
                    }
                }
            }
        }
    }
    // 3. Fields that do not fit their line, or whose tail cells are not spaces.
    int width = 0;
    for (int x = 1; x <= kSoftTextCount; ++x) {
        const uint8_t* cells = gbytSoftText[x - 1];
        bool nextMessage = false;
        for (int line = 1; line <= 3 && !nextMessage; ++line) {
            const int lineEnd = 12 * line - 1;
            for (int p = 12 * (line - 1); p <= lineEnd; ++p) {
                if (cells[p] != kEmbeddedFieldMark) continue;
                if (p + 3 >= kSoftTextCells) {  // no room for type, number and option
                    RowNoPlace(incompatible + Num(x));
                    continue;
                }
                const int w = StoredFieldWidth(cells[p + 1], cells[p + 3]);
                if (w > 0) width = w;
                const int last = p + width - 1;
                if (last > lineEnd) {
                    RowNoPlace(incompatible + Num(x));
                    continue;
                }
                bool tail = false;
                // The first four cells hold the field itself; the rest of its width is overwritten
                // when the value is shown and must hold spaces (32). For width 6 at cell 6 these
                // are cells 10 and 11. A width of 4 or less leaves nothing to test.
                for (int q = p + 4; q <= last; ++q)
                    if (cells[q] != 32) tail = true;
                if (tail) {
                    RowNoPlace(incompatible + Num(x));
                    // The break leaves only the loop over the cells; this flag ends the loop over
                    // the lines as well. A message therefore gets at most one row for its tail
                    // cells, while fields that overrun their line are each reported.
                    nextMessage = true;
                    break;
                }
            }
        }
    }
}

void CheckClockDays() {
    const bool telvik = IsTelvik();
    for (int b = 0; b < kTimeSwitchCount; ++b) {
        const uint8_t* p = gbytTimeSwitchParams[b];
        if (!(p[0] & kFlagUsed)) continue;
        // The editions read the two bytes differently. Telvik needs both set, the other edition at
        // least one: with p[1] = 3 and p[2] = 0 Telvik reports the time switch and the other
        // edition accepts it.
        const bool bad = telvik ? (p[1] == 0 || p[2] == 0) : (p[1] == 0 && p[2] == 0);
        if (!bad) continue;
        const std::string n = Num(b + 1);
        const std::string english = telvik ? "CLOCK - " + n + " must have To and From days defined"
                                           : "At Least one Block of CLOCK - " + n + " must have days defined";
        RowNoPlace(Lang3(english.c_str(),
                         ("Pelo Menos um Bloco de CLOCK - " + n + " deve ter os dias definidos").c_str(),
                         ("Por lo menos un bloque de RELOJ - " + n + " debe tener definidos los días").c_str()));
    }
}

// Goes by contact and not by block, so a compare block used in two contacts gets its rows at both
// places.
void CheckCompareCounters() {
    for (int r = 1; r <= kRungCount; ++r)
        for (int s = 1; s <= 3; ++s) {
            if (C(r, s) != kKindCompareP && C(r, s) != kKindCompareP + kInvertedOffset) continue;
            const int b = ElementIndexOf(K(r, s));
            // Must come before the index is used on gbytCompareParams; the scan continues after
            // the row.
            if (b < 0 || b >= kCompareCount) {
                OutOfRangeRow(r, kLocationContact, s);
                continue;
            }
            const uint8_t* p = gbytCompareParams[b];
            const bool absolute = (p[0] & kCompareFlagAbsValue) != 0;
            // One byte holds both counters, counted from 0, the first in the low four bits and the
            // second in the high four. 0x21 gives f1 = 1 and f2 = 2, that is C2 and C3. With the
            // absolute flag set the second counter plays no part, so neither the comparison of the
            // two nor the search for its coil is made.
            const int f1 = p[6] & 0x0F, f2 = (p[6] >> 4) & 0x0F;
            const std::string n = Num(b + 1);
            if (!absolute && f1 == f2)
                Row(r, kLocationContact, s,
                    Lang3(("Parameters of compare counter P" + n + " must not be same").c_str(),
                          ("Parâmetro do comparar contador P" + n + " não devem ser iguais.").c_str(),
                          ("Parámetros de comparar contador de P" + n + " no deben ser los mismos.").c_str()));
            // Takes the counter index from 0 and shows it from 1. The row carries the rung of the
            // compare contact, but its location column reads "--", since the missing coil has no
            // place.
            auto undefined = [&](int counter) {
                const std::string c = Num(counter + 1);
                Row(r, kLocationNone, 0,
                    Lang3(
                        ("Parameters of compare counter P" + n + ", Counter C" + c + ", must be defined in Coil column")
                            .c_str(),
                        ("Parâmetros de comparam contador P" + n + ", Contador C" + c +
                         " deve ser definido na coluna de bobina.")
                            .c_str(),
                        ("Parámetros de comparar contador de P" + n + ", Contador C" + c +
                         ", se deben definir en la columna de la bobina")
                            .c_str()));
            };
            // The index is raised by 1 before it becomes a cell value: f1 = 1 is counter C2,
            // stored as 211.
            if (!HasAnyCoil(kKindCounterC, NumberCell(f1 + 1))) undefined(f1);
            if (!absolute && !HasAnyCoil(kKindCounterC, NumberCell(f2 + 1))) undefined(f2);
        }
}

void CheckAnalogSelections() {
    for (int b = 0; b < kAnalogCount; ++b) {
        const uint8_t* p = gbytAnalogParams[b];
        if (!(p[0] & kFlagUsed)) continue;
        // The two halves of byte 3 select the parameters, and they are the same when twice the
        // high half equals the low half. 0x24 gives 2 * 2 = 4 and is reported, 0x23 is not; 0x00
        // is reported as well. A high half of 8 or more doubles to at least 16 and can never
        // match.
        if (((p[3] >> 4) & 0x0F) * 2 == (p[3] & 0x0F))
            RowNoPlace(TableText(331, "Parameters must not be same for Analog Function A") + Num(b + 1));
    }
}

// Follows the pattern of the counters, with the enable coil as the input that InputCoilRules
// demands. CheckProgram calls it for the Telvik edition only.
void CheckHourMeterBlocks() {
    const int16_t functions[3] = {kCoilEnable, kCoilReset, kCoilResetAll};
    const auto uses = GatherBlockUses(kKindHourMeterH, kHourMeterCount, functions);
    for (int b = 1; b <= kHourMeterCount; ++b) {
        const std::string n = Num(b);
        InputCoilRules(
            uses[b],
            Lang3(("Hour Meter H" + n + " must have Enable input in Coil column").c_str(),
                  ("Hour Meter H" + n + " must have Enable input in Coil column").c_str(),
                  ("Cronómetro H" + n + " debe haber entrada de habilitación en la columna de la bobina").c_str()));
    }
    for (int b = 1; b <= kHourMeterCount; ++b) {
        const std::string n = Num(b);
        if (uses[b].coils[0] > 1)
            RowNoPlace(Lang3(("Hour Meter H" + n + " Enable Input is used more than then once").c_str(),
                             ("Hour Meter H" + n + " Enable da conta está sendo usada mais de uma vez").c_str(),
                             ("Cronómetro H" + n + " Entrada de habilitación se utiliza más de una vez").c_str()));
        if (uses[b].coils[1] > 1)
            RowNoPlace(Lang3(("Hour Meter H" + n + " Reset is used more than then once").c_str(),
                             ("Hour Meter H" + n + " Reiniciar está sendo usado mais de uma vez").c_str(),
                             ("Cronómetro H" + n + " Se utiliza Restablecer más de una vez luego").c_str()));
        if (uses[b].coils[2] > 1)
            RowNoPlace(Lang3(("Hour Meter H" + n + " Reset All is used more than then once").c_str(),
                             ("Hour Meter H" + n + "  Reset All está sendo usada mais de uma vez").c_str(),
                             ("Cronómetro H" + n + " Restablecer todo se utiliza más de una vez y luego").c_str()));
    }
    for (int b = 0; b < kHourMeterCount; ++b) {
        const uint8_t* p = gbytHourMeterParams[b];
        if (!(p[0] & kFlagUsed)) continue;
        // The preset takes bytes 1 to 5; a single non-zero byte makes it valid.
        if (p[1] || p[2] || p[3] || p[4] || p[5]) continue;
        const std::string n = Num(b + 1);
        const std::string english = gintLanguageBase == 1800
                                        ? "Preset Value of Hour Meter H" + n + " must be non-zero"
                                        : "Preset Value of  Hour Meter H" + n + " must be non-zero";
        RowNoPlace(Lang3(english.c_str(), ("O valor presente do  Hour Meter H" + n + " não deve ser zero.").c_str(),
                         ("Valor predeterminado de metro de la hora H" + n + " debe ser distinto de cero").c_str()));
    }
}

// ---- The run -------------------------------------------------------------------------------

void CheckProgram() {
    // Clearing first makes the list describe this run alone. Without it, rows for violations
    // already corrected would remain and ErrorListHasErrors would keep returning true.
    gErrorRows.clear();
    const bool telvik = IsTelvik();
    // Runs ahead of the rules because those for counters, time switches, analog functions and hour
    // meters skip every block whose used flag is not set.
    UpdateBlockUsedFlags();
    CheckConnections();
    CheckCoilRules(kKindOutputQ, 3);
    CheckCoilRules(kKindOutputU, 3);
    CheckCoilRules(kKindOutputV, 3);
    CheckCoilRules(kKindOutputW, 3);
    CheckCoilRules(kKindRelayM, 63);
    if (telvik) CheckRetentiveRules(kKindRelayM, 63);
    CheckTimerBlocks();
    CheckCounterBlocks();
    CheckTextMessages();
    CheckExtensionModules();
    CheckModelRestrictions();
    CheckClockDays();
    CheckCompareCounters();
    CheckAnalogSelections();
    if (telvik) CheckHourMeterBlocks();
    // The hooks come last, when the list is complete, so whoever shows it on errorListChanged sees
    // the rows of the whole run. They are called even if no row was added, which lets a display
    // drop its old rows.
    if (gCheckerHooks.markUsedPaletteElements) gCheckerHooks.markUsedPaletteElements();
    if (gCheckerHooks.errorListChanged) gCheckerHooks.errorListChanged();
}

}  // namespace lumora
