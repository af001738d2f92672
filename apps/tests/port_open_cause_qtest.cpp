// A COM port the program cannot open, on every road of the whole program that opens one for
// the user: the box shown holds the serial failure warning and, on a line of its own, the
// port's own reason (missing, not a serial port, busy, permission denied with the group to
// join). The program's own serial control opens the port, as start-up installs it.
#include "apps/register_windows.h"
#include "link/forms/ser_setting_form.h"
#include "link/modbus_link.h"
#include "maintenance/firmware_series.h"
#include "maintenance/testing/bootloader_emulator.h"
#include "model/testing/program_builder.h"
#include "platform/qt/qt_link.h"
#include "shell/forms/tests/shell_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <QComboBox>
#include <QPushButton>
#include <QSettings>

using namespace lumora;
using namespace lumora::testing;

namespace {

constexpr int kCom = 4;        // the port the program is set to
constexpr int kHolderCom = 5;  // another control's name for the same device (the busy cause)

// A pseudo-terminal's slave side, there while the master is open.
struct Pty {
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(ptsname(master));
    }
    ~Pty() {
        if (master >= 0) ::close(master);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    int master = -1;
    QString slave;
};

// Why the port does not open, and the words of the reason the box must hold.
enum class Cause { Missing, RegularFile, DevNull, Busy, PermissionDenied };

// The port of one cause, in place while it lives.
struct BadPort {
    explicit BadPort(Cause cause) {
        switch (cause) {
            case Cause::Missing:
                path = dir.path() + "/ttyGone";
                break;
            case Cause::RegularFile: {
                path = dir.path() + "/ttyPlain";
                QFile file(path);
                if (file.open(QIODevice::WriteOnly)) file.write("not a port\n");
                break;
            }
            case Cause::DevNull:
                path = "/dev/null";
                break;
            case Cause::Busy: {
                path = pty.slave;
                RememberComPort(kHolderCom, path);
                holder.SetPortNumber(kHolderCom);
                std::string error;
                ready = holder.Open(error);
                break;
            }
            case Cause::PermissionDenied:
                path = pty.slave;
                ready = ::chmod(QFile::encodeName(path).constData(), 0) == 0;
                break;
        }
        ready = ready && !path.isEmpty();
    }
    QTemporaryDir dir;
    Pty pty;
    QtSerialTransport holder;
    QString path;
    bool ready = true;
};

// True when this process opens a file that its mode forbids to everybody (root can).
bool OpensAnyFile() {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path() + "/locked");
    const int made = ::open(path.constData(), O_CREAT | O_WRONLY, 0);
    if (made < 0) return false;
    ::close(made);
    const int fd = ::open(path.constData(), O_RDWR);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Clicks the button of the modal window once it is up, then closes the window.
void ClickIn(const char* window, const char* button, bool* clicked) {
    WhenModal(window, [button, clicked](QWidget* w) {
        if (auto* b = w->findChild<QPushButton*>(button); b && b->isEnabled()) {
            *clicked = true;
            b->click();
        }
        w->close();
    });
}

// The words a refused port's reason has for its permissions (every bit cleared): the port is the
// user's own (a pseudo-terminal the test made) and does not let its owner in, or it belongs to
// another and gives the group that owns it, named as the system tells it, nothing.
QString PermissionWords(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return "(no such port)";
    if (status.st_uid == ::geteuid()) return "does not let its owner, this user, read and write it (mode 0000)";
    const group* entry = ::getgrgid(status.st_gid);
    const QString name = entry ? QString::fromLocal8Bit(entry->gr_name) : "number " + QString::number(status.st_gid);
    return "group (" + name + ") no read and write access (mode 0000)";
}

// The reason's words, with the port's own permission words in place of %group%.
QStringList ReasonFor(const QStringList& reason, const QString& path) {
    QStringList words;
    for (const QString& w : reason) words << (w == "%group%" ? PermissionWords(path) : w);
    return words;
}

// One box tells of the failure: the warning, a blank line, the port's reason with its path.
void CheckTheBox(const TestResponder& responder, const QString& path, const QStringList& reason) {
    const std::string warning = std::string(kSerialFailureText) + "\n\n";
    int boxes = 0;
    for (const MessageRequest& box : responder.shown()) {
        if (box.text.rfind(warning, 0) != 0) continue;
        ++boxes;
        const QString cause = QString::fromStdString(box.text.substr(warning.size()));
        QVERIFY2(cause.startsWith("The serial port " + path + " "), qPrintable(cause));
        for (const QString& words : reason) QVERIFY2(cause.contains(words), qPrintable(cause));
        QCOMPARE(box.icon, MsgIcon::Critical);
    }
    QVERIFY2(boxes == 1, responder.lastText().c_str());
}

}  // namespace

class PortOpenCauseTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;  // the COM table of this test only

private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        RegisterSubsystemWindows();
        InstallQtLinkServices();
    }

    void theBoxTellsWhyThePortDoesNotOpen_data() {
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QStringList>("reason");
        const struct {
            Cause cause;
            const char* name;
            QStringList reason;
        } causes[] = {
            {Cause::Missing, "missing", {"does not exist"}},
            {Cause::RegularFile, "regular file", {"is not a serial port"}},
            {Cause::DevNull, "/dev/null", {"/dev/null is not a serial port"}},
            {Cause::Busy, "busy", {"is busy: another program"}},
            {Cause::PermissionDenied, "permission denied", {"permission denied", "%group%"}},
        };
        const char* roads[] = {"Transfer Device > PC", "Transfer PC > Device", "Device clock",
                               "Device utilities",     "Update firmware",      "With Device"};
        for (const auto& c : causes)
            for (const char* road : roads)
                QTest::newRow(qPrintable(QString("%1, %2").arg(c.name, road))) << int(c.cause) << road << c.reason;
    }

    void theBoxTellsWhyThePortDoesNotOpen() {
        QFETCH(int, cause);
        QFETCH(QString, road);
        QFETCH(QStringList, reason);
        if (Cause(cause) == Cause::PermissionDenied && OpensAnyFile())
            QSKIP("this user opens a file whatever its permissions (root); the ordinary user's run covers it");
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        BadPort port{Cause(cause)};
        QVERIFY(port.ready);
        RememberComPort(kCom, port.path);
        gblnEthernet = false;
        gintPortSelection = kCom;

        bool clicked = true;
        if (road == "Transfer Device > PC" || road == "Transfer PC > Device") {
            // A program the checker passes, for the way to the device.
            lumora::testing::PutRung(0, kKindInputI, 1, kCoilContactor, kKindRelayM, 1);
            clicked = false;
            ClickIn("transfer_form", road.endsWith("> PC") ? "leg_to_pc" : "pc_to_leg", &clicked);
            run.Trigger("mnuTransferProg");
        } else if (road == "Device clock") {
            clicked = false;
            ClickIn("frmClockSettings", "cmdReadClock", &clicked);
            run.Trigger("mnuTransferDeviceClock");
        } else if (road == "Device utilities") {
            clicked = false;
            ClickIn("frmDeviceUtilities", "btnDeviceStop", &clicked);
            run.Trigger("mnuConfigDeviceUtilities");
        } else if (road == "Update firmware") {
            const std::string file = run.Path("new.vrek");
            WriteFile(file, MakeKind2File("06.09.001", {7, 1, 0, 3}, Kind2RecordCount(7)));
            run.dialogs.Choose(file);
            clicked = false;
            WhenModal("frmUpdateFirmware", [&clicked](QWidget* w) {
                w->findChild<QPushButton*>("BrowseBinFile")->click();
                if (auto* start = w->findChild<QPushButton*>("WriteHexFileButton"); start->isEnabled()) {
                    clicked = true;
                    start->click();
                }
                w->close();
            });
            run.Trigger("mnuFileUpdateFirware");
        } else {
            run.Trigger("mnuSimulateWithPLC");
        }
        QVERIFY2(clicked, "the road's button was not there to click");

        CheckTheBox(run.responder, port.path, ReasonFor(reason, port.path));
        QVERIFY(!gblnRunMode);
        QSettings().remove("ComPorts");
    }

    // A port of root's that gives its group nothing (a console, mode 0600): the reason names the
    // group that really owns it and says that its mode keeps the group out, whatever groups the
    // user has.
    void aPortOfAnotherUserNamesItsRealGroup() {
        if (OpensAnyFile())
            QSKIP("this user opens a file whatever its permissions (root); the ordinary user's run covers it");
        QString path;
        struct stat status {};
        for (const char* candidate : {"/dev/tty1", "/dev/tty2", "/dev/console", "/dev/ttyS0", "/dev/tty0"}) {
            if (::stat(candidate, &status) == 0 && S_ISCHR(status.st_mode) && status.st_uid != ::geteuid() &&
                (status.st_mode & 0066) == 0) {
                path = candidate;
                break;
            }
        }
        if (path.isEmpty()) QSKIP("this system has no terminal device that keeps its group and others out");
        RememberComPort(kCom, path);
        QtSerialTransport port;
        port.SetPortNumber(kCom);
        std::string error;
        QVERIFY(!port.Open(error));
        const group* entry = ::getgrgid(status.st_gid);
        QVERIFY(entry != nullptr);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        QCOMPARE(QString::fromStdString(error),
                 "The serial port " + path + " cannot be opened: permission denied. The port gives its group (" +
                     QString::fromLocal8Bit(entry->gr_name) + ") no read and write access (mode " + mode +
                     "): joining the group does not help; the port's permissions must let the group read and "
                     "write it.");
        QVERIFY(port.GoneCause().empty());  // a port refused is there all the same
        QSettings().remove("ComPorts");
    }

    void commPortSettingsReadParameters_data() {
        QTest::addColumn<int>("cause");
        QTest::addColumn<QStringList>("reason");
        QTest::newRow("busy") << int(Cause::Busy) << QStringList{"is busy: another program"};
        QTest::newRow("permission denied")
            << int(Cause::PermissionDenied) << QStringList{"permission denied", "%group%"};
    }

    // Comm Port Settings lists the ports that open; one that stops opening after the list was
    // made (another program takes it, its permissions change) is refused by Read Parameters
    // with its reason.
    void commPortSettingsReadParameters() {
        QFETCH(int, cause);
        QFETCH(QStringList, reason);
        if (Cause(cause) == Cause::PermissionDenied && OpensAnyFile())
            QSKIP("this user opens a file whatever its permissions (root); the ordinary user's run covers it");
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        const QString path = pty.slave;
        RememberComPort(kCom, path);
        RememberComPort(kHolderCom, path);
        gblnEthernet = false;
        gintPortSelection = kCom;
        ser_setting_form::SetPortLister([path] { return QList<QPair<int, QString>>{{kCom, path}}; });
        QtSerialTransport holder;
        holder.SetPortNumber(kHolderCom);
        bool clicked = false;
        WhenModal("ser_setting_form", [&](QWidget* d) {
            auto* ports = d->findChild<QComboBox*>("cmbCommPort");
            std::string error;
            const bool changed =
                Cause(cause) == Cause::Busy ? holder.Open(error) : ::chmod(QFile::encodeName(path).constData(), 0) == 0;
            if (ports->currentData().toInt() == kCom && changed) {
                clicked = true;
                d->findChild<QPushButton*>("btnReadPara")->click();
            }
            d->close();
        });
        run.Trigger("mnuOptionCommPort");
        ser_setting_form::SetPortLister(nullptr);
        QVERIFY2(clicked, "the port was not listed and chosen, or its cause not in place");
        CheckTheBox(run.responder, path, ReasonFor(reason, path));
        QSettings().remove("ComPorts");
    }
};

LUMORA_QTEST_MAIN(PortOpenCauseTest)
#include "port_open_cause_qtest.moc"
