/*
 * Offers the ten-rung pages of a program as check boxes and records which of them to print. Each
 * time the dialog is shown, the boxes below gintPrintPageCount are checked afresh, so the count
 * has to be set before then. Each change of a box works out again which of the two selection
 * buttons can be used. OK and the ways of cancelling store their answer in gbytPrintPagesResult
 * before the dialog hides.
 */
#include "printing/forms/print_pages_form.h"

#include "platform/qt/help_window.h"
#include "platform/qt/window_frames.h"

#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/main_window_host.h"
#include "widgets/scaling.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>

namespace lumora {

int16_t gintPrintPageCount = 0;
// Starts as cancelled, so that nothing counts as accepted until OK is pressed.
uint8_t gbytPrintPagesResult = 1;

print_pages_form::print_pages_form(QWidget* parent) : QDialog(parent) {
    setObjectName("print_pages_form");
    SetHelpTopic(this, HelpTopic::Printing);
    SetTag(this, 4132);
    setWindowTitle("Print Pages");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    PlaceTwips(this, 0, 0, 8100, 5160);
    setFixedSize(size());
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 120, 60, 6360, 4920);
    for (int k = 0; k < 25; ++k) {
        // The captions are fixed texts; the fifth has one space before its parenthesis.
        const QString caption = k == 4
                                    ? QString("Page -5 (Lines 41 to 50)")
                                    : QString("Page -%1  (Lines %2 to %3)").arg(k + 1).arg(10 * k + 1).arg(10 * k + 10);
        auto* box = new QCheckBox(caption, Frame1);
        box->setObjectName(QString("Check1_%1").arg(k));
        // Boxes 0 to 12 fill the left column and 13 to 24 the right: k % 13 starts the rows again,
        // so box 12 stands at 240 + 355 * 12 = 4500 and box 13 at 240.
        PlaceTwips(box, k < 13 ? 180 : 3240, 240 + 355 * (k % 13), 3000, 300);
        connect(box, &QCheckBox::stateChanged, this, [this] { UpdateSelectButtons(); });
        Check1[k] = box;
    }
    auto button = [this](const char* name, int tag, const char* caption, double top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        SetTag(b, tag);
        PlaceTwips(b, 6630, top, 1335, 375);
        return b;
    };
    Command1 = button("Command1", 4091, "&Select all", 180);
    Command4 = button("Command4", 4092, "&Deselect all", 660);
    Command3 = button("Command3", 4084, "&OK", 4080);
    Command2 = button("Command2", 4085, "Ca&ncel", 4560);
    Command3->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Activate(); });
    connect(Command4, &QPushButton::clicked, this, [this] { DeselectAll(); });
    connect(Command3, &QPushButton::clicked, this, [this] {
        gbytPrintPagesResult = 0;
        hide();
        QDialog::done(QDialog::Accepted);
    });
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
    // Form_Load: icon, captions, buttons, scale.
    LocalizeForm(this);
    UpdateSelectButtons();
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    CentreOnScreen(this);
}

void print_pages_form::Activate() {
    for (int k = 0; k < 25; ++k) {
        const bool page = k < gintPrintPageCount;
        Check1[k]->setEnabled(page);
        Check1[k]->setChecked(page);
    }
    UpdateSelectButtons();
}

void print_pages_form::DeselectAll() {
    for (int k = 0; k < 25; ++k) {
        Check1[k]->setEnabled(k < gintPrintPageCount);
        Check1[k]->setChecked(false);
    }
    UpdateSelectButtons();
}

void print_pages_form::UpdateSelectButtons() {
    // The boxes are connected before the two buttons exist, so a change that early must find
    // nothing to do.
    if (!Command1 || !Command4) return;
    int enabled = 0;
    for (QCheckBox* box : Check1)
        if (box && box->isEnabled()) ++enabled;
    int checked = 0;
    // The enabled boxes are the first ones, since both selection methods enable by k below the
    // page count; their number can therefore serve as the index bound. With 1 of 4 pages checked
    // both buttons work, with no pages neither does.
    for (int k = 0; k < enabled; ++k)
        if (Check1[k]->isChecked()) ++checked;
    Command1->setEnabled(checked < enabled);
    Command4->setEnabled(checked > 0);
}

void print_pages_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Replaces whatever was chosen in an earlier showing.
    Activate();
}

void print_pages_form::reject() {
    // Cancel, Escape and the title bar's close button all arrive here, so an earlier OK cannot
    // remain as the answer.
    gbytPrintPagesResult = 1;
    hide();
    QDialog::done(QDialog::Rejected);
}

void print_pages_form::closeEvent(QCloseEvent* event) {
    // The event is refused because reject hides and finishes the dialog itself.
    event->ignore();
    reject();
}

}  // namespace lumora
