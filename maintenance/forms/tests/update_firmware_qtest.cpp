// The firmware update window against the bootloader emulator: picking a file, the whole
// update with its progress, Stop and the close request during an update, a file of another
// family, and an update over a real serial port (a pseudo-terminal pair) whose device falls
// silent in the middle.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest/QtTest>

#include <filesystem>

#include "link/modbus_frame.h"
#include "link/qtests/emulator_servers.h"
#include "maintenance/firmware_file.h"
#include "maintenance/firmware_series.h"
#include "maintenance/firmware_update.h"
#include "maintenance/forms/tests/dialog_fixture.h"
#include "maintenance/forms/frm_update_firmware.h"
#include "platform/qt/qt_link.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

// The bootloader emulator at the far end of a pseudo-terminal: requests are framed by their
// length in the device's present mode; a frame whose CRC fails drops what is buffered.
class PtyBootServer {
public:
    // The port is also the context of the connection, so the handler ends with it. The server
    // lives in the test's own thread and answers only while the window's waiting lets Qt deliver
    // events.
    PtyBootServer(BootloaderEmulator& device, const QString& path) : device_(device) {
        port_.setPortName(path);
        QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] { Received(); });
    }
    bool Open() { return port_.open(QIODevice::ReadWrite); }

private:
    // A serial read may bring part of a request or more than one, so bytes are collected and taken
    // off frame by frame. With 20 bytes waiting and a length of 8, one request is handled and the
    // loop looks at the other 12.
    void Received() {
        const QByteArray bytes = port_.readAll();
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
        for (;;) {
            const size_t n = device_.RequestLength(pending_.data(), pending_.size());
            // Either the length cannot be told yet or the frame is not complete; the bytes stay
            // until more arrive.
            if (n == 0 || n > pending_.size()) return;
            std::vector<uint8_t> frame(pending_.begin(), pending_.begin() + static_cast<long>(n));
            // After a bad CRC the frame borders can no longer be relied on, so the rest is dropped
            // too and the next request starts afresh.
            if (CheckReplyCrc(frame) != 0) {
                pending_.clear();
                return;
            }
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
            const std::vector<uint8_t> reply = device_.Handle(frame);
            // An empty reply is the emulator keeping silent, and nothing goes out.
            if (!reply.empty())
                port_.write(reinterpret_cast<const char*>(reply.data()), static_cast<qint64>(reply.size()));
        }
    }
    // Held by reference: the emulator has to be declared before the server and outlive it.
    BootloaderEmulator& device_;
    QSerialPort port_;
    std::vector<uint8_t> pending_;
};

}  // namespace

class UpdateFirmwareTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DialogHarness> h;
    std::unique_ptr<TestFileDialogResponder> files;
    // The last of the three pointers, so it is destroyed first; the window holds a pointer to the
    // harness's serial port.
    std::unique_ptr<frmUpdateFirmware> win;
    QTemporaryDir folder;

    // Builds everything anew, with the edition selected before the harness reads it. The program
    // folder is set before the window is built, because the window looks there for a firmware file
    // as it loads.
    void Open(Edition edition = Edition::Telvik) {
        win.reset();
        files.reset();
        h.reset();
        SelectEdition(edition);
        h = std::make_unique<DialogHarness>();
        files = std::make_unique<TestFileDialogResponder>();
        gstrProgramFolder = folder.path().toStdString();
        win = std::make_unique<frmUpdateFirmware>(nullptr, &h->comm1);
        win->show();
    }
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (std::filesystem::path(folder.path().toStdString()) / name).string();
        WriteFile(path, bytes);
        return path;
    }
    // Makes a firmware file that fits the device: the same four compatibility bytes go into the
    // file and the emulator. The first byte also decides the record count; a full update writes
    // 768 blocks for 7 and 544 for 0.
    std::string Kind2(uint8_t b0 = 7) {
        const std::array<uint8_t, 4> c{b0, 1, 0, 3};
        h->boot.deviceCompat = c;
        return File("new.vrek", MakeKind2File("06.09.001", c, Kind2RecordCount(b0)));
    }
    void Pick(const std::string& path) {
        // Queued before the click, since the file dialog opens and is answered within it.
        files->Choose(path);
        win->BrowseBinFile->click();
    }

private slots:
    void init() { Open(); }
    // The folder lasts for all tests, so it is emptied after each one; a .vrek left behind would
    // fill in the name box of the next window.
    void cleanup() {
        win.reset();
        files.reset();
        h.reset();
        SelectEdition(Edition::Telvik);
        for (const auto& e : std::filesystem::directory_iterator(folder.path().toStdString()))
            std::filesystem::remove(e.path());
    }

    void theWindowAtLoad() {
        for (const char* name :
             {"Label8", "txtBinFile", "BrowseBinFile", "lblVersion", "lblDateTime", "lblNote", "prgBar",
              "WriteHexFileButton", "Command1", "StopButton", "Check1", "RichTextBox1", "chkVerify"})
            QVERIFY2(win->findChild<QWidget*>(name), name);
        QVERIFY(!win->WriteHexFileButton->isEnabled());
        QVERIFY(!win->StopButton->isEnabled());
        QVERIFY(!win->prgBar->isVisible());
        QVERIFY(win->chkVerify->isChecked());
        QVERIFY(win->RichTextBox1->toPlainText().contains("Updating Your Device"));
        // The instructions lie below the visible part until Help is pressed.
        QVERIFY(win->RichTextBox1->y() >= win->height());
        // Help must bring the window back to exactly this height when it is switched off.
        const int shrunk = win->height();
        win->Check1->click();
        QVERIFY(win->height() > win->RichTextBox1->y());
        QVERIFY(QFile::exists(SavePicture(win.get(), "maintenance_update_firmware_help.png")));
        win->Check1->click();
        QCOMPARE(win->height(), shrunk);
        // A firmware file in the program folder gives its name; Start waits for Browse.
        File("found.vrek", MakeKind2File("06.09.001", {7, 1, 0, 3}, 1));
        // The folder is searched only when a window is built, so the file just written needs a new
        // one.
        Open();
        QCOMPARE(win->txtBinFile->text(), QString("found.vrek"));
        QVERIFY(!win->WriteHexFileButton->isEnabled());
    }

    void pickingFiles() {
        Pick(Kind2());
        QCOMPARE(win->lblVersion->text(), QString("06.09.001"));
        // The parts of date and time are shown without leading zeros: 14:7:9 is nine seconds past
        // 14:07.
        QCOMPARE(win->lblDateTime->text(), QString("5/3/21 14:7:9"));
        QVERIFY(win->WriteHexFileButton->isEnabled());
        // The image is written when the file is picked, before Start is pressed.
        QVERIFY(std::filesystem::exists(FirmwareImagePath()));
        QVERIFY(QFile::exists(SavePicture(win.get(), "maintenance_update_firmware_picked.png")));
        // Cancelling keeps the file, labels and Start.
        files->Cancel();
        win->BrowseBinFile->click();
        QCOMPARE(win->lblVersion->text(), QString("06.09.001"));
        QVERIFY(win->WriteHexFileButton->isEnabled());
        // A file of another family: the box and labels are cleared, Start stays off, the old
        // image is gone.
        Pick(File("other.vrek", MakeKind2File("05.01.001", {0, 1, 0, 3}, 3)));
        QVERIFY(h->responder.anyContains("Current software does not support"));
        QVERIFY(win->txtBinFile->text().isEmpty());
        QVERIFY(win->lblVersion->text().isEmpty());
        QVERIFY(!win->WriteHexFileButton->isEnabled());
        QVERIFY(!std::filesystem::exists(FirmwareImagePath()));
    }

    void aWholeUpdateShowsItsProgress() {
        for (Edition edition : {Edition::Telvik, Edition::Mardun}) {
            Open(edition);
            h->boot.info[1] = 1;
            // The first compatibility byte has to suit the edition: 7 for Telvik, 0 for Mardun.
            Pick(Kind2(edition == Edition::Telvik ? 7 : 0));
            QVERIFY(win->WriteHexFileButton->isEnabled());
            struct Ctx {
                frmUpdateFirmware* win;
                BootloaderEmulator* boot;
                bool pictured = false, running = false;
            } ctx{win.get(), &h->boot};
            h->pump.onPumpContext = &ctx;
            // The update runs inside the click on Start, so the window can only be looked at in
            // its running state from the pump.
            h->pump.onPump = [](FakePump&, void* p) {
                auto* c = static_cast<Ctx*>(p);
                if (c->win->StopButton->isEnabled()) c->running = true;
                // The pump may run several times while the count stands at 200, and `pictured`
                // lets the checks and the picture happen once.
                if (!c->pictured && c->boot->blockWrites == 200) {
                    c->pictured = true;
                    QVERIFY(c->win->prgBar->isVisible());
                    QVERIFY(c->win->prgBar->value() > 150);
                    QCOMPARE(c->win->lblNote->text(), QString("Updating firmware..."));
                    SavePicture(c->win, "maintenance_update_firmware_running.png");
                }
            };
            win->WriteHexFileButton->click();
            h->pump.onPump = nullptr;
            // The checks in the hook prove nothing if it never reached them, and a failing one
            // returns from the hook only; so the test confirms here that both states were seen.
            QVERIFY(ctx.pictured && ctx.running);
            QCOMPARE(h->responder.lastText(), std::string("Successful!"));
            QCOMPARE(h->boot.blockWrites, edition == Edition::Telvik ? 768 : 544);
            QVERIFY(!win->prgBar->isVisible());
            QVERIFY(win->WriteHexFileButton->isEnabled());
            QVERIFY(!win->StopButton->isEnabled());
            QVERIFY(!h->comm1.IsOpen());
        }
    }

    // A close request during an update must stop it and still leave the window open; the same
    // request closes the window once the update is over.
    void stopAndCloseDuringAnUpdate() {
        h->boot.info[1] = 1;
        Pick(Kind2());
        struct Ctx {
            frmUpdateFirmware* win;
            BootloaderEmulator* boot;
            bool closed = false, stopped = false;
            bool closeRefused = false;
        } ctx{win.get(), &h->boot};
        h->pump.onPumpContext = &ctx;
        h->pump.onPump = [](FakePump&, void* p) {
            auto* c = static_cast<Ctx*>(p);
            if (!c->closed && c->boot->blockWrites == 20) {
                // Set before the call, so that a pump run from within close() does not ask again.
                c->closed = true;
                c->win->close();  // acts as Stop and is refused
                c->closeRefused = c->win->isVisible();
            }
        };
        win->WriteHexFileButton->click();
        h->pump.onPump = nullptr;
        QVERIFY(ctx.closeRefused);
        QVERIFY(!h->responder.anyContains("Successful!"));
        // Which message appears depends on whether the stop falls into writing a block or reading
        // it back.
        QVERIFY(h->responder.anyContains("Unable to write into program memory") ||
                h->responder.anyContains("Unable to read the programmed data"));
        // The request came at block 20, so the update ended within nine more blocks instead of
        // going on to 768.
        QVERIFY(h->boot.blockWrites < 30);
        QVERIFY(win->isVisible());
        // Once the update has ended the window closes.
        win->close();
        QVERIFY(!win->isVisible());
    }

    void stopDuringTheFirstQueryEndsTheUpdate() {
        h->boot.info[1] = 1;
        Pick(Kind2());
        // Function 0x64 is 100, the first query. Left without an answer, it keeps the update
        // waiting long enough for Stop to be pressed.
        h->boot.AddFault({BootFault::Silence, 0x64, 0, 1});
        struct Ctx {
            frmUpdateFirmware* win;
            bool stopped = false;
        } ctx{win.get()};
        h->pump.onPumpContext = &ctx;
        h->pump.onPump = [](FakePump& pump, void* p) {
            auto* c = static_cast<Ctx*>(p);
            // Waits until the fake clock has passed 1.5 seconds, when the query is out and still
            // unanswered.
            if (!c->stopped && c->win->StopButton->isEnabled() && pump.MonotonicMicros() > 1'500'000) {
                c->stopped = true;
                c->win->StopButton->click();
            }
        };
        win->WriteHexFileButton->click();
        h->pump.onPump = nullptr;
        QVERIFY(ctx.stopped);
        // The query is not repeated after Stop, and the device was never switched to its
        // bootloader.
        QCOMPARE(h->boot.requests.size(), size_t{1});
        QVERIFY(!h->boot.inBootloader);
        QVERIFY(win->WriteHexFileButton->isEnabled());
    }

    void overAPseudoTerminalADeviceThatFallsSilentEndsTheUpdate() {
        SocatPair socat;
        if (!socat.Start()) QSKIP("socat could not make a pseudo-terminal pair");
        // The harness and its fakes go first, as their destruction uninstalls the link's
        // transports; the temporary folder belongs to the test class and stays usable.
        win.reset();
        files.reset();
        h.reset();
        SelectEdition(Edition::Telvik);
        QtEventPump pump;
        EventPump* previous = SetPump(&pump);
        {
            TestResponder responder;
            TestFileDialogResponder chooser;
            BootloaderEmulator device;
            device.info[1] = 1;
            device.deviceCompat = {7, 1, 0, 3};
            // The server takes one end of the pair and the window's port the other, so each byte
            // passes through a real serial driver interface.
            PtyBootServer server(device, socat.portB());
            QVERIFY(server.Open());
            QtSerialTransport link;
            InstallLinkTransports(&link, nullptr);
            ResetLinkState();
            RememberComPort(9, socat.portA());
            gblnEthernet = false;
            gintPortSelection = 9;
            gbytModbusId = 1;
            gCommSettings.line = SerialLine{};  // 9600 baud, no parity, 8 data bits, 1 stop bit
            gstrProgramFolder = folder.path().toStdString();
            frmUpdateFirmware window;  // with its own Qt serial port
            window.show();
            chooser.Choose(File("pty.vrek", MakeKind2File("06.09.001", {7, 1, 0, 3}, 768)));
            window.BrowseBinFile->click();
            QVERIFY(window.WriteHexFileButton->isEnabled());
            // Set only after the file was picked and Start was enabled, so the device falls silent
            // during the update itself.
            device.FallSilentAfter(40);
            QElapsedTimer clock;
            clock.start();
            window.WriteHexFileButton->click();
            // The time-outs run in real time here; a minute is the limit for all waits and repeats
            // together, so an endless retry fails the test.
            QVERIFY(clock.elapsed() < 60'000);
            QVERIFY(responder.anyContains("The communication with the device was unsuccessful"));
            QVERIFY(responder.anyContains("Unable to write into program memory") ||
                    responder.anyContains("Unable to read the programmed data"));
            QVERIFY(!responder.anyContains("Successful!"));
            // The erasing was finished, in this order, and some blocks were written, so the
            // silence did come in the middle of programming.
            QCOMPARE(device.erased, (std::vector<uint8_t>{0x2A, 0x18, 0x17}));
            QVERIFY(device.blockWrites > 5);
            QVERIFY(window.WriteHexFileButton->isEnabled());
            // Taken out before `link` ends with this block, as the installed pointer would
            // otherwise outlive it.
            InstallLinkTransports(nullptr, nullptr);
        }
        // The local pump is about to end too, and the earlier one takes its place again.
        SetPump(previous);
    }
};

QTEST_MAIN(UpdateFirmwareTest)
#include "update_firmware_qtest.moc"
