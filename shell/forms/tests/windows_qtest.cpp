// The smaller windows and the main window's own commands: LocalizeForm's rules, the splash,
// About with its credits, What's New, toolbar tool tips and command enabling, the drawing
// notation, the toolbar toggle, File > Send, help and the USB cable command.
#include "shell/forms/tests/shell_fixture.h"

#include "shell/app_state.h"
#include "shell/edit_commands.h"
#include "shell/forms/about_form.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "shell/forms/opening_form.h"
#include "widgets/picture_box.h"
#include "shell/forms/frm_whats_new.h"
#include "shell/forms/frm_select_language.h"
#include "platform/window_scale.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

using namespace lumora;
using namespace lumora::testing;

// Exercises the shell's commands and smaller windows as Qt Test slots. Slots that need the main
// window build a ShellRun, write a configuration, start the program, fire commands by name and
// read the outcome from the fakes for message boxes, desktop and settings. The others construct a
// form directly, with the edition chosen beforehand where its texts matter. Edition, language, run
// mode, DPI and screen scale are globals that outlive a slot, so a slot that changes one of these
// for its own purpose puts it back before it ends.
class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    // One hand-built form holds a child for each rule, LocalizeForm runs once over the whole tree,
    // and the checks then go child by child. The form's own tag sets its title: 4043 gives "Model
    // selection".
    void localizeFormFollowsTheCaptioningRules() {
        SelectEdition(Edition::Telvik);
        gintLanguageBase = 0;
        QWidget form;
        SetTag(&form, 4043);
        auto* label = new QLabel("design", &form);
        SetTag(label, 4040);
        label->setToolTip("label tip");
        SetToolTipNumber(label, 4085);  // a label's tool tip is never replaced
        auto* button = new QPushButton("design", &form);
        SetTag(button, 4085);
        auto* noNumber = new QPushButton("keep", &form);
        // A tag that is not a number leaves the design caption alone, and so does a tag of "0" on
        // the check box below.
        noNumber->setProperty("Tag", "abc");
        auto* zero = new QCheckBox("zero", &form);
        zero->setProperty("Tag", "0");
        auto* missing = new QPushButton("missing", &form);
        SetTag(missing, 3999);  // no entry: kept
        // The edit box has no caption number, only a tool tip number. It draws on the same entry
        // 4040 as the label's caption, so both end as "Comments".
        auto* box = new QLineEdit(&form);
        SetToolTipNumber(box, 4040);
        // Menus carry their number in the text itself instead of a tag: "101" turns into "&File"
        // and "114" into "E&xit", while "Word" has no number and stays.
        auto* menu = new QMenu("101", &form);
        QAction* item = menu->addAction("114");
        QAction* word = menu->addAction("Word");
        QAction* sep = menu->addSeparator();
        LocalizeForm(&form);
        QCOMPARE(form.windowTitle(), QString("Model selection"));
        QCOMPARE(label->text(), QString("Comments"));
        QCOMPARE(label->toolTip(), QString("label tip"));
        QCOMPARE(button->text(), QString("Ca&ncel"));
        QCOMPARE(noNumber->text(), QString("keep"));
        QCOMPARE(zero->text(), QString("zero"));
        QCOMPARE(missing->text(), QString("missing"));
        QCOMPARE(box->toolTip(), QString("Comments"));
        QCOMPARE(menu->title(), QString("&File"));
        QCOMPARE(item->text(), QString("E&xit"));
        QCOMPARE(word->text(), QString("Word"));
        QVERIFY(sep->isSeparator());
        // Leading digits count and the rest is dropped, so "12abc" is 12. A lone sign has no
        // digits and gives 0, and a number as large as 99999999 also gives 0, which the captioning
        // above treats as no number.
        QCOMPARE(DesignNumber("12abc"), 12);
        QCOMPARE(DesignNumber("-"), 0);
        QCOMPARE(DesignNumber("99999999"), 0);
    }

    void toolbarToolTipsAndPrintEntries() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        QCOMPARE(run.main->ToolbarButton("New")->toolTip(), QString("&New"));
        QCOMPARE(run.main->ToolbarButton("Print")->toolTip(), QString("&Print"));
        QCOMPARE(run.main->ToolbarButton("Help")->toolTip(), QString("&Help"));
        // Compared with the menu command's own text instead of a literal, so button and command
        // must agree whatever the wording is.
        QCOMPARE(run.main->ToolbarButton("SimulationEnd")->toolTip(), run.Action("mnuSimulationEnd")->text());
        // The entry is looked up by object name, so renaming it breaks this check even if the menu
        // looks the same.
        QAction* entry = run.main->findChild<QAction*>("toolbarMain_Print_Parameters");
        QVERIFY(entry);
        QCOMPARE(entry->text(), QString("Parameters"));
        QCOMPARE(run.Action("mnuHelpAbout")->text(), QString("&About  Lumora"));
        QCOMPARE(run.Action("mnuFileOpen")->shortcut(), QKeySequence("Ctrl+O"));
        QCOMPARE(run.Action("mnuSimulationEnd")->shortcut(), QKeySequence("Shift+F5"));
        QCOMPARE(run.Action("mnuSimulateWithPC")->property("HelpContextID").toInt(), 250);
        run.main->ToolbarButtonClick("NoSuchKey");  // does nothing
        QVERIFY(run.responder.shown().empty());
    }

    void runCommandsSwitchAroundASimulation() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        QVERIFY(!run.Action("mnuSimulationEnd")->isEnabled());
        QVERIFY(!run.Action("mnuViewTextDisplay")->isEnabled());
        // The run state is entered by hand, flag first and then the commands, without a real
        // simulation. Passing false turns the editing, file and transfer commands off and the
        // commands that belong to a run on.
        gblnRunMode = true;
        run.main->SetRunCommandsEnabled(false);
        for (const char* off : {"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFilePrintShort", "mnuEditCut",
                                "mnuEditCopy", "mnuEditPaste", "mnuSimulateWithPC", "mnuSimulateWithPLC",
                                "mnuTransferProg", "mnuOptionCommPort", "mnuOptionDevSim", "mnuOptionUSBDrv"})
            QVERIFY2(!run.Action(off)->isEnabled(), off);
        QVERIFY(run.Action("mnuSimulationEnd")->isEnabled());
        QVERIFY(run.Action("mnuViewTextDisplay")->isEnabled());
        QVERIFY(run.Action("mnuEditFind")->isEnabled());
        QVERIFY(run.main->ToolbarButton("SimulationEnd")->isEnabled());
        run.main->SetClipboardCommandsEnabled(true);  // still off during a run
        QVERIFY(!run.Action("mnuEditCut")->isEnabled());
        // Ending the simulation clears the run flag and leaves -1 in the first abort entry. The
        // flag has to be down before the commands are enabled again below, since Cut stays off
        // while it is set.
        run.Trigger("mnuSimulationEnd");
        QVERIFY(!gblnRunMode);
        // QCOMPARE wants both sides of one type, hence the int16_t around the literal.
        QCOMPARE(gintCommAbort[0], int16_t(-1));
        run.main->SetRunCommandsEnabled(true);
        QVERIFY(run.Action("mnuFileNew")->isEnabled());
        QVERIFY(run.Action("mnuEditPaste")->isEnabled());
        QVERIFY(!run.Action("mnuSimulationEnd")->isEnabled());
        QVERIFY(!run.main->ToolbarButton("SimulationEnd")->isEnabled());
    }

    void undoAndRedoFollowTheSnapshots() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        QVERIFY(!run.Action("mnuEditUndo")->isEnabled());
        gstrRungComments[0] = "one";
        // The step holds the comment as it is now, "one"; the change to "two" comes after it. Undo
        // therefore returns to "one", and redo can give back "two" only because undo kept the
        // state it left.
        RecordUndoStep();
        gstrRungComments[0] = "two";
        QVERIFY(run.Action("mnuEditUndo")->isEnabled());
        QVERIFY(run.main->ToolbarButton("Undo")->isEnabled());
        run.Trigger("mnuEditUndo");
        QCOMPARE(Q(gstrRungComments[0]), QString("one"));
        QVERIFY(run.Action("mnuEditRedo")->isEnabled());
        run.Trigger("mnuEditRedo");
        QCOMPARE(Q(gstrRungComments[0]), QString("two"));
        gblnRunMode = true;
        // Even when asked with true, undo stays off while the run flag is set.
        UpdateUndoRedoCommands(true);
        QVERIFY(!run.Action("mnuEditUndo")->isEnabled());
        // No simulation was started that could end and clear the flag, so it is cleared by hand.
        gblnRunMode = false;
    }

    void drawingNotationIsStoredAndRead() {
        ShellRun run;
        run.WriteConfig(1, 0);
        // Saved before Start, because the stored notation is read during start-up: "2" must check
        // the entry ending in _2.
        run.settings.Save("Lumora", "Startup", "ViewMode", "2");
        run.Start();
        QVERIFY(run.Action("mnuViewEditModeMode_2")->isChecked());
        QVERIFY(!run.Action("mnuViewEditModeMode_0")->isChecked());
        run.Trigger("mnuViewEditModeMode_1");
        QVERIFY(run.Action("mnuViewEditModeMode_1")->isChecked());
        QVERIFY(!run.Action("mnuViewEditModeMode_2")->isChecked());
        // The choice is stored as soon as the command runs, not at exit, and checking one entry
        // unchecks the other.
        QCOMPARE(Q(run.settings.Get("Lumora", "Startup", "ViewMode", "")), QString("1"));
    }

    void toolbarToggle() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        run.Trigger("mnuViewToolbar");
        QVERIFY(!run.main->toolbarMain->isVisible());
        QVERIFY(!run.Action("mnuViewToolbar")->isChecked());
        run.Trigger("mnuViewToolbar");
        // A child counts as visible in Qt only while its window is shown too, so this also relies
        // on the main window being on screen.
        QVERIFY(run.main->toolbarMain->isVisible());
    }

    void deviceScreenDoesNothingWithoutASimulation() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        // Without a run this command is disabled, and Qt does not trigger a disabled action.
        // Enabling it by hand lets the handler itself be reached, which must then leave the entry
        // unchecked.
        run.Action("mnuViewTextDisplay")->setEnabled(true);
        run.Trigger("mnuViewTextDisplay");
        QVERIFY(!run.Action("mnuViewTextDisplay")->isChecked());
    }

    void sendHandsTheProgramToTheMailProgram() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        // A mark that exists only in memory. Finding it in the attachment shows that Send writes
        // the current program, not a file saved earlier.
        gstrRungComments[3] = "mailed";
        run.Trigger("mnuFileSend");
        QCOMPARE(run.desktop.mails.size(), size_t(1));
        const FakeDesktop::Mail& mail = run.desktop.mails.front();
        QCOMPARE(Q(mail.subject), QString("Your message subject"));
        QCOMPARE(Q(mail.body), QString("    \r\n"));
        QCOMPARE(Q(mail.attachmentName), QString("Untitled.lx4"));
        // The file carries the name the recipient sees, in a folder of this Send's own.
        QCOMPARE(QFileInfo(Q(mail.attachmentPath)).fileName(), QString("Untitled.lx4"));
        // The name of the Send's own folder is not known beforehand, so it is taken from the path
        // itself. For .../Attachment/x/Untitled.lx4 the folder is x, and the check is that its
        // parent is Attachment.
        QVERIFY(QFileInfo(Q(mail.attachmentPath))
                    .dir()
                    .absolutePath()
                    .endsWith("/Attachment/" + QFileInfo(Q(mail.attachmentPath)).dir().dirName()));
        // Read after the command has returned: the attachment must outlive the call.
        QVERIFY(ReadAll(Q(mail.attachmentPath)).find("mailed") != std::string::npos);
        QVERIFY(run.responder.shown().empty());
        // A failing mail program is reported; a cancelled one is not.
        run.desktop.mailResult = MailResult::Cancelled;
        run.Trigger("mnuFileSend");
        QVERIFY(run.responder.shown().empty());
        run.desktop.mailResult = MailResult::Failed;
        run.Trigger("mnuFileSend");
        QCOMPARE(Q(run.responder.lastText()), QString("Unable to complete the current operation."));
    }

    void helpVideoAndUsbCable() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        run.Trigger("mnuHelpContents");
        QCOMPARE(run.desktop.helpCalls.size(), size_t(1));
        QVERIFY(Q(run.desktop.helpCalls[0].file).endsWith("RUROVIZIDER.oru"));
        run.Trigger("mnuOptionUSBDrvVideo");
        QCOMPARE(run.desktop.beeps, 1);
        // With opening made to fail, the second try must not beep, so the count stays at 1.
        run.desktop.openResult = false;
        run.Trigger("mnuOptionUSBDrvVideo");
        QCOMPARE(run.desktop.beeps, 1);
        // F1 in an open menu opens the topic of the highlighted command.
        QMenu* simulation = run.Menu("mnuSimulation");
        simulation->setActiveAction(run.Action("mnuSimulateWithPLC"));
        // The highlighted command decides the topic, here 260, and F1 below must arrive at the
        // same number through the key event.
        QCOMPARE(run.main->HelpTopicFor(simulation), 260);
        QTest::keyClick(simulation, Qt::Key_F1);
        QCOMPARE(run.desktop.helpCalls.back().topic, 260);
        simulation->setActiveAction(nullptr);
        // Nothing is highlighted in this menu, and the topic is 280; with no menu at all it is 10.
        QCOMPARE(run.main->HelpTopicFor(run.Menu("mnuTransfer")), 280);
        QCOMPARE(run.main->HelpTopicFor(nullptr), 10);
        run.Trigger("mnuOptionUSBDrv");
        // The command only tells the user about dialout, the Linux group that commonly owns serial
        // ports; no program is started.
        QVERIFY(run.responder.anyContains("dialout"));
        QVERIFY(run.desktop.started.empty());
    }

    void splashClosesOnAClickAndKeepsItsVersion() {
        SelectEdition(Edition::Telvik);
        // A bare widget stands in for the main window. The splash puts the wait cursor on its
        // parent when constructed and must give the arrow back when it closes.
        QWidget main;
        opening_form splash(&main);
        QCOMPARE(splash.lblVersion->text(), Q(SplashVersionText()));
        QVERIFY(splash.SplashTimer->isActive());
        QCOMPARE(splash.SplashTimer->interval(), 4000);
        QCOMPARE(main.cursor().shape(), Qt::WaitCursor);
        QCOMPARE(splash.windowTitle(), QString("Lumora"));
        // Arranged before ShowModal, which does not return until the splash is closed; a click
        // placed after it would come too late.
        WhenShown(&splash, [&] { QTest::mouseClick(splash.Picture1, Qt::LeftButton); });
        splash.ShowModal();
        QVERIFY(splash.closedDown());
        QVERIFY(!splash.SplashTimer->isActive());
        QCOMPARE(main.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(splash.lblVersion->text(), Q(SplashVersionText()));
    }

    void splashClosesByItselfAndOnAKey() {
        QWidget main;
        {
            opening_form splash(&main);
            // Cut from 4000 ms to keep the test short; here nothing but the timer closes the
            // splash.
            splash.SplashTimer->setInterval(100);
            splash.SplashTimer->start();
            splash.ShowModal();
            QVERIFY(splash.closedDown());
        }
        opening_form splash(&main);
        WhenShown(&splash, [&] { QTest::keyClick(splash.Picture1, Qt::Key_A); });
        splash.ShowModal();
        QVERIFY(splash.closedDown());
    }

    void aboutCreditsAndEscape() {
        // Chosen before the form is built, so that its version text ends in the Mardun suffix.
        SelectEdition(Edition::Mardun);
        about_form about;
        QCOMPARE(about.lblVersion->text(), Q(AboutVersionText()));
        QVERIFY(about.lblVersion->text().endsWith("   (Mardun)"));
        QCOMPARE(about.Command1->text(), QString("&OK"));
        QCOMPARE(about.windowTitle(), QString("About"));
        about.show();
        // Right button alone, Shift with left, Ctrl+Shift with right: nothing.
        about.Picture1_MouseUp(Qt::RightButton, Qt::NoModifier);
        about.Picture1_MouseUp(Qt::LeftButton, Qt::ShiftModifier);
        about.Picture1_MouseUp(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
        QVERIFY(about.lblEsterEgg->isHidden());
        // Exactly Shift with the right button toggles the credits: this first call shows them and
        // the same call further down hides them.
        about.Picture1_MouseUp(Qt::RightButton, Qt::ShiftModifier);
        QVERIFY(!about.lblEsterEgg->isHidden());
        QVERIFY(about.tmrEsterEgg->isActive());
        QCOMPARE(about.lblEsterEgg->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(about.lblEsterEgg->y(), about.Picture1->height());
        // With the timer stopped, ticks come only from the direct calls below, which makes their
        // count exact.
        about.tmrEsterEgg->stop();
        about.random = [] { return 0.5; };  // 7.5 -> 8 (ties to even)
        for (int i = 0; i < 501; ++i) about.tmrEsterEgg_Timer();
        QCOMPARE(about.lblEsterEgg->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        about.tmrEsterEgg_Timer();  // the 502nd tick changes the colour
        QCOMPARE(about.lblEsterEgg->palette().color(QPalette::WindowText), QColor(128, 128, 128));
        QCOMPARE(CreditsColourIndex(0.5), 8);
        // The index is the random value times 15, rounded: 0.99 gives 14.85 and so 15, the last
        // colour.
        QCOMPARE(CreditsColourIndex(0.99), 15);
        about.Picture1_MouseUp(Qt::RightButton, Qt::ShiftModifier);
        QVERIFY(about.lblEsterEgg->isHidden());
        // The 502nd tick left the count at 1 when it changed the colour. Hiding the credits keeps
        // it, so a later showing carries on from there.
        QCOMPARE(about.tickCount(), int16_t(1));  // not reset by stopping
        QTest::keyClick(about.Command1, Qt::Key_Escape);
        QVERIFY(!about.isVisible());
        SelectEdition(Edition::Telvik);
    }

    void windowsScaleToASmallScreenAndItsDpi() {
        FakeDesktop desktop;
        desktop.screenHeight = 600;
        desktop.dpiX = desktop.dpiY = 120;
        // The fake is a local object, so the earlier service is kept and put back before the slot
        // ends; otherwise the global would point at a dead object.
        DesktopService* previous = SetDesktopService(&desktop);
        // The scale is measured once and kept. Without this reset the form below could use a
        // factor from an earlier window instead of the 600-line screen.
        gvarScreenScale.reset();
        MeasureDpi(0, 0);
        {
            // Before anything was measured the language dialog keeps its design layout.
            frmSelectLanguage first;
            QCOMPARE(TwipsOf(first.cmdOK).width(), 1455.0);
        }
        about_form about;  // measures the screen (factor 1.28) and the DPI (ratio 1.25)
        QVERIFY(gvarScreenScale.has_value());
        QCOMPARE(*gvarScreenScale, 1.28);
        // 120 dpi against the usual 96 is 1.25.
        QCOMPARE(gsngDpiRatioX, 1.25f);
        const QRectF ok = TwipsOf(about.Command1);
        // Design twips are divided by both factors: 1095 / 1.28 / 1.25 is 684.375, and the top of
        // 6840 becomes 4275. The tolerance allows for floating-point rounding.
        QVERIFY(std::abs(ok.width() - 1095 / 1.28 / 1.25) < 1e-3);
        QVERIFY(std::abs(ok.top() - 6840 / 1.28 / 1.25) < 1e-3);
        // At 15 twips to the pixel, 684.375 gives 45.6, so the button is 46 pixels wide.
        QCOMPARE(about.Command1->width(), qRound(ok.width() / 15));
        SetDesktopService(previous);
        gvarScreenScale.reset();
        MeasureDpi(0, 0);
    }

    void whatsNewScrollsToItsLastRow() {
        SelectEdition(Edition::Telvik);
        gintLanguageBase = 0;
        frmWhatsNew window;
        window.show();
        QCOMPARE(window.windowTitle(), QString("What's New ?"));
        QCOMPARE(window.Label1[0]->text(), QString("1. Ladder Design, Compilation, Simulation."));
        // The array index is not the printed number: the row at index 18 is headed "15."
        QCOMPARE(window.Label2[18]->text(), QString("15. DC Device supports Frequency Upto 10Hz."));
        QCOMPARE(window.lblTitle->text(), QString("Features Comparision"));
        QVERIFY(window.VScroll1->isVisible());
        QCOMPARE(window.markLeft[12]->property("Tick").toBool(), false);
        QCOMPARE(window.markRight[12]->property("Tick").toBool(), true);
        window.VScroll1->setValue(window.VScroll1->maximum());
        // Scrolling moves the content widget up inside the window, so its y turns negative.
        QVERIFY(window.content->y() < 0);
        // Mapped to window coordinates, since the label's own position does not show the
        // scrolling. Its lower edge must lie inside the window, with two pixels to spare.
        const QPoint last = window.Label1[18]->mapTo(&window, QPoint(0, 0));
        QVERIFY(last.y() + window.Label1[18]->height() <= window.height() + 2);
    }

    // The wheel turned over the text (a label, a tick, the title) scrolls the window: none of
    // them takes the wheel, so the turn reaches the window, as a mouse's turn does.
    void whatsNewScrollsWithTheWheel() {
        SelectEdition(Edition::Telvik);
        frmWhatsNew window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.VScroll1->isVisible());
        // Sends one wheel turn to a widget, at a point just inside its corner, and hands it on to
        // the window only if the widget left it unaccepted. A widget that took the wheel would
        // leave the scroll bar still and fail the check below.
        auto turn = [&](QWidget* over, int delta) {
            const QPointF at = over->mapTo(&window, QPoint(3, 3));
            QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(over, &wheel);
            if (!wheel.isAccepted()) QApplication::sendEvent(&window, &wheel);
        };
        for (QWidget* over : {static_cast<QWidget*>(window.Label1[3]), static_cast<QWidget*>(window.markRight[5]),
                              static_cast<QWidget*>(window.lblTitle)}) {
            // Each widget starts from the top, so a movement can come only from its own turn.
            window.VScroll1->setValue(0);
            turn(over, -120);
            QVERIFY2(window.VScroll1->value() > 0, qPrintable(over->objectName()));
            QVERIFY(window.content->y() < 0);
            turn(over, 120);
            // One notch up must undo one notch down exactly.
            QCOMPARE(window.VScroll1->value(), 0);
        }
    }
};

// The moc output is included after this because a Q_OBJECT class declared in a .cpp file needs its
// meta-object code in the same translation unit.
LUMORA_QTEST_MAIN(WindowsTest)
#include "windows_qtest.moc"
