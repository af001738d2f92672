// The soft-text message cells and their embedded live-value fields: the stored form in
// gbytSoftText (a field is 96, its type, its number and an option, then spaces up to its
// width), the code string by which the Embedded Data dialog hands a field over, and the core
// of the editor's cell texts (one character, a single space or nothing per cell).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lumora {

inline constexpr uint8_t kFieldTimer = 1;
inline constexpr uint8_t kFieldCounter = 2;
inline constexpr uint8_t kFieldAnalog = 4;
inline constexpr uint8_t kFieldDateTime = 7;   // option 0 date, 1 time
inline constexpr uint8_t kFieldHourMeter = 8;  // Telvik only

// Width of a stored field by its type and option cell; 0 for a type this edition lacks.
int StoredFieldWidth(uint8_t type, uint8_t option);

// Width of a field by its code string (character 96, then the type character ...); 0 for an
// unknown type.
int CodeFieldWidth(const std::string& code);

// The editor's 36 cell texts of one message (cell = line * 12 + column).
using SoftTextCells = std::array<std::string, 36>;

// Width of the field whose first cell is (line 0..2, column 0..11) of the cells, or 0 when that
// cell holds no character 96 or the type is unknown.
int16_t GetFieldWidth(const SoftTextCells& cells, int line, int column);

// The field's width when `code` may be inserted with its first cell at (column, line); 0 when
// it does not fit the line (message 4294), 1 when a cell it would cover is taken (4323).
int16_t CheckFieldSpace(const SoftTextCells& cells, const std::string& code, int column, int line);

// Writes the cell texts into message `message` (0..15) of gbytSoftText; sets gblnModified when
// `changed`.
void StoreSoftText(const SoftTextCells& cells, int message, bool changed);

// Blanks every field of the given type and 1-based block number in all 16 messages.
void PurgeEmbeddedDataFields(uint8_t type, uint8_t number);

}  // namespace lumora
