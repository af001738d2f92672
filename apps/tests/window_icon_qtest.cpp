// Every window of the program shows the edition's own icon, the relay of its desktop entry.
#include "apps/register_windows.h"
#include "blocks/forms/frm_analog_scaling.h"
#include "cellmenu/forms/frm_all_comments.h"
#include "link/forms/frm_communication_error_msg.h"
#include "link/forms/frm_password_check.h"
#include "link/forms/ser_setting_form.h"
#include "link/forms/transfer_form.h"
#include "maintenance/forms/frm_clock_settings.h"
#include "maintenance/forms/frm_device_utilities.h"
#include "maintenance/forms/frm_update_firmware.h"
#include "printing/forms/print_pages_form.h"
#include "shell/forms/about_form.h"
#include "shell/forms/tests/shell_fixture.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <functional>
#include <memory>

using namespace lumora;
using namespace lumora::testing;

namespace {

// The desktop entry's picture of an edition, drawn straight from the source tree.
QImage DesktopIcon(const char* edition, int size) {
    // The edition goes into the file name as it stands, so it must be the lower-case form:
    // "telvik" gives /apps/desktop/lumora-telvik.svg.
    QSvgRenderer svg(QString(LUMORA_SOURCE_DIR) + "/apps/desktop/lumora-" + edition + ".svg");
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. The icon's uncovered areas must be transparent
    // before painting, or the pixel comparison would depend on leftover memory.
    image.fill(Qt::transparent);
    // A picture that cannot be loaded comes back as a null image, which the test can tell from a
    // drawn one with isNull().
    if (!svg.isValid()) return {};
    QPainter p(&image);
    svg.render(&p);
    return image;
}

// Brings the icon into the same pixel format as DesktopIcon, so that comparing the two images is
// decided by size and pixels and not by the format. QIcon may hand out a smaller pixmap than
// requested, and that too then counts as a difference.
QImage Shown(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Gives back a maker instead of a window, so that unrelated form classes fit into one table and
// each form is built only when its turn comes. W needs a constructor that takes the parent widget.
template <typename W>
std::function<std::unique_ptr<QWidget>(QWidget*)> Make() {
    return [](QWidget* parent) { return std::unique_ptr<QWidget>(new W(parent)); };
}

}  // namespace

// Starts the program once for each edition and compares icons pixel by pixel with the edition's
// SVG, first the application's, then the main window's, then those of the listed forms.
class WindowIconTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterSubsystemWindows(); }

    // Qt Test pairs this with the test function by the _data suffix and runs that function once
    // for each row.
    void everyWindowShowsTheEditionsIcon_data() {
        QTest::addColumn<bool>("mardun");
        QTest::newRow("Telvik") << false;
        QTest::newRow("Mardun") << true;
    }
    void everyWindowShowsTheEditionsIcon() {
        QFETCH(bool, mardun);
        const char* edition = mardun ? "mardun" : "telvik";
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        QVERIFY(run.main);
        const QImage own = DesktopIcon(edition, 32), other = DesktopIcon(mardun ? "telvik" : "mardun", 32);
        QVERIFY(!own.isNull());
        // If both pictures were equal, a window showing the wrong edition's icon would still pass
        // the comparisons below.
        QVERIFY2(own != other, "the two editions' icons differ");
        QCOMPARE(Shown(QApplication::windowIcon(), 32), own);
        QCOMPARE(Shown(QApplication::windowIcon(), 16), DesktopIcon(edition, 16));
        QCOMPARE(Shown(QApplication::windowIcon(), 64), DesktopIcon(edition, 64));
        const std::pair<const char*, std::function<std::unique_ptr<QWidget>(QWidget*)>> windows[] = {
            {"about_form", Make<about_form>()},
            {"print_pages_form", Make<print_pages_form>()},
            {"frmAllComments", Make<frmAllComments>()},
            {"frmAnalogScaling", Make<frmAnalogScaling>()},
            {"ser_setting_form", Make<ser_setting_form>()},
            {"transfer_form", Make<transfer_form>()},
            {"frmPasswordCheck", Make<frmPasswordCheck>()},
            {"frmCommunicationErrorMsg", Make<frmCommunicationErrorMsg>()},
            {"frmClockSettings", Make<frmClockSettings>()},
            {"frmDeviceUtilities", Make<frmDeviceUtilities>()},
            {"frmUpdateFirmware", Make<frmUpdateFirmware>()},
        };
        QCOMPARE(Shown(run.main->windowIcon(), 32), own);
        for (const auto& [name, make] : windows) {
            // The main window is the parent, yet the unique_ptr owns the form: it is deleted at
            // the end of each pass, also when a failed check returns early, and so leaves its
            // parent's child list.
            std::unique_ptr<QWidget> window = make(run.main);
            window->show();
            QVERIFY2(QTest::qWaitForWindowExposed(window.get()), name);
            QVERIFY2(Shown(window->windowIcon(), 32) == own, name);
            window->close();
        }
    }
};

LUMORA_QTEST_MAIN(WindowIconTest)
#include "window_icon_qtest.moc"
