// The print footer in the ladder window: the footer panel with the project texts, and the
// footer editing mode (File > Edit Print Footer... and the panel's OK button), in which the
// ladder shows without its scroll bar above the panel and the commands that edit, simulate or
// transfer the program are unavailable.
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "model/text_lengths.h"
#include "platform/commands.h"
#include "platform/message_box.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "widgets/design.h"
#include "widgets/main_window_host.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolBar>

#include <exception>

namespace lumora {
namespace {

int Px(double twips) {
    const double k = ScreenScale() > 1 ? ScreenScale() : 1.0;
    return static_cast<int>(twips / 15.0 / k + 0.5);
}

// The MDI frame when the widget sits directly in one, otherwise the widget itself; null stays
// null, so callers test the result.
QWidget* FrameOf(QWidget* w) { return w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; }

// Indexed like Text2 and gstrProjectInfo: the order of the six boxes must stay the order of these
// lengths.
const int* const kBoxMaxLength = kProjectTextLengths;

// What the footer mode saved when it began: the palette, the error list and the main toolbar
// visible, and where the ladder window stood.
struct FooterModeState {
    bool paletteVisible = false, errorsVisible = false, toolbarVisible = false;
    // The geometry of the frame, not of the form inside it. It is an invalid rectangle until the
    // footer mode has been entered once, and LeaveFooterSteps tests for that.
    QRect ladderGeometry;
    QList<QPair<QAction*, bool>> separators;
};
FooterModeState gFooterState;

// The two Edit menu separators around Find.
QList<QAction*> FindSeparators(MainWindowHost& m) {
    // The Find item is looked up by object name, so its place in the menu may change. An index of
    // -1 fails both tests below and gives an empty list; an index of 0 has no item before it to
    // look at.
    QList<QAction*> out;
    const QList<QAction*> items = m.EditMenu()->actions();
    int find = -1;
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->objectName() == "mnuEditFind") find = i;
    if (find > 0 && items[find - 1]->isSeparator()) out << items[find - 1];
    if (find >= 0 && find + 1 < items.size() && items[find + 1]->isSeparator()) out << items[find + 1];
    return out;
}

}  // namespace

// Builds the panel once, hidden and without texts; ShowControls fills and shows it on each entry
// into the footer mode. Form1::Build calls this.
void Form1::BuildFooterPanel() {
    const QFont boxFont("Arial", 8);
    QFont labelFont("Arial", 8);
    labelFont.setBold(true);
    Picture1 = new QWidget(this);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(0, Px(7920), Px(12885), Px(1815));
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);
    struct Place {
        int tag, labelLeft, labelTop, boxLeft, boxWidth;
        const char* caption;
    };
    // The row number k is also the index into Label4, Text2, kBoxMaxLength and gstrProjectInfo, so
    // rows can't be reordered alone. Positions are twips relative to the panel.
    const Place places[6] = {{4055, 120, 120, 1350, 3045, "Project :"},  {4057, 120, 540, 1350, 3045, "Author :"},
                             {4056, 4560, 120, 6480, 1635, "Version :"}, {4122, 4560, 540, 6480, 1635, "Approved by :"},
                             {4050, 8610, 120, 10290, 1635, "Date :"},   {4123, 8610, 540, 10290, 1635, "Page no. :"}};
    for (int k = 0; k < 6; ++k) {
        const Place& p = places[k];
        auto* label = new QLabel(p.caption, Picture1);
        label->setObjectName(QString("Label4_%1").arg(k));
        label->setProperty("Tag", QString::number(p.tag));
        label->setFont(labelFont);
        // The label ends 60 twips before its box: for "Project :" the width is 1350 - 120 - 60 =
        // 1170 twips, 78 pixels at scale 1.
        label->setGeometry(Px(p.labelLeft), Px(p.labelTop), Px(p.boxLeft - p.labelLeft - 60), Px(315));
        Label4[k] = label;
        auto* box = new QLineEdit(Picture1);
        box->setObjectName(QString("Text2_%1").arg(k));
        box->setFont(boxFont);
        box->setMaxLength(kBoxMaxLength[k]);
        box->setGeometry(Px(p.boxLeft), Px(p.labelTop), Px(p.boxWidth), Px(315));
        Text2[k] = box;
    }
    Text2[5]->setEnabled(false);
    // The date box takes digits, "-", "." and "/" and the space only, typed or pasted.
    Text2[4]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9./ -]*"), Text2[4]));
    Label1 = new QLabel(Picture1);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setFont(boxFont);
    // The design width would run past the panel, so the excess is taken off. At scale 1 the label
    // starts at 336 and would be 617 wide; 953 - 859 = 94 pixels go, and 336 + 523 ends exactly at
    // the panel's edge, 859.
    Label1->setGeometry(Px(5040), Px(1520), Px(9255) - std::max(0, Px(5040 + 9255) - Px(12885)), Px(255));
    Picture1->hide();

    // A child of the form, not of Picture1, though it lies over the panel. It therefore has to be
    // shown, hidden and raised on its own.
    Command4 = new QPushButton("&OK", this);
    Command4->setObjectName("Command4");
    Command4->setProperty("Tag", "4084");
    Command4->setGeometry(Px(870), Px(8880), Px(1335), Px(375));
    Command4->hide();
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    lblPLCModel = new QLabel(this);
    lblPLCModel->setObjectName("lblPLCModel");
    lblPLCModel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblPLCModel->hide();
    picPrint = new QLabel(this);
    picPrint->setObjectName("picPrint");
    picPrint->hide();
}

// Filters a key for the date box only, index 4; other boxes get their key back unchanged. A
// refused key comes back as 0, and code 8 is the backspace.
int Form1::Text2_KeyPress(int index, int keyAscii) {
    if (index != 4) return keyAscii;
    const bool accepted = (keyAscii >= '0' && keyAscii <= '9') || keyAscii == '-' || keyAscii == '.' ||
                          keyAscii == '/' || keyAscii == ' ' || keyAscii == 8;
    return accepted ? keyAscii : 0;
}

// `show` speaks of the ladder's scroll bar: false opens the footer panel and fills its boxes from
// gstrProjectInfo, true closes it and writes changed boxes back.
void Form1::ShowControls(bool show) {
    for (int k = 0; k < 6; ++k) {
        if (!show) {
            // Shown from its start, as a box that was just filled: a text longer than the box
            // keeps its beginning in view.
            Text2[k]->setText(ToQ(gstrProjectInfo[k]));
            Text2[k]->setCursorPosition(0);
        } else {
            // A box holds at most its length: a longer text from a file stays whole unless the
            // user changed the box.
            const QString stored = ToQ(gstrProjectInfo[k]);
            // The comparison uses the stored text cut to the box's length. With a limit of 20, a
            // stored text of 30 characters matches its first 20 in an untouched box, so all 30
            // stay; once edited, the box's text replaces them.
            if (Text2[k]->text() != stored.left(Text2[k]->maxLength()))
                gstrProjectInfo[k] = Text2[k]->text().toStdString();
        }
    }
    VScroll1->setVisible(show);
    Picture1->setVisible(!show);
    Command4->setVisible(!show);
    // The button is raised after the panel; the other way round the panel would cover it.
    if (!show) {
        Picture1->raise();
        Command4->raise();
    }
    Label4[5]->setEnabled(show);
    for (QPlainTextEdit* t : Text1) t->setStyleSheet("background: #E0E0E0;");
    if (!show) DrawSelectedCell();
}

// In the footer mode the menu command is checked, so the same toggle takes its leaving branch.
void Form1::Command4_Click() { ShowFooter(); }

// Runs on the normal way out and also after an exception in ShowFooter, even one thrown on the way
// in.
void Form1::LeaveFooterSteps() {
    MainWindowHost* m = MainWindow();
    if (m) {
        if (gFooterState.errorsVisible) SetCommandChecked(Command::mnuViewErrors, true);
        if (gFooterState.paletteVisible) SetCommandChecked(Command::mnuViewFuncSelector, true);
        m->SetRunCommandsEnabled(true);
        SetCommandEnabled(Command::mnuViewComments, true);
        SetCommandEnabled(Command::mnuViewParameters, true);
        SetCommandChecked(Command::mnuEditPrintFooter, false);
    }
    // Cleared before the cell is selected again below: while it is set, the help topic hook of
    // Form1::Load answers PrintFooter for whichever cell is selected.
    gblnPrintFooterEditing = false;
    // ShowControls(true) writes into gstrProjectInfo, so the old texts are copied first; only a
    // text that really differs marks the program as modified.
    std::string before[6];
    for (int k = 0; k < 6; ++k) before[k] = gstrProjectInfo[k];
    // The window takes the focus before the panel and its OK button hide: a hidden focused
    // button would pass the focus on to the first rung number as a Tab does, which marks that
    // rung.
    setFocus();
    ShowControls(true);
    for (int k = 0; k < 6; ++k)
        if (gstrProjectInfo[k] != before[k]) gblnModified = true;
    if (m) {
        if (QWidget* palette = FrameOf(m->Palette())) palette->setVisible(gFooterState.paletteVisible);
        // The frame and the widget in it each have their own visibility, so a palette that was
        // open is shown at both levels.
        if (m->Palette() && gFooterState.paletteVisible) m->Palette()->show();
        if (QWidget* list = FrameOf(m->ErrorList())) list->setVisible(gFooterState.errorsVisible);
        if (m->ErrorList() && gFooterState.errorsVisible) m->ErrorList()->show();
        m->Toolbar()->setVisible(gFooterState.toolbarVisible);
    }
    // The panel is hidden by now, so Form1::resizeEvent applies the window's limits to this size
    // again.
    if (gFooterState.ladderGeometry.isValid()) FrameOf(this)->setGeometry(gFooterState.ladderGeometry);
    setFocus();
    ReselectRememberedCell();
}

// Toggles the footer mode by the check mark of its menu command. RememberSelectedCell on the way
// in pairs with ReselectRememberedCell at the end of LeaveFooterSteps.
void Form1::ShowFooter() {
    MainWindowHost* m = MainWindow();
    const bool on = !(m && CommandChecked(Command::mnuEditPrintFooter));
    try {
        if (on) {
            RememberSelectedCell();
            Diselect_NumberBar();
            RefreshLadderView(-1);
            gblnPrintFooterEditing = true;
            SetHelpTopic(this, HelpTopic::PrintFooter);
            if (m) {
                SetCommandChecked(Command::mnuEditPrintFooter, true);
                m->SetRunCommandsEnabled(false);
                SetCommandEnabled(Command::mnuSimulationEnd, false);
                for (Command c : {Command::mnuViewTextDisplay, Command::mnuViewComments, Command::mnuViewParameters})
                    SetCommandEnabled(c, false);
                for (int i = 0; i < kEditPropertiesItems; ++i) {
                    SetCommandCaption(Command::mnuEditProperties, std::string(), i);
                    SetCommandVisible(Command::mnuEditProperties, false, i);
                }
                SetCommandEnabled(Command::mnuEditFind, false);
                SetCommandVisible(Command::mnuEditUndo, false);
                SetCommandVisible(Command::mnuEditRedo, false);
                // Emptied on each entry, since the loop appends; old entries would otherwise pile
                // up with visibilities of an earlier entry.
                gFooterState.separators.clear();
                for (QAction* s : FindSeparators(*m)) {
                    gFooterState.separators.append({s, s->isVisible()});
                    s->setVisible(false);
                }
            }
            Picture4->setEnabled(false);
            if (m) {
                // The menu command stays enabled so that it can end the mode as the OK button
                // does.
                SetCommandEnabled(Command::mnuEditPrintFooter, true);
                QWidget* palette = FrameOf(m->Palette());
                QWidget* list = FrameOf(m->ErrorList());
                // Visibility is read before the hide calls below; read afterwards it would be
                // false, and leaving the mode would keep the palette, the list and the toolbar
                // hidden.
                gFooterState.paletteVisible = palette && palette->isVisible();
                gFooterState.errorsVisible = list && list->isVisible();
                gFooterState.toolbarVisible = m->Toolbar()->isVisible();
                if (palette) palette->hide();
                if (list) list->hide();
                m->Toolbar()->hide();
            }
            Label1->setText("Lumora -  " + ToQ(gstrProgramPath));
            // Comes before the resize: a visible footer panel lifts the limits in
            // Form1::resizeEvent, which would otherwise cut the height of 12190 twips to 9920.
            ShowControls(false);
            QWidget* frame = FrameOf(this);
            gFooterState.ladderGeometry = frame->geometry();
            // The frame's borders and title are added, so that the form itself, not its frame,
            // gets 15315 by 12190 twips, 1021 by 813 pixels at scale 1.
            const int extraW = frame->width() - width(), extraH = frame->height() - height();
            frame->move(0, 0);
            frame->resize(Px(15315) + extraW, Px(12190) + extraH);
        } else {
            if (m) {
                SetCommandEnabled(Command::mnuEditFind, true);
                for (const auto& [separator, visible] : gFooterState.separators) separator->setVisible(visible);
                SetCommandVisible(Command::mnuEditUndo, true);
                SetCommandVisible(Command::mnuEditRedo, true);
            }
            // Enabled before the leaving steps, because a cell inside a disabled area can't take
            // the focus back.
            Picture4->setEnabled(true);
            LeaveFooterSteps();
        }
    } catch (const std::exception& e) {
        ShowUnexpectedError(e);
        // After a failure the cell area and the normal window are brought back as far as possible;
        // a second failure is only reported, so no standard exception leaves this method.
        try {
            Picture4->setEnabled(true);
            LeaveFooterSteps();
        } catch (const std::exception& again) {
            MsgBox(again.what(), MsgButtons::Ok, MsgIcon::Critical, "Lumora");
        }
    }
}

}  // namespace lumora
