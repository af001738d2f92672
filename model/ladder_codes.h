// The ladder as the device holds it: the editor's cell codes (kinds as letters, numbers as
// 210 + index, coil functions 148 to 152 or letters) against the image's bytes (small operand
// type codes, 1-based numbers, small coil codes). The byte-order flag has no effect here.
#pragma once

#include <cstdint>

namespace lumora {

struct ProgramModel;
struct ProgramImage;

// Editor element code -> image operand code; codes the table lacks give 0.
uint8_t ToImageOperandCode(int16_t editorCode);
// Image operand code -> editor element code; codes the table lacks give 0.
int16_t FromImageOperandCode(uint8_t imageCode);
// Coil function code and the editor code of the coil element -> image coil code.
uint8_t ToImageCoilCode(int16_t function, int16_t element);
// Image coil code and the image operand code of the coil element -> coil function code.
int16_t FromImageCoilCode(uint8_t imageCode, uint8_t imageElement);

// Fills the record's ladder bytes from the model's cells. Throws ImageError for a cell that
// does not fit its byte (a negative cell, a kind or coil code above 255, a number above 464).
void LadderToImage(const ProgramModel& model, ProgramImage& record, int swap);
// Overwrites the model's cells from the record's ladder bytes. Throws ImageError, leaving the
// model as it was, when an element number lies outside its kind's elements.
void LadderFromImage(const ProgramImage& record, int swap, ProgramModel& model);

// The same on the current program.
void LadderToImage(ProgramImage& record, int swap);
void LadderFromImage(const ProgramImage& record, int swap);

}  // namespace lumora
