/*
 * Shows the choice of a live value as a modal dialog and keeps the rules for it in the member
 * choice. The constructor builds one row per kind of value, fills the lists, scales the window and
 * then connects the signals. A click or list choice goes to choice first, and Sync then copies the
 * resulting state back to the widgets. OK closes the dialog just when choice accepts, after its
 * code has been copied to gstrEmbeddedChar for the caller to read.
 */
#include "softtext/forms/dlg_soft_msg_embedded_data.h"

#include "editions/series.h"
#include "platform/commands.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/scaling.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace lumora {

dlgSoftMsgEmbeddedData::dlgSoftMsgEmbeddedData(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("dlgSoftMsgEmbeddedData");
    setModal(true);
    SetTag(this, 4115);
    setWindowTitle("Embedded Data");
    SetHelpTopic(this, HelpTopic::SoftText);

    const bool hourMeters = Series().hasHourMeters;
    struct RowSpec {
        const char* option;
        int text;
        const char* list;
    };
    // The analog row must stay at index 2, because Sync greys lblRow[2] together with the analog
    // button. Rows that depend on the series are added after it. A null list name marks a row
    // without a list.
    std::vector<RowSpec> rows = {
        {"optCounter", 4067, "cmbCounterNo"}, {"optTimer", 4066, "cmbTimerNo"}, {"optAnalog", 4070, "cmbAnalogNo"}};
    // Without hour meters optHourMeter and cmbHourMeterNo stay null, which is why Fill, Sync and
    // the connecting helpers test for null. Date and time then move up one row.
    if (hourMeters) rows.push_back({"optHourMeter", 4303, "cmbHourMeterNo"});
    rows.push_back({"optDate", 4050, nullptr});
    rows.push_back({"optTime", 4051, nullptr});
    const char* english[] = {"Counters", "Timers", "Analog functions", "Hour Meter", "Date :", "Time"};
    for (size_t r = 0; r < rows.size(); ++r) {
        // Positions are in twips with 420 per row, so row 2 starts at 240 + 840 = 1080.
        const double top = 240 + 420 * static_cast<double>(r);
        // The ampersand makes the row number an access key, and the buddy set below sends it to
        // the row's button.
        auto* label = new QLabel(QString("&%1.").arg(r + 1), this);
        label->setObjectName(QString("lblRow_%1").arg(r));
        PlaceTwips(label, 120, top + 30, 360, 300);
        lblRow[r] = label;
        auto* opt = new QRadioButton(QString::number(rows[r].text), this);
        opt->setObjectName(rows[r].option);
        SetTag(opt, rows[r].text);
        // The English caption is found by text number, not by row index, since the index of date
        // and time shifts with the hour meter row.
        const int englishIndex = rows[r].text == 4067   ? 0
                                 : rows[r].text == 4066 ? 1
                                 : rows[r].text == 4070 ? 2
                                 : rows[r].text == 4303 ? 3
                                 : rows[r].text == 4050 ? 4
                                                        : 5;
        opt->setText(english[englishIndex]);
        PlaceTwips(opt, 480, top, 2700, 360);
        label->setBuddy(opt);
        QComboBox* list = nullptr;
        if (rows[r].list) {
            list = new QComboBox(this);
            list->setObjectName(rows[r].list);
            list->setEditable(false);
            PlaceTwips(list, 3240, top, 1320, 360);
        }
        const std::string name = rows[r].option;
        if (name == "optCounter") optCounter = opt, cmbCounterNo = list;
        if (name == "optTimer") optTimer = opt, cmbTimerNo = list;
        if (name == "optAnalog") optAnalog = opt, cmbAnalogNo = list;
        if (name == "optHourMeter") optHourMeter = opt, cmbHourMeterNo = list;
        if (name == "optDate") optDate = opt;
        if (name == "optTime") optTime = opt;
    }
    frameDataOption = new QGroupBox("Data option", this);
    frameDataOption->setObjectName("frameDataOption");
    SetTag(frameDataOption, 4052);
    PlaceTwips(frameDataOption, 4740, 180, 1800, 1560);
    for (int i = 0; i < 3; ++i) {
        // Radio buttons exclude one another within the same parent. With the frame as parent,
        // choosing a data option does not clear the block type chosen on the dialog itself.
        Option[i] = new QRadioButton(frameDataOption);
        Option[i]->setObjectName(QString("Option%1").arg(i + 1));
        PlaceTwips(Option[i], 180, 300 + 400 * i, 1500, 360);
    }
    // The buttons stay below the option frame, which ends at 180 + 1560 = 1740. With six rows
    // bottom is 2760, so OK stands at max(1920, 1860) = 1920, Cancel at 2460, and the window is
    // max(2940, 3060) = 3060 high.
    const double bottom = 240 + 420 * static_cast<double>(rows.size());
    OKButton = new QPushButton("&OK", this);
    OKButton->setObjectName("OKButton");
    SetTag(OKButton, 4084);
    OKButton->setDefault(true);
    PlaceTwips(OKButton, 4860, std::max(1920.0, bottom - 900), 1575, 420);
    CancelButton = new QPushButton("Ca&ncel", this);
    CancelButton->setObjectName("CancelButton");
    SetTag(CancelButton, 4085);
    PlaceTwips(CancelButton, 4860, std::max(1920.0, bottom - 900) + 540, 1575, 420);
    PlaceTwips(this, 0, 0, 6780, std::max(bottom + 180, std::max(1920.0, bottom - 900) + 1140));

    // The load: captions, the lists, the options hidden, the window centred and scaled.
    LocalizeForm(this);
    // Needs the combo boxes created above. The constructor of choice has already built its lists
    // once; this call refreshes them and puts them into the boxes.
    SetSoftMessageParams();
    frameDataOption->hide();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    // The size is fixed after scaling, so that it holds the scaled size and not the designed one.
    setFixedSize(size());

    // Uses clicked, which reports the button the user pressed, where toggled would also report the
    // one being switched off. The type is captured by value because the handler outlives this
    // call.
    auto type = [this](QRadioButton* b, EmbeddedType t) {
        if (b)
            connect(b, &QRadioButton::clicked, this, [this, t] {
                RunGuarded([&] {
                    choice.ClickType(t);
                    Sync();
                });
            });
    };
    type(optCounter, EmbeddedType::Counter);
    type(optTimer, EmbeddedType::Timer);
    type(optAnalog, EmbeddedType::Analog);
    type(optHourMeter, EmbeddedType::HourMeter);
    type(optDate, EmbeddedType::Date);
    type(optTime, EmbeddedType::Time);
    auto list = [this](QComboBox* box, EmbeddedType t) {
        // activated reports choices made by the user, so the index changes made in Fill do not
        // come back here as a choice.
        if (box)
            connect(box, &QComboBox::activated, this, [this, box, t] {
                RunGuarded([&] {
                    choice.ChooseNumber(t, FromQ(box->currentText()));
                    Sync();
                });
            });
    };
    list(cmbCounterNo, EmbeddedType::Counter);
    list(cmbTimerNo, EmbeddedType::Timer);
    list(cmbAnalogNo, EmbeddedType::Analog);
    list(cmbHourMeterNo, EmbeddedType::HourMeter);
    for (int i = 0; i < 3; ++i)
        connect(Option[i], &QRadioButton::clicked, this, [this, i] {
            RunGuarded([&] {
                choice.ClickOption(i);
                Sync();
            });
        });
    // OK goes through a handler because it may be refused and the dialog must then stay open.
    // Cancel rejects directly and leaves the result as the load emptied it.
    connect(OKButton, &QPushButton::clicked, this, [this] { RunGuarded([&] { OKButton_Click(); }); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgSoftMsgEmbeddedData::Fill(QComboBox* list, const std::vector<std::string>& items) {
    if (!list) return;
    list->clear();
    for (const std::string& item : items) list->addItem(ToQ(item));
    // A combo box selects its first item by itself when items are added to an empty one. Without
    // this the box would show a number that choice has not been told about.
    list->setCurrentIndex(-1);
}

// The model is refilled before the boxes, which copy its items, and Sync comes last to show the
// reset state.
void dlgSoftMsgEmbeddedData::SetSoftMessageParams() {
    choice.SetSoftMessageParams();
    gstrEmbeddedChar.clear();
    Fill(cmbCounterNo, choice.counterItems);
    Fill(cmbTimerNo, choice.timerItems);
    Fill(cmbHourMeterNo, choice.hourMeterItems);
    Fill(cmbAnalogNo, choice.analogItems);
    Sync();
}

// Copies state in one direction, from choice to the widgets, and has to run after a change to
// choice. The checked state of the option buttons is not written here; Qt keeps it, and choice
// holds its own copy in checkedOption.
void dlgSoftMsgEmbeddedData::Sync() {
    cmbCounterNo->setEnabled(choice.counterListEnabled);
    cmbTimerNo->setEnabled(choice.timerListEnabled);
    if (cmbHourMeterNo) cmbHourMeterNo->setEnabled(choice.hourMeterListEnabled);
    optAnalog->setEnabled(choice.analogEnabled);
    lblRow[2]->setEnabled(choice.analogEnabled);
    cmbAnalogNo->setEnabled(choice.analogListEnabled);
    // Hiding the frame also hides the option buttons in it, whatever their own setting.
    frameDataOption->setVisible(choice.frameVisible);
    for (int i = 0; i < 3; ++i) {
        Option[i]->setVisible(choice.optionVisible[i]);
        Option[i]->setText(ToQ(choice.optionCaption[i]));
    }
}

void dlgSoftMsgEmbeddedData::OKButton_Click() {
    if (!choice.Ok()) return;
    // Copied before accept, so that the result is in place when exec returns to the caller.
    gstrEmbeddedChar = choice.gstrEmbeddedChar;
    accept();
}

}  // namespace lumora
