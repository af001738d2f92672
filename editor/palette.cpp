#include "editor/palette.h"

#include "editions/series.h"
#include "editor/captions.h"
#include "editor/comments.h"
#include "editor/selection.h"
#include "model/program_model.h"

#include <cstdlib>

namespace lumora {

int16_t gintPaletteCategory = 0;
int16_t gintPaletteModule = 0;
int16_t gintPaletteRow = kNoPaletteRow;
std::string gstrPaletteKind = "073";
int16_t gintPaletteCode = 0;
int16_t gintPaletteNumber = 0;
int16_t gintPalettePage = 0;
uint8_t gbytPressedPaletteButton = 0;
PaletteView gPaletteView{};

namespace {

constexpr PaletteButton kButtons[] = {
    {"Inputs", 0, 4189, HelpTopic::Inputs},
    {"Relay Outputs", 3, 4190, HelpTopic::Outputs},
    {"Auxilury Relay", 7, 4069, HelpTopic::AuxiliaryRelays},
    {"Counters", 2, 4045, HelpTopic::Counters},
    {"Timers", 1, 4066, HelpTopic::Timers},
    {"Real Time Clock", 5, 4071, HelpTopic::TimeSwitches},
    {"Compare Counters", 10, 4068, HelpTopic::CompareCounters},
    {"Analog Functions", 4, 4070, HelpTopic::AnalogBlocks},
    {"Text Display", 9, 4133, HelpTopic::SoftText},
    {"Z Keys", 8, 4072, HelpTopic::ZKeys},
    {"Hour Meter", 11, 4303, HelpTopic::HourMeters},
};

constexpr const char* kZKeyNote = "Two or more Z-keys cannot be used in series directly or indirectly.";
constexpr const char* kAnalogNote =
    "It is not Recommended to use an analog input and its associated digital input in the same program.";

void Changed() {
    if (gEditorHooks.paletteChanged) gEditorHooks.paletteChanged();
}

int16_t KindCode() { return static_cast<int16_t>(std::atoi(gstrPaletteKind.substr(0, 3).c_str())); }

// The comment array behind the shown kind text, or nullptr.
CommentArray ShownComments() {
    const int16_t code = KindCode();
    if (code == 0 || code == kEmptyCell) return {nullptr, 0};
    return CommentsOfKind(code);
}

int PageOffset() { return gstrPaletteKind == "077" ? 16 * gintPalettePage : 0; }

}  // namespace

int PaletteButtonCount() { return Series().hasHourMeters ? 11 : 10; }
const PaletteButton& PaletteButtonAt(int index) { return kButtons[index]; }

int16_t PaletteCategoryOfKey(const std::string& key) {
    for (int i = 0; i < PaletteButtonCount(); ++i)
        if (key == kButtons[i].key) return kButtons[i].category;
    return -1;
}

PaletteKind PaletteKindOf(int16_t category, int16_t module) {
    static const char* inputs[4] = {"073", "074", "075", "076"};
    static const char* outputs[4] = {"081", "085", "086", "087"};
    const int m = module >= 0 && module < 4 ? module : 0;
    switch (category) {
        case 0:
            return {inputs[m], 8};
        case 1:
            return {"084", 16};
        case 2:
            return {"067", 16};
        case 3:
            return {outputs[m], 4};
        case 4:
            return {"065", 12};
        case 5:
            return {"146", 16};
        case 6:
            return {"128", 0};
        case 7:
            return {"077", 16};
        case 8:
            return {"090", 4};
        case 9:
            return {"088", 16};
        case 10:
            return {"080", 16};
        case 11:
            if (Series().hasHourMeters) return {"072", 4};
            return {"", 0};
        default:
            return {"", 0};
    }
}

void FillPaletteRows() {
    for (int m = 0; m < 4; ++m) gPaletteView.moduleBack[m] = m == gintPaletteModule ? kSelectionColour : kWhite;
    const PaletteKind pk = PaletteKindOf(gintPaletteCategory, gintPaletteModule);
    gstrPaletteKind = pk.kind;
    gPaletteView.pageBarVisible = gstrPaletteKind == "077";
    const int16_t code = KindCode();
    const std::string character =
        code == kKindTimeSwitch ? std::string("\xC3\x98") : std::string(1, static_cast<char>(code));
    const CommentArray comments = ShownComments();
    const int offset = PageOffset();
    gintSuppressTextChange = 1;
    for (int r = 0; r < kPaletteRows; ++r) {
        gPaletteView.rowBack[r] = kWhite;
        if (r < pk.rows) {
            gPaletteView.labelVisible[r] = true;
            gPaletteView.label[r] = character + "-" + std::to_string(r + 1 + offset);
            const int index = r + offset;
            gPaletteView.comment[r] = comments.items && index < comments.count ? comments.items[index] : std::string();
            gPaletteView.commentEnabled[r] = true;
        } else {
            gPaletteView.labelVisible[r] = false;
            gPaletteView.label[r].clear();
            gPaletteView.comment[r].clear();
            gPaletteView.commentEnabled[r] = false;
        }
    }
    gintSuppressTextChange = 0;
    Changed();
}

void MarkUsedPaletteElements() {
    const PaletteKind pk = PaletteKindOf(gintPaletteCategory, gintPaletteModule);
    const int16_t open = static_cast<int16_t>(std::atoi(pk.kind.c_str()));
    const int16_t closed = open == kKindTimeSwitch ? kKindTimeSwitchNC : static_cast<int16_t>(open + kInvertedOffset);
    const int count = pk.kind == "077" ? 64 : pk.rows;
    for (auto& c : gPaletteView.checked) c = false;
    auto occurs = [&](int i) {
        auto holds = [&](int code, int number) {
            if (code != open && code != closed) return false;
            return ElementIndexOf(static_cast<int16_t>(number)) == i;
        };
        for (int rung = 0; rung < kRungCount; ++rung)
            for (int c = 0; c < 3; ++c) {
                const int k = rung * kRungCells + 3 * c;
                if (holds(gintLadderCells[k], gintLadderCells[k + 1])) return true;
            }
        for (int rung = 0; rung < kRungCount; ++rung) {
            const int k = rung * kRungCells + kCoilKindColumn;
            if (holds(gintLadderCells[k], gintLadderCells[k + 1])) return true;
        }
        return false;
    };
    if (open > 0 && open != kEmptyCell) {
        const int first = pk.kind == "077" && gPaletteView.pageBarVisible ? 16 * gintPalettePage : 0;
        for (int i = 0; i < count; ++i) {
            const int row = i - first;
            if (row < 0 || row >= kPaletteRows) continue;
            gPaletteView.checked[row] = occurs(i);
        }
    }
    Changed();
}

void ShowPaletteCategory(int16_t category) {
    if (category != 6) {
        gintPaletteCategory = category;
        gintPaletteRow = kNoPaletteRow;
        FillPaletteRows();
        gPaletteView.modulePanelVisible = category == 0 || category == 3;
        gPaletteView.moduleVisible[0] = true;
        for (int m = 1; m <= 3; ++m) gPaletteView.moduleVisible[m] = gintExtModules[m - 1] != 0;
    }
    MarkUsedPaletteElements();
}

void ShowModulePictures() {
    for (int m = 1; m <= 3; ++m) gPaletteView.moduleVisible[m] = gintExtModules[m - 1] != 0;
    Changed();
}

void ShowPaletteAfterModelChange() {
    ShowPaletteCategory(gintPaletteCategory);
    Changed();
}

void SelectCategoryByKey(const std::string& key) {
    if (key == "Hide" || key == "Show") return;
    for (int i = 0; i < PaletteButtonCount(); ++i) {
        if (key != kButtons[i].key) continue;
        gbytPressedPaletteButton = static_cast<uint8_t>(i + 1);
        ShowPaletteCategory(kButtons[i].category);
        gPaletteView.helpTopic = kButtons[i].helpTopic;
        gPaletteView.note = key == "Z Keys" ? kZKeyNote : key == "Analog Functions" ? kAnalogNote : "";
        Changed();
        return;
    }
    gPaletteView.helpTopic = HelpTopic::Palette;
    gPaletteView.note.clear();
    Changed();
}

void ChoosePaletteModule(int16_t module) {
    if (module < 0 || module > 3) return;
    gintPaletteRow = kNoPaletteRow;
    gintPaletteModule = module;
    FillPaletteRows();
    MarkUsedPaletteElements();
}

void ChoosePaletteRow(int row) {
    if (row < 0 || row >= kPaletteRows || !gPaletteView.labelVisible[row]) return;
    gintSelectedColumn = kSelNone;
    if (gintPaletteRow >= 0 && gintPaletteRow < kPaletteRows) gPaletteView.rowBack[gintPaletteRow] = kWhite;
    gintPaletteRow = static_cast<int16_t>(row);
    gPaletteView.rowBack[row] = kSelectionColour;
    gintPaletteCode = KindCode();
    gintPaletteNumber = static_cast<int16_t>(row + 210 + (gPaletteView.pageBarVisible ? 16 * gintPalettePage : 0));
    Changed();
}

void SetPalettePage(int16_t page) {
    if (page < 0 || page > 3) return;
    gintPalettePage = page;
    ShowPaletteCategory(7);
}

void ClearPaletteChoice() {
    if (gintPaletteRow >= 0 && gintPaletteRow < kPaletteRows) gPaletteView.rowBack[gintPaletteRow] = kWhite;
    gintPaletteRow = kNoPaletteRow;
    Changed();
}

void RefillPaletteCommentBoxes() {
    const CommentArray comments = ShownComments();
    if (!comments.items) return;
    const int offset = PageOffset();
    const int rows = PaletteKindOf(gintPaletteCategory, gintPaletteModule).rows;
    gintSuppressTextChange = 1;
    for (int i = 0; i < rows && i < kPaletteRows; ++i) {
        const int index = i + offset;
        gPaletteView.comment[i] = index < comments.count ? comments.items[index] : std::string();
    }
    gintSuppressTextChange = 0;
    Changed();
}

void EmptyPaletteCommentBoxes() {
    gintSuppressTextChange = 1;
    for (auto& comment : gPaletteView.comment) comment.clear();
    gintSuppressTextChange = 0;
    Changed();
}

void PaletteCommentChanged(int row, const std::string& text) {
    if (gintSuppressTextChange != 0 || row < 0 || row >= kPaletteRows) return;
    const int16_t code = KindCode();
    const int index = row + PageOffset();
    if (SetElementComment(code, index, text)) {
        const CommentArray comments = ShownComments();
        gPaletteView.comment[row] = comments.items[index];
        // Text the box took in by itself (a paste) is shown as it was stored.
        if (gPaletteView.comment[row] != text) Changed();
    }
    ShowCommentCaptions();
}

void CancelPaletteSelection() {
    RememberSelectedCell();
    if (gintPaletteRow >= 0 && gintPaletteRow < kPaletteRows) gPaletteView.rowBack[gintPaletteRow] = kWhite;
    gintPaletteRow = kNoPaletteRow;
    Changed();
    ReselectRememberedCell();
}

void LoadPaletteState() {
    gintPaletteModule = 0;
    gintPaletteCategory = 0;
    gintPaletteRow = kNoPaletteRow;
    gPaletteView.pageBarVisible = false;
    FillPaletteRows();
}

uint8_t GetPressedPaletteButton() { return gbytPressedPaletteButton; }

}  // namespace lumora
