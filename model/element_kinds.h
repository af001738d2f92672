// The element kinds of the ladder, in one table: each kind's normally-open and normally-closed
// codes, its family, the text its element label begins with, where it may stand, how many
// elements it has and the editions it exists in. The drawing, the ladder operations, the
// comment captions, the checker and the cell menus read their kind facts from here.
#pragma once

#include "editions/series.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace lumora {

// Contact: an input read only as a contact (I, J, K, L, Z). Coil: a relay that a coil drives
// (Q, U, V, W, M). Block: a function block with parameters of its own (T, C, P, A, H, X and
// the time switch).
enum class ElementFamily : uint8_t { Contact, Coil, Block };

inline constexpr uint8_t kInTelvik = 1u << static_cast<unsigned>(Edition::Telvik);
inline constexpr uint8_t kInMardun = 1u << static_cast<unsigned>(Edition::Mardun);
inline constexpr uint8_t kInBoth = kInTelvik | kInMardun;

struct ElementKind {
    int16_t openCode;    // the normally-open code
    int16_t closedCode;  // the normally-closed (inverted) code
    ElementFamily family;
    std::string_view openCaption;    // first character of the element label, "I" or "Ø" (UTF-8)
    std::string_view closedCaption;  // the same for the normally-closed form, "i" or "ø"
    bool asContact;                  // may stand in a contact column (X stands only as a coil)
    bool asCoil;                     // may stand in the coil column
    int count;                       // elements of the kind: I1 to I8 is 8
    uint8_t editions;                // kInTelvik, kInMardun or both
    int16_t operandBase;             // the normally-open form's first operand in the run's operand
                                     // image; the normally-closed form's follow its `count`
    uint8_t imageCode;               // the device image's operand code of the normally-open form;
                                     // the normally-closed form's is the next one
    uint8_t imageClosedIn;           // the editions whose image has the normally-closed form (the
                                     // soft-text message's only Mardun's, where it takes the 31 that
                                     // is Telvik's hour meter)

    bool ExistsIn(Edition edition) const { return (editions & (1u << static_cast<unsigned>(edition))) != 0; }
    // The first operand of the form `code` (the open or the closed code of this kind).
    int OperandBaseOf(int16_t code) const { return code == closedCode ? operandBase + count : operandBase; }
    bool ImageHasClosedForm(Edition edition) const {
        return (imageClosedIn & (1u << static_cast<unsigned>(edition))) != 0;
    }
};

// Every kind of both editions, in letter order, the time switch last.
std::span<const ElementKind> ElementKinds();

// The kind whose normally-open or normally-closed code is `code`, if it exists in `edition`
// (in the current edition without it); nullptr for any other code.
const ElementKind* FindElementKind(int16_t code, Edition edition);
const ElementKind* FindElementKind(int16_t code);

// Whether `code` is the normally-open (or the normally-closed) code of a kind of this edition.
bool IsNormallyOpenElement(int16_t code);
bool IsNormallyClosedElement(int16_t code);

}  // namespace lumora
