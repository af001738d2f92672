// The soft-text editor's model: typing and the editing keys, inserting fields (refused where
// a cell is taken, the tail of another field included), deleting them, Clear all, the store
// on OK and the view of a stored message.
#include "softtext/tests/softtext_fixture.h"

namespace lumora::testing {
namespace {

const std::string kMark = "`";

// Each test drives the editor object directly and reads back its cells, overlays and cursor. The
// stored message changes through Store, apart from zeros that viewing turns into 32.
class SoftEditor : public SimEditionTest {
protected:
    void Open(int message) {
        // A fresh editor for each opening keeps overlays, cursor and flags of an earlier message
        // out of the next one.
        editor = SoftTextEditor{};
        editor.ShowSoftTextMessage(message);
    }
    void Type(const std::string& text) {
        // The cast keeps codes above 127 from arriving as negative numbers where char is signed.
        for (char ch : text) editor.TypeCharacter(static_cast<unsigned char>(ch));
    }
    // Sets the cursor directly, without the movement rules, so a test can also put it inside a
    // field where the arrow keys would not go.
    void At(int column, int line) {
        editor.column = column;
        editor.line = line;
    }
    // The code is the mark, a type digit, the block number and an option. Counters and timers pad
    // the number to two characters, so "`2 51" is the present value of counter 5.
    SoftTextEditor::InsertResult Insert(int column, int line, const std::string& code) {
        At(column, line);
        return editor.InsertEmbeddedData(code);
    }
    SoftTextEditor editor;
};

TEST_P(SoftEditor, TypingFillsALineWrapsAndKeepsOverwritingTheLastCell) {
    Open(0);
    Type("ABCDEFGHIJKL");
    EXPECT_EQ(EditorLine(editor, 0), "ABCDEFGHIJKL");
    EXPECT_EQ(editor.column, 0);
    EXPECT_EQ(editor.line, 1);
    At(11, 2);
    // Cell 35 is the last one, with nowhere to move on to, so x, y and z all land there and z
    // remains.
    Type("xyz");
    EXPECT_EQ(editor.Label1[35], "z");
    EXPECT_EQ(editor.CursorCell(), 35);
    EXPECT_TRUE(editor.changed);
    EXPECT_TRUE(editor.clearAllEnabled);
}

TEST_P(SoftEditor, RefusedCodesNeverEnterACell) {
    Open(0);
    for (int code : {8, 13, 96, 128, 129, 200, 255, 0}) {
        EXPECT_FALSE(editor.TypeCharacter(code)) << code;
        EXPECT_EQ(editor.Label1[0], " ") << code;
    }
    EXPECT_FALSE(editor.changed);
    // The Ctrl state of the last key press decides about the character that follows: code 1 is
    // refused after Ctrl+A, and the press without Ctrl lifts that again.
    editor.KeyDown('A', true);  // Ctrl+A
    EXPECT_FALSE(editor.TypeCharacter(1));
    editor.KeyDown('A', false);
    EXPECT_TRUE(editor.TypeCharacter(127));
    EXPECT_EQ(editor.Label1[0], std::string(1, '\x7f'));
}

TEST_P(SoftEditor, ASpaceEmptiesTheCellAndIsStoredAs32) {
    Open(0);
    Type("A B");
    // A typed space leaves an empty string in the cell, whereas an untouched cell holds a space.
    // Store writes both as 32.
    EXPECT_EQ(editor.Label1[1], "");
    editor.Store();
    EXPECT_EQ(Bytes(0, 0, 4), "65,32,66,32");
}

TEST_P(SoftEditor, ArrowsStopAtTheGridsEdgesAndBeforeFieldCells) {
    Open(0);
    struct Case {
        int column, line, key, wantColumn, wantLine;
    };
    // Each row is the start column and line, the key, and the wanted column and line. Enter goes
    // to column 0 of the next line but stays put on the last one.
    const Case cases[] = {{0, 0, SoftKey::Left, 0, 0},  {11, 0, SoftKey::Right, 11, 0}, {4, 0, SoftKey::Up, 4, 0},
                          {4, 2, SoftKey::Down, 4, 2},  {4, 2, SoftKey::Enter, 4, 2},   {4, 1, SoftKey::Enter, 0, 2},
                          {3, 1, SoftKey::Right, 4, 1}, {3, 1, SoftKey::Down, 3, 2}};
    for (const Case& c : cases) {
        At(c.column, c.line);
        editor.KeyDown(c.key, false);
        EXPECT_EQ(editor.column, c.wantColumn) << c.column << "," << c.line << " key " << c.key;
        EXPECT_EQ(editor.line, c.wantLine) << c.column << "," << c.line << " key " << c.key;
    }
    // The timer field takes columns 5 to 9, so Right from column 4 would enter it and is refused.
    ASSERT_EQ(Insert(5, 0, "`1 31"), SoftTextEditor::InsertResult::Inserted);
    At(4, 0);
    editor.KeyDown(SoftKey::Right, false);
    EXPECT_EQ(editor.column, 4);
    editor.ClickCell(6);  // a field cell: nothing
    EXPECT_EQ(editor.column, 4);
}

TEST_P(SoftEditor, TypingNextToAFieldStaysAndTypingOnOneIsDiscarded) {
    Open(0);
    ASSERT_EQ(Insert(5, 0, "`1 31"), SoftTextEditor::InsertResult::Inserted);
    At(4, 0);
    Type("Q");
    EXPECT_EQ(editor.Label1[4], "Q");
    // The cursor would normally move on after a character, but column 5 belongs to the field, so
    // it stays on the Q.
    EXPECT_EQ(editor.column, 4);
    At(6, 0);
    EXPECT_FALSE(editor.TypeCharacter('R'));
    EXPECT_EQ(editor.Label1[6], "1");
    // The refused character also moves the cursor from inside the field to the field's first
    // column.
    EXPECT_EQ(editor.column, 5);
}

TEST_P(SoftEditor, InsertChecksTheLineEndAndTakenCells) {
    Open(0);
    const std::string counter = "`2 51";
    const int counterWidth = telvik() ? 7 : 6;
    EXPECT_EQ(editor.CheckFieldSpace(counter, 5, 0), counterWidth);
    // The result is the field's width if it fits, 0 if it runs past the line end and 1 if a cell
    // is taken. In the Telvik build column 6 plus width 7 makes 13, one more than the line has.
    EXPECT_EQ(editor.CheckFieldSpace(counter, 12 - counterWidth + 1, 0), 0);
    editor.Label1[12 - counterWidth + 1] = "A";
    // The same position now gives 1 instead of 0, so a taken cell is reported ahead of the line
    // end.
    EXPECT_EQ(editor.CheckFieldSpace(counter, 12 - counterWidth + 1, 0), 1);
    // A timer is five cells wide, so column 7 is the last that fits: 7 + 5 = 12.
    EXPECT_EQ(editor.CheckFieldSpace("`1 31", 7, 1), 5);
    EXPECT_EQ(editor.CheckFieldSpace("`1 31", 8, 1), 0);
    // The Mardun build has no hour meter fields, so it gets 0 even at the start of an empty line.
    EXPECT_EQ(editor.CheckFieldSpace("`8 11", 0, 2), telvik() ? 7 : 0);
    EXPECT_EQ(editor.CheckFieldSpace("`43x", 0, 2), telvik() ? 8 : 5);
    EXPECT_EQ(Insert(6, 0, counter), SoftTextEditor::InsertResult::Taken);
    EXPECT_TRUE(std::all_of(editor.Label2, editor.Label2 + 6, [](const SoftTextOverlay& o) { return !o.visible; }));
}

TEST_P(SoftEditor, TheTailCellsOfAFieldAreTakenToo) {
    Open(0);
    // A counter at column 0 covers its columns 5 and 6 (5 in the Mardun build) with cells that
    // hold no character; a timer laid over them would overlap it.
    ASSERT_EQ(Insert(0, 0, "`2 51"), SoftTextEditor::InsertResult::Inserted);
    const int tail = telvik() ? 6 : 5;
    EXPECT_TRUE(editor.Label1[tail] == "" || editor.Label1[tail] == " ");
    EXPECT_EQ(Insert(tail, 0, "`1 31"), SoftTextEditor::InsertResult::Taken);
    // The first column behind the tail is free: 7 in the Telvik build, where the timer exactly
    // fills the line, and 6 in the Mardun build.
    EXPECT_EQ(Insert(tail + 1, 0, "`1 31"), SoftTextEditor::InsertResult::Inserted);
}

TEST_P(SoftEditor, InsertLaysTheCodeNamesTheFieldAndMovesTheCursor) {
    Open(0);
    ASSERT_EQ(Insert(0, 0, "`2 50"), SoftTextEditor::InsertResult::Inserted);
    EXPECT_EQ(EditorLine(editor, 0).substr(0, 5), "`2 50");
    for (int c = 0; c < (telvik() ? 7 : 6); ++c) EXPECT_TRUE(editor.IsFieldCell(c)) << c;
    EXPECT_TRUE(editor.Label2[0].visible);
    EXPECT_EQ(editor.Label2[0].caption, "C  05 :-   SP");
    EXPECT_EQ(editor.Label2[0].colour, kSoftOverlaySelected);
    // The cursor lands behind the field's full width, not behind the five characters of its code.
    EXPECT_EQ(editor.column, telvik() ? 7 : 6);
    // A timer at column 7 of line 2 ends the message: the cursor goes just before it.
    ASSERT_EQ(Insert(7, 2, "`1 32"), SoftTextEditor::InsertResult::Inserted);
    EXPECT_EQ(editor.Label2[4].caption, "T  03 :-  SP");
    EXPECT_EQ(editor.column, 6);
    EXPECT_EQ(editor.line, 2);
    // The same on line 1 goes on at the start of line 2.
    ASSERT_EQ(Insert(7, 1, "`7 1"), SoftTextEditor::InsertResult::Inserted);
    EXPECT_EQ(editor.Label2[2].caption, " Time");
    EXPECT_EQ(editor.column, 0);
    EXPECT_EQ(editor.line, 2);
    // A cancelled dialog changes nothing.
    At(3, 1);
    EXPECT_EQ(editor.InsertEmbeddedData(""), SoftTextEditor::InsertResult::Nothing);
    EXPECT_EQ(editor.column, 3);
}

TEST_P(SoftEditor, InsertedFieldsStoreTheirBytes) {
    Open(3);
    ASSERT_EQ(Insert(0, 0, "`2121"), SoftTextEditor::InsertResult::Inserted);
    ASSERT_EQ(Insert(0, 1, "`43x"), SoftTextEditor::InsertResult::Inserted);
    ASSERT_EQ(Insert(0, 2, "`7 0"), SoftTextEditor::InsertResult::Inserted);
    editor.Store();
    // The two number characters "12" become the single byte 12 and the option becomes the value 1.
    // The rest of the field is filled with 32.
    EXPECT_EQ(Bytes(3, 0, 7), telvik() ? "96,2,12,1,32,32,32" : "96,2,12,1,32,32,32");
    // The x in the analog code has no value of its own and is stored as 32.
    EXPECT_EQ(Bytes(3, 12, 8), "96,4,3,32,32,32,32,32");
    EXPECT_EQ(Bytes(3, 24, 8), "96,7,32,0,32,32,32,32");
    EXPECT_TRUE(gblnModified);
}

TEST_P(SoftEditor, DeleteClearsTheFieldsWidthAndPutsTheCursorOnItsFirstColumn) {
    Open(0);
    ASSERT_EQ(Insert(2, 1, "`43x"), SoftTextEditor::InsertResult::Inserted);
    editor.ClickOverlay(2);
    EXPECT_TRUE(editor.deleteEnabled);
    editor.DeleteEmbeddedData();
    for (int c = 12; c < 24; ++c) {
        EXPECT_FALSE(editor.IsFieldCell(c)) << c;
        EXPECT_TRUE(editor.Label1[c] == "" || editor.Label1[c] == " ") << c;
    }
    EXPECT_FALSE(editor.Label2[2].visible);
    EXPECT_EQ(editor.column, 2);
    EXPECT_EQ(editor.line, 1);
    EXPECT_FALSE(editor.deleteEnabled);
}

TEST_P(SoftEditor, DeleteTakesTheFieldUnderTheCursorNotAStaleOverlay) {
    Open(0);
    ASSERT_EQ(Insert(0, 0, "`1 31"), SoftTextEditor::InsertResult::Inserted);  // overlay 0
    ASSERT_EQ(Insert(0, 1, "`1 41"), SoftTextEditor::InsertResult::Inserted);  // overlay 2, selected
    // The cursor reaches line 0's field's first cell while overlay 2 is the selected one.
    At(5, 0);
    // Moving onto a field's first cell enables Delete for that field but leaves overlay 2
    // selected, so the cursor has to take precedence over the selection.
    editor.MoveCursor(0, 0);
    ASSERT_EQ(editor.CursorCell(), 0);
    ASSERT_TRUE(editor.deleteEnabled);
    editor.DeleteEmbeddedData();
    EXPECT_FALSE(editor.Label2[0].visible);
    EXPECT_TRUE(editor.Label2[2].visible);
    EXPECT_EQ(EditorLine(editor, 1).substr(0, 5), "`1 41");
    // EditorLine shows an emptied cell as an underscore, which tells it apart from a cell holding
    // a space.
    EXPECT_EQ(EditorLine(editor, 0).substr(0, 5), "_____");
    // With the selected overlay gone and the cursor on a plain cell, Delete clears nothing.
    editor.ClickOverlay(2);
    editor.DeleteEmbeddedData();
    const std::string before = EditorLine(editor, 0) + EditorLine(editor, 1);
    editor.DeleteEmbeddedData();
    EXPECT_EQ(EditorLine(editor, 0) + EditorLine(editor, 1), before);
}

TEST_P(SoftEditor, AFieldOfOtherWidthsIsClearedOnlyUpToTheNextField) {
    // A counter whose cells hold the mark of a timer from its sixth cell on (a program written
    // with narrower fields): Delete clears the counter only up to that mark.
    Open(0);
    const std::string cells[] = {"`", "2", " ", "1", "0", "`", "1", " ", "2", "1"};
    // The cells are written directly because Insert would refuse a timer that lies on the
    // counter's tail.
    for (int c = 0; c < 10; ++c) {
        editor.Label1[c] = cells[c];
        editor.colour[c] = kSoftCellField;
    }
    editor.Label2[0] = SoftTextOverlay{true, 0, 7, "C  01 :-  SP", kSoftOverlayWhite};
    editor.Label2[1] = SoftTextOverlay{true, 5, 5, "T  02 :- PV", kSoftOverlayWhite};
    // True means that the field's full width runs into another field. The counter at column 0
    // meets the mark at column 5, so five cells may be cleared; the timer has nothing behind it.
    EXPECT_TRUE(editor.CheckFieldLayout(0, 0));
    EXPECT_EQ(editor.CountCellsToNextField(0, 0), 5);
    EXPECT_FALSE(editor.CheckFieldLayout(5, 0));
    editor.ClickOverlay(0);
    editor.DeleteEmbeddedData();
    EXPECT_EQ(EditorLine(editor, 0).substr(0, 10), "_____`1 21");
    EXPECT_TRUE(editor.IsFieldCell(5));
    EXPECT_FALSE(editor.IsFieldCell(4));
}

TEST_P(SoftEditor, ClearAllThenCancelOrOk) {
    PutBytes(1, 0, {'H', 'i'});
    Open(1);
    editor.ClearAll();
    // ClearAll empties only the editor's cells, so leaving without Store keeps the old message.
    EXPECT_EQ(Bytes(1, 0, 2), "72,105");  // nothing stored before OK
    EXPECT_FALSE(editor.clearAllEnabled);
    editor.Store();
    for (int c = 0; c < 36; ++c) EXPECT_EQ(gbytSoftText[1][c], 32) << c;
    EXPECT_TRUE(gblnModified);
}

TEST_P(SoftEditor, OkWithoutAnEditDoesNotMarkTheProgram) {
    PutBytes(2, 0, {'A'});
    // Cleared just before opening, so a true value at the end could come only from the view or the
    // store.
    gblnModified = false;
    Open(2);
    editor.Store();
    EXPECT_FALSE(gblnModified);
    EXPECT_EQ(gbytSoftText[2][0], 'A');
}

TEST_P(SoftEditor, BackspaceAndDeleteKeysEmptyCells) {
    Open(0);
    Type("AB");
    // Backspace empties the cell under the cursor, here cell 2 behind the B, and then steps left.
    // Delete empties its cell and stays there.
    editor.KeyDown(SoftKey::Backspace, false);
    EXPECT_EQ(editor.Label1[2], "");
    EXPECT_EQ(editor.column, 1);
    editor.KeyDown(SoftKey::Delete, false);
    EXPECT_EQ(editor.Label1[1], "");
    EXPECT_EQ(editor.column, 1);
    editor.KeyboardBackspace();
    EXPECT_EQ(editor.column, 0);
    // At column 0 of the first line there is nowhere further back to go, so the cursor stays.
    editor.KeyboardBackspace();
    EXPECT_EQ(editor.column, 0);
}

TEST_P(SoftEditor, TheCursorBlinksOnPlainCellsOnly) {
    Open(0);
    editor.BlinkTick();
    // The tick switches the cursor cell between the blink colour and the plain one. A field cell
    // keeps its own colour, or the blinking would wipe out its marking.
    EXPECT_EQ(editor.colour[0], 0xCF7F40u);
    editor.BlinkTick();
    EXPECT_EQ(editor.colour[0], kSoftCellPlain);
    ASSERT_EQ(Insert(0, 1, "`1 31"), SoftTextEditor::InsertResult::Inserted);
    editor.MoveCursor(0, 1);
    editor.BlinkTick();
    EXPECT_EQ(editor.colour[12], kSoftCellField);
    editor.ClickOverlay(2);  // the field's first cell keeps its red mark
    EXPECT_EQ(editor.colour[12], kSoftCellField);
}

INSTANTIATE_EDITIONS(SoftEditor);

// ---- the message view ----

using SoftView = SoftEditor;

TEST_P(SoftView, AnEmptyMessageShowsSpacesAndTurnsItsZerosInto32) {
    gblnModified = false;
    Open(5);
    EXPECT_EQ(editor.caption, "Soft Text Message 6");
    for (int c = 0; c < 36; ++c) {
        EXPECT_EQ(editor.Label1[c], " ");
        // The view itself rewrites the zeros in the stored table, yet this counts neither as a
        // change to the program nor as content for Clear all.
        EXPECT_EQ(gbytSoftText[5][c], 32);
    }
    EXPECT_FALSE(editor.clearAllEnabled);
    EXPECT_FALSE(gblnModified);
    EXPECT_EQ(editor.CursorCell(), 0);
}

TEST_P(SoftView, FieldsAreMarkedAndNamed) {
    // Filling with 0 instead of 32 shows which bytes the view converts and which it must leave
    // alone.
    FillMessage(0, 0);
    PutBytes(0, 0, {96, 2, 12, 1});
    PutBytes(0, 12, {96, 1, 3, 0});
    PutBytes(0, 17, {96, 7, 32, 1});
    PutBytes(0, 28, {96, 7, 32, 0});
    // In a two-preset mode a timer's option 0 names the second preset, which the caption calls SP
    // OFF.
    gbytTimerParams[2][2] = 5;  // a two-preset mode
    Open(0);
    EXPECT_EQ(EditorLine(editor, 0).substr(0, 5), "`2121");
    for (int c = 0; c < (telvik() ? 7 : 6); ++c) EXPECT_TRUE(editor.IsFieldCell(c)) << c;
    EXPECT_FALSE(editor.IsFieldCell(telvik() ? 7 : 6));
    EXPECT_EQ(editor.Label2[0].caption, "C  12 :- PV");
    EXPECT_EQ(editor.Label2[2].caption, "T  03 :- SP OFF");
    EXPECT_EQ(editor.Label2[3].caption, " Time");
    EXPECT_EQ(editor.Label2[3].cell, 17);
    EXPECT_EQ(editor.Label2[4].caption, " Date :");
    EXPECT_EQ(editor.Label2[4].width, 8);
    EXPECT_TRUE(editor.IsFieldCell(35));
    EXPECT_TRUE(editor.clearAllEnabled);
    // Only the last cells and the plain cells became 32; the option bytes 0 stay 0.
    EXPECT_EQ(gbytSoftText[0][15], 0);
    EXPECT_EQ(gbytSoftText[0][31], 0);
    EXPECT_EQ(gbytSoftText[0][35], 32);
    // The cursor starts on the first cell outside a field, just behind the counter.
    EXPECT_EQ(editor.CursorCell(), telvik() ? 7 : 6);
    // The timer's mode decides SP OFF or SP at the next view.
    gbytTimerParams[2][2] = 0;
    // The second view reuses this editor instead of a fresh one from Open, so the overlays of the
    // first view are hidden by hand.
    for (auto& o : editor.Label2) o.visible = false;
    editor.ShowSoftTextMessage(0);
    EXPECT_EQ(editor.Label2[2].caption, "T  03 :- SP");
}

TEST_P(SoftView, ViewThenStoreKeepsTheMessage) {
    FillMessage(4, 32);
    PutBytes(4, 0, {'T', '='});
    PutBytes(4, 2, {96, 1, 16, 2, 32});
    PutBytes(4, 12, {96, 2, 9, 0, 32, 32, 32});
    if (telvik()) PutBytes(4, 24, {96, 8, 4, 1, 32, 32, 32});
    // The copy is taken before opening because the view may already write to the stored message.
    uint8_t before[36];
    std::copy(std::begin(gbytSoftText[4]), std::end(gbytSoftText[4]), before);
    Open(4);
    editor.Store();
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), gbytSoftText[4]));
    if (telvik()) {
        EXPECT_EQ(editor.Label2[4].caption, "H  04 :- MT");
    }
}

TEST_P(SoftView, BytesThatNameNoFieldAreShownAsCharacters) {
    FillMessage(0, 32);
    PutBytes(0, 0, {96, 2, 0, 1});    // counter 0
    PutBytes(0, 12, {96, 1, 17, 0});  // timer 17
    PutBytes(0, 24, {96, 9, 1, 1});   // unknown type
    // The mark stands in column 10 of the last line, where two cells are too few for a field.
    PutBytes(0, 34, {96, 2});         // a mark in the last cells
    Open(0);
    for (int c = 0; c < 36; ++c) EXPECT_FALSE(editor.IsFieldCell(c)) << c;
    EXPECT_EQ(editor.Label1[0], kMark);
    EXPECT_EQ(editor.Label1[34], kMark);
    for (const auto& o : editor.Label2) EXPECT_FALSE(o.visible);
}

TEST_P(SoftView, ACode128FromAFileIsShownAndKeptThoughItCannotBeTyped) {
    FillMessage(6, 32);
    PutBytes(6, 0, {128, 'x'});
    Open(6);
    EXPECT_EQ(editor.Label1[0], std::string(1, '\x80'));
    EXPECT_TRUE(editor.clearAllEnabled);
    At(2, 0);
    EXPECT_FALSE(editor.TypeCharacter(128));
    // Store writes the untouched 128 back, and the refused character leaves cell 2 at 32.
    editor.Store();
    EXPECT_EQ(Bytes(6, 0, 3), "128,120,32");
}

TEST_P(SoftView, TwoFieldsOnALineTakeItsTwoOverlays) {
    FillMessage(0, 32);
    PutBytes(0, 12, {96, 1, 1, 1, 32});
    PutBytes(0, 17, {96, 1, 2, 1, 32});
    Open(0);
    EXPECT_EQ(editor.Label2[2].cell, 12);
    EXPECT_EQ(editor.Label2[3].cell, 17);
    EXPECT_FALSE(editor.Label2[0].visible);
}

// The alias makes a separate suite of these tests, so the instantiation for SoftEditor does not
// cover them.
INSTANTIATE_EDITIONS(SoftView);

}  // namespace
}  // namespace lumora::testing
