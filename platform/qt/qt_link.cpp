/*
 * Runs timed waits on the Qt event loop and moves bytes over serial ports and TCP sockets through
 * plain POSIX descriptors. Each transport hands its descriptor to socket notifiers, so received
 * bytes reach its buffer only while events are processed, and the waits of the pump are what let
 * that happen. Writes go the other way and block the caller until all is sent or a deadline
 * passes. The serial side turns a COM number into a device path through a table in QSettings,
 * which the port listing and the cable finder also fill. Both transports close themselves on a
 * lost device or peer and record the cause, so their state can change during any event processing.
 */
#include "platform/qt/qt_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QThread>
#include <QTimer>

namespace lumora {

// ---- event pump ----

QtEventPump::QtEventPump() {
    clock_.start();
    // Nothing is connected to the timer: its timeout only has to wake the event loop out of
    // WaitForMoreEvents.
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
}

void QtEventPump::ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// The clock starts at one second, so a reading is never 0, even right after construction.
int64_t QtEventPump::MonotonicMicros() { return clock_.nsecsElapsed() / 1000 + 1'000'000; }

// May return well before the deadline, since the first batch of events ends it; a caller that
// needs the full time has to loop, as WaitMicros does. With 2500 us left, an exact wait arms 2 ms
// and leaves about 500 us for a later call to sleep, while the other kind arms 3 ms.
void QtEventPump::WaitOnce(int64_t deadline, bool exact) {
    const int64_t left = deadline - MonotonicMicros();
    if (left <= 0 || (exact && left < 1000)) {
        // Below the timer's millisecond: slept, then what came in meanwhile runs.
        if (left > 0) QThread::usleep(static_cast<unsigned long>(left));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // An exact wait's timer falls due at the deadline at the latest (whole milliseconds rounded
    // down; the rest is slept on the next turn), another's at the deadline at the earliest.
    const int64_t ms = exact ? left / 1000 : (left + 999) / 1000;
    // The interval is an int of milliseconds, so a very long wait is cut to the largest int and
    // goes on with the next call.
    wake_.start(static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max())));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // If another event ended the wait, the timer is still armed and would cut a later wait short.
    wake_.stop();
}

// Events run at least once, even for a zero or negative time, which counts as zero. The loop is
// needed because each WaitOnce returns after the first events it handles.
void QtEventPump::WaitMicros(int64_t micros) {
    const int64_t deadline = MonotonicMicros() + std::max<int64_t>(micros, 0);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (MonotonicMicros() < deadline) WaitOnce(deadline, false);
}

void QtEventPump::WaitForEventsMicros(int64_t micros) {
    WaitOnce(MonotonicMicros() + std::max<int64_t>(micros, 0), true);
}

// Blocks the thread without running events, so no bytes are taken from a port or socket meanwhile.
void QtEventPump::SleepMicros(int64_t micros) {
    if (micros > 0) QThread::usleep(static_cast<unsigned long>(micros));
}

// ---- COM numbers ----

namespace {
// The slash makes "ComPorts" the settings group, so these keys are the same entries that
// ComNumberForPath lists as children of that group.
QString ComKey(int com) { return QStringLiteral("ComPorts/COM%1").arg(com); }
}  // namespace

// The table wins over the default, so COM1 is /dev/ttyS0 only while no entry says otherwise. The
// path is not checked for existence; opening it reports that.
QString DevicePathForCom(int com) {
    QSettings settings;
    const QString mapped = settings.value(ComKey(com)).toString();
    if (!mapped.isEmpty()) return mapped;
    return QStringLiteral("/dev/ttyS%1").arg(com - 1);
}

void RememberComPort(int com, const QString& path) {
    QSettings settings;
    settings.setValue(ComKey(com), path);
}

// Tries three sources in order: an entry whose value is this path, the default number of a ttyS
// path, and, with assign, a new entry that is stored at once. A caller that must not change the
// settings has to pass false.
int ComNumberForPath(const QString& path, bool assign) {
    QSettings settings;
    settings.beginGroup(QStringLiteral("ComPorts"));
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys) {
        if (key.startsWith(QLatin1String("COM")) && settings.value(key).toString() == path) {
            bool ok = false;
            const int com = key.mid(3).toInt(&ok);
            if (ok && com > 0) return com;
        }
    }
    // ComKey already carries the group name, so the lookups below would search ComPorts/ComPorts
    // if the group were still open.
    settings.endGroup();
    if (path.startsWith(QLatin1String("/dev/ttyS"))) {
        bool ok = false;
        const int n = path.mid(9).toInt(&ok);
        // A ttyS path gets its default number without an entry, /dev/ttyS2 giving COM3, unless the
        // table has given that number to another path. The limit on n keeps the result within 1 to
        // 255.
        if (ok && n >= 0 && n < 255 && !settings.contains(ComKey(n + 1))) return n + 1;
    }
    if (!assign) return -1;
    for (int com = 1; com <= 255; ++com) {
        if (settings.contains(ComKey(com))) continue;
        // A number whose default device file exists is left to that device. With an empty table
        // and /dev/ttyS0 to /dev/ttyS3 present, /dev/ttyUSB0 becomes COM5.
        if (QFileInfo::exists(QStringLiteral("/dev/ttyS%1").arg(com - 1))) continue;
        settings.setValue(ComKey(com), path);
        return com;
    }
    return -1;
}

QList<QPair<int, QString>> ListComPorts() {
    QList<QPair<int, QString>> ports;
    for (const SerialPortEntry& entry : SerialPortsInSysfs(QStringLiteral("/sys"), QStringLiteral("/dev"))) {
        // Listing can write to the settings, since an unknown port gets its number here. A port is
        // left out when no number is free.
        const int com = ComNumberForPath(entry.path, true);
        if (com > 0) ports.push_back({com, entry.path});
    }
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return ports;
}

// ---- serial ports in sysfs ----

namespace {

// Gives an empty array when the attribute is missing or unreadable, so callers see that the same
// way as an empty one. Trimming removes the newline that sysfs puts after a value.
QByteArray ReadAttribute(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().trimmed();
}

// Leaves value untouched on failure. Empty text is no number, so a directory without the attribute
// simply gives false, which the walk up the device tree relies on.
bool ReadHexAttribute(const QString& path, uint16_t& value) {
    bool ok = false;
    const uint number = QString::fromLatin1(ReadAttribute(path)).toUInt(&ok, 16);
    if (!ok || number > 0xFFFF) return false;
    value = static_cast<uint16_t>(number);
    return true;
}

}  // namespace

QList<SerialPortEntry> SerialPortsInSysfs(const QString& sysRoot, const QString& devRoot) {
    QList<SerialPortEntry> ports;
    const QDir ttys(sysRoot + QStringLiteral("/class/tty"));
    // The device paths below have their symbolic links resolved, so the root must be resolved too
    // or the prefix test in the walk would fail.
    const QString top = QDir(sysRoot).canonicalPath();
    // The entries of class/tty are links to directories, which the Dirs filter accepts because it
    // follows links.
    for (const QString& name : ttys.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString entry = ttys.filePath(name);
        // Virtual terminals, the console and ptmx have no device.
        const QString device = QFileInfo(entry + QStringLiteral("/device")).canonicalFilePath();
        if (device.isEmpty()) continue;
        // The 8250 driver makes a ttyS for every port it may have; one without a UART has type 0.
        if (name.startsWith(QLatin1String("ttyS")) && ReadAttribute(entry + QStringLiteral("/type")) == "0") continue;
        SerialPortEntry port;
        port.path = devRoot + QLatin1Char('/') + name;
        // The USB device (the bridge) is the first parent with vendor and product ids; its
        // interface and the tty sit below it.
        for (QDir dir(device); dir.absolutePath().startsWith(top) && dir.absolutePath() != top;) {
            // Both ids must parse in the same directory before either is stored, so a port that is
            // not on USB keeps the zeros of its entry.
            uint16_t vendor = 0, product = 0;
            if (ReadHexAttribute(dir.filePath(QStringLiteral("idVendor")), vendor) &&
                ReadHexAttribute(dir.filePath(QStringLiteral("idProduct")), product)) {
                port.usb = true;
                port.vendorId = vendor;
                port.productId = product;
                // A device without a serial number gives an empty string here and still counts as
                // a USB port.
                port.serialNumber = QString::fromLatin1(ReadAttribute(dir.filePath(QStringLiteral("serial"))));
                break;
            }
            if (!dir.cdUp()) break;
        }
        ports.push_back(port);
    }
    return ports;
}

// ---- serial port ----

namespace {

// O_NOCTTY keeps the tty from becoming the controlling terminal of the process. O_NONBLOCK lets
// the open return without waiting for a carrier and makes an empty queue read as EAGAIN, on which
// TakeBytes depends. O_CLOEXEC keeps the descriptor out of programs started from this one.
constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

std::string SystemText(int error) { return std::strerror(error); }

// The errors of an open that say the port's device is not there.
bool DeviceIsGone(int error) { return error == ENOENT || error == ENODEV || error == ENXIO || error == EIO; }

// What the user reads when a port does not open, with the device's path.
std::string OpenErrorText(const QString& path, int error) {
    const std::string port = "The serial port " + path.toStdString();
    // EWOULDBLOCK comes from the flock in OpenExclusive and EBUSY from the exclusive flag, so both
    // mean another holder. ENOTTY comes from a terminal call on a file that is no tty.
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return port + " does not exist (no such device).";
        case EACCES:
        case EPERM:
            return PermissionDeniedText(path, PermissionsOfPort(path));
        case EBUSY:
        case EWOULDBLOCK:
            return port + " is busy: another program (or another window) is using it.";
        case ENOTTY:
            return port + " is not a serial port.";
        default:
            return port + " cannot be opened: " + SystemText(error) + ".";
    }
}

// Every byte a read may take from a descriptor for one readiness event: a peer that never stops
// sending is read in turns with the other events of the loop, never without end.
constexpr size_t kReadChunkBytes = 4096;
// At 4096 bytes a chunk, one event takes at most 65536 bytes. What is left keeps the descriptor
// readable, so the notifier fires again on the next turn.
constexpr int kReadChunksPerEvent = 16;

// Opens a tty for reading and writing, held exclusively. -1 with errno set on failure.
int OpenExclusive(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const int fd = ::open(file.constData(), kOpenFlags);
    if (fd < 0) return -1;
    // The flock refuses a second opener that asks for it, root and this program included;
    // TIOCEXCL then refuses any further open of the device but root's. A tty another opener
    // already holds exclusively (only root gets this far) is busy, and its flag stays its own.
    int exclusive = 0;
    int error = 0;
    // A failure of this query is not an error by itself; the flock and TIOCEXCL then decide.
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        error = EBUSY;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::close(fd);
        // The close may overwrite errno, so the saved cause is put back for the caller to read.
        errno = error;
        return -1;
    }
    return fd;
}

// Closes a tty that OpenExclusive opened. The exclusive flag belongs to the device, not to the
// descriptor: a pseudo-terminal keeps it after the close while its master side is open, and
// every later open but root's (this program's own next one included) would be refused as busy.
void CloseExclusive(int fd) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

// Only exact rates match and none is rounded: 9600 gives B9600, while 14400 gives false and leaves
// speed as it was.
bool SpeedOf(uint32_t baud, speed_t& speed) {
    static constexpr std::pair<uint32_t, speed_t> kSpeeds[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
        {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
        {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
        {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
        {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto& [rate, value] : kSpeeds) {
        if (rate == baud) {
            speed = value;
            return true;
        }
    }
    return false;
}

// A steady clock, so a change of the system time neither shortens nor stretches a write's
// deadline.
int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Writes every byte to a non-blocking descriptor; a full queue is waited for with poll() until
// the deadline. 0, or the errno of the failure (ETIMEDOUT when the deadline passed).
int WriteAll(int fd, const uint8_t* data, size_t size, int64_t waitMs, bool socket) {
    // One deadline covers the whole buffer, however many partial writes it takes. On failure some
    // bytes may already have been sent, and the caller is not told how many.
    const int64_t deadline = SteadyMillis() + waitMs;
    size_t done = 0;
    while (done < size) {
        const ssize_t n =
            socket ? ::send(fd, data + done, size - done, MSG_NOSIGNAL) : ::write(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        const int64_t left = deadline - SteadyMillis();
        if (left <= 0) return ETIMEDOUT;
        pollfd ready{fd, POLLOUT, 0};
        // Only a failure of poll itself matters here. On a timeout or an error condition of the
        // descriptor the loop tries the write again, which gives the real errno or meets the
        // deadline.
        if (::poll(&ready, 1, static_cast<int>(left)) < 0 && errno != EINTR) return errno;
    }
    return 0;
}

std::string OctalMode(mode_t mode) {
    // The mask leaves at most four octal digits, such as 0660, so the text and its terminator fit.
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

bool HasGroup(const std::vector<gid_t>& groups, gid_t group) {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

}  // namespace

PortPermissions PermissionsOfPort(const QString& path) {
    PortPermissions port;
    port.userId = ::geteuid();
    struct stat status {};
    // If the file cannot be examined, mode, owner and group keep their zeros; the groups of the
    // user are still collected.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        port.mode = status.st_mode & 07777;
        port.ownerId = status.st_uid;
        port.groupId = status.st_gid;
        if (const group* entry = ::getgrgid(status.st_gid); entry && entry->gr_name) port.groupName = entry->gr_name;
    }
    port.processGroups.push_back(::getegid());
    // A size of 0 only asks for the number of groups. The effective group was added first because
    // the system need not include it in this list; a duplicate does no harm to a membership test.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<size_t>(count));
        const int got = ::getgroups(count, groups.data());
        if (got > 0) port.processGroups.insert(port.processGroups.end(), groups.begin(), groups.begin() + got);
    }
    if (const passwd* account = ::getpwuid(port.userId); account && account->pw_name) {
        int wanted = 64;
        std::vector<gid_t> groups(static_cast<size_t>(wanted));
        // When 64 places are too few, the call fails and puts the needed number in wanted. An
        // account in 80 groups thus gets a second call with 80 places, and the list is cut to the
        // number really filled in.
        if (::getgrouplist(account->pw_name, account->pw_gid, groups.data(), &wanted) < 0 && wanted > 0) {
            groups.resize(static_cast<size_t>(wanted));
            if (::getgrouplist(account->pw_name, account->pw_gid, groups.data(), &wanted) < 0) wanted = 0;
        }
        groups.resize(static_cast<size_t>(std::max(wanted, 0)));
        port.accountGroups = std::move(groups);
    }
    return port;
}

std::string PermissionDeniedText(const QString& path, const PortPermissions& port) {
    const std::string denied = "The serial port " + path.toStdString() + " cannot be opened: permission denied.";
    const std::string group = port.groupName.empty() ? "number " + std::to_string(port.groupId) : port.groupName;
    constexpr mode_t kReadWrite = 06;
    // The owner comes first because the system judges an owner by the owner bits alone. With mode
    // 0460 the owner has 4, read without write, so the open fails whatever the group bits allow.
    if (port.ownerId == port.userId && ((port.mode >> 6) & kReadWrite) != kReadWrite)
        return denied + " The port does not let its owner, this user, read and write it (mode " + OctalMode(port.mode) +
               ").";
    // Both bits are needed because the port is opened for reading and writing: mode 0620 gives the
    // group 2, which is not 6. This goes before the membership tests, as joining such a group
    // would not help.
    if (((port.mode >> 3) & kReadWrite) != kReadWrite)
        return denied + " The port gives its group (" + group + ") no read and write access (mode " +
               OctalMode(port.mode) +
               "): joining the group does not help; the port's permissions must let the group read and write it.";
    // The groups of the process are tested before those of the account. Only a group found in the
    // account alone means that a new login is needed.
    if (HasGroup(port.processGroups, port.groupId))
        return denied + " The user is a member of the group that owns the port (" + group +
               ") and the membership is active; the system refuses the access for another reason.";
    if (HasGroup(port.accountGroups, port.groupId))
        return denied + " The user is a member of the group that owns the port (" + group +
               "), but the membership is not active in this login: it counts from the next login.";
    return denied + " The user must be a member of the group that owns the port (" + group +
           "); the membership counts from the next login.";
}

bool SerialPortCanOpen(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const int fd = ::open(file.constData(), kOpenFlags);
    if (fd < 0) return false;
    // An flock belongs to one open of the file, so a port this program already holds counts as
    // taken too. The close that follows releases the lock, and no exclusive flag or line setting
    // is touched.
    const bool available = ::isatty(fd) == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return available;
}

QtSerialTransport::QtSerialTransport() : readable_(QSocketNotifier::Read) {
    // The notifier has no descriptor yet and stays idle until Open gives it one and enables it.
    QObject::connect(&readable_, &QSocketNotifier::activated, &readable_, [this] { TakeBytes(); });
}

QtSerialTransport::~QtSerialTransport() { Close(); }

// Closes the current port first, so a failed open leaves no port open. Members that describe the
// open port are set only after every step has succeeded; each earlier return closes the descriptor
// itself.
bool QtSerialTransport::Open(std::string& error) {
    Close();
    const QString path = DevicePathForCom(com_);
    const SerialLine line = settings_;
    speed_t speed = B9600;
    // A rate of 0 means 9600, the same value that Write assumes for its timeout.
    if (line.baudRate != 0 && !SpeedOf(line.baudRate, speed)) {
        error = "The serial port " + path.toStdString() + " cannot run at " + std::to_string(line.baudRate) + " baud.";
        return false;
    }
    const int fd = OpenExclusive(path);
    if (fd < 0) {
        const int failure = errno;
        error = OpenErrorText(path, failure);
        // The cause is kept only when the error says the device is missing. A busy port or a
        // refused permission clears it, so GoneCause does not report a device that is still there.
        goneCause_ = DeviceIsGone(failure) ? error : std::string();
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int failure = errno;
        error = OpenErrorText(path, failure);
        goneCause_ = DeviceIsGone(failure) ? error : std::string();
        CloseExclusive(fd);
        return false;
    }
    ::cfmakeraw(&tio);
    // The driver may keep the modes of an earlier user of the port, so flow control and parity
    // marking are cleared explicitly, as cfmakeraw does not cover them all.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | PARMRK);
    tio.c_iflag |= IGNPAR;
    // Size, parity and stop bits are cleared before the wanted ones are set, or old bits would mix
    // with them. For 7 data bits, even parity and 1 stop bit the result is CS7 with PARENB. Values
    // other than 7 data bits or 2 stop bits fall back to 8 and 1.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | (line.dataBits == 7 ? CS7 : CS8);
    if (line.parity != SerialParity::None) tio.c_cflag |= PARENB;
    if (line.parity == SerialParity::Odd) tio.c_cflag |= PARODD;
    if (line.stopBits == 2) tio.c_cflag |= CSTOPB;
    // One byte satisfies a read, so that an empty queue reads as EAGAIN and end of file means
    // a hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    bool set = ::tcsetattr(fd, TCSANOW, &tio) == 0;
    int refusal = set ? 0 : errno;
    // The path may be a link to the pseudo-terminal, so it is resolved before the prefix is
    // compared.
    if (!set && QFileInfo(path).canonicalFilePath().startsWith(QLatin1String("/dev/pts/"))) {
        // A pseudo-terminal has no parity and no 7-bit characters: it takes the rest of the
        // line. A real device that refuses the line is refused with its reason, never changed
        // behind the user's back.
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD);
        tio.c_cflag |= CS8;
        set = ::tcsetattr(fd, TCSANOW, &tio) == 0;
        if (!set) refusal = errno;
    }
    if (!set) {
        error = "The serial port " + path.toStdString() + " refused its settings: " + SystemText(refusal) + ".";
        CloseExclusive(fd);
        return false;
    }
    ::tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    goneCause_.clear();
    opened_ = OpenedPort{path, line};
    // Assigning a descriptor leaves the notifier disabled, so it has to be enabled afterwards each
    // time.
    readable_.setSocket(fd_);
    readable_.setEnabled(true);
    return true;
}

// The notifier is switched off before the descriptor closes, or the loop would watch a number the
// system may hand out again. Unread bytes are dropped. goneCause_ is kept, because TakeBytes and
// Write set it just before they call this.
void QtSerialTransport::Close() {
    if (fd_ < 0) return;
    readable_.setEnabled(false);
    CloseExclusive(fd_);
    fd_ = -1;
    received_.clear();
}

void QtSerialTransport::TakeBytes() {
    uint8_t chunk[kReadChunkBytes];
    for (int chunks = 0; fd_ >= 0 && chunks < kReadChunksPerEvent;) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            KeepReceived(received_, chunk, static_cast<size_t>(n));
            // A read shorter than the chunk has emptied the queue, so a further read is not
            // needed; later bytes raise a new event.
            if (static_cast<size_t>(n) < sizeof chunk) return;
            ++chunks;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // End of file (a hang-up) or an error (EIO: the device went away) ends the port.
        goneCause_ = "The serial port " + opened_.portName.toStdString() + " was disconnected (" +
                     (n == 0 ? std::string("hang-up") : SystemText(errno)) + ").";
        Close();
    }
}

bool QtSerialTransport::Write(const uint8_t* data, size_t size, std::string& error) {
    if (fd_ < 0) {
        error = "The serial port is not open.";
        return false;
    }
    // A full output queue drains at the line's rate: twice the bytes' time on the wire and a
    // second more before the write gives up.
    const uint32_t baud = opened_.line.baudRate > 0 ? opened_.line.baudRate : 9600;
    // A byte takes about 10 bits on the wire, or 10,000 / baud milliseconds, and the factor 20,000
    // doubles that. For 256 bytes at 9600 baud this gives 1000 + 533 = 1533 ms.
    const int64_t waitMs = 1000 + static_cast<int64_t>(size) * 20'000 / baud;
    const int failure = WriteAll(fd_, data, size, waitMs, false);
    if (failure == 0) return true;
    error = failure == ETIMEDOUT ? "Writing to the serial port " + opened_.portName.toStdString() + " timed out."
                                 : "Writing to the serial port " + opened_.portName.toStdString() +
                                       " failed: " + SystemText(failure) + ".";
    // Only these errors close the port. After a timeout it stays open, possibly with part of the
    // data sent.
    if (failure == EIO || failure == ENXIO || failure == ENODEV) {
        // The device went away.
        goneCause_ = error;
        Close();
    }
    return false;
}

size_t QtSerialTransport::BytesAvailable() { return fd_ >= 0 ? received_.size() : 0; }

std::vector<uint8_t> QtSerialTransport::ReadAll() {
    if (fd_ < 0) return {};
    std::vector<uint8_t> bytes;
    // The swap hands over the whole buffer without copying and leaves an empty one for the next
    // bytes.
    bytes.swap(received_);
    return bytes;
}

// ---- TCP client ----

QtTcpTransport::QtTcpTransport() : readable_(QSocketNotifier::Read), writable_(QSocketNotifier::Write) {
    QObject::connect(&readable_, &QSocketNotifier::activated, &readable_, [this] { TakeBytes(); });
    QObject::connect(&writable_, &QSocketNotifier::activated, &writable_, [this] { ConnectFinished(); });
    failSoon_.setSingleShot(true);
    QObject::connect(&failSoon_, &QTimer::timeout, &failSoon_, [this] { Fail(pendingError_); });
}

// The address list outlives Close, since it belongs to the host and not to one socket; it is freed
// here or by the next ConnectTo.
QtTcpTransport::~QtTcpTransport() {
    Close();
    if (found_) ::freeaddrinfo(found_);
}

int QtTcpTransport::ErrorNumber(int systemError) {
    switch (systemError) {
        case ECONNREFUSED:
            return kTcpErrorRefused;
        case ECONNRESET:
        case EPIPE:
            return kTcpErrorAborted;
        // Other failures, an unreachable network among them, are reported as a timeout too.
        default:
            return kTcpErrorTimedOut;
    }
}

// Returns before the connection stands; the outcome shows later in State or as a raised error. A
// name lookup, however, runs inside this call and blocks the thread until it ends. Even failures
// found here go through FailSoon, so the caller is never re-entered.
void QtTcpTransport::ConnectTo(const std::string& host, int port) {
    Close();
    if (found_) ::freeaddrinfo(found_);
    found_ = nullptr;
    next_ = nullptr;
    host_ = host;
    port_ = static_cast<uint16_t>(port);
    failed_ = false;
    // A numeric address first; a name is looked up only when the text is none.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    const std::string service = std::to_string(port_);
    if (::getaddrinfo(host_.c_str(), service.c_str(), &hints, &found_) != 0) {
        found_ = nullptr;
        // AI_ADDRCONFIG leaves out address families for which this machine has no address
        // configured.
        hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
        if (host_.empty() || ::getaddrinfo(host_.c_str(), service.c_str(), &hints, &found_) != 0) {
            found_ = nullptr;
            FailSoon(kHostNotFound);
            return;
        }
    }
    next_ = found_;
    int error = ECONNREFUSED;
    if (!ConnectNext(error)) FailSoon(ErrorNumber(error));
}

bool QtTcpTransport::ConnectNext(int& error) {
    while (next_) {
        const addrinfo* address = next_;
        // Moves on before the attempt, so an address that fails, now or later in ConnectFinished,
        // is not tried again.
        next_ = next_->ai_next;
        const int fd =
            ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        // Turns off the gathering of small writes, so a short request leaves at once.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // A connect that succeeds at once takes the same path as one under way: a connected socket
        // is writable, so ConnectFinished runs from the event loop in both cases.
        if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0 || errno == EINPROGRESS) {
            fd_ = fd;
            connecting_ = true;
            writable_.setSocket(fd_);
            writable_.setEnabled(true);
            return true;
        }
        error = errno;
        ::close(fd);
    }
    return false;
}

void QtTcpTransport::ConnectFinished() {
    if (fd_ < 0 || !connecting_) return;
    writable_.setEnabled(false);
    int error = 0;
    socklen_t length = sizeof error;
    // Writability only says that the attempt has ended. SO_ERROR tells how, with 0 for success.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == 0) {
        connecting_ = false;
        readable_.setSocket(fd_);
        readable_.setEnabled(true);
        return;
    }
    // The host's next address, if it has one (a name may stand for IPv6 and IPv4 addresses).
    ::close(fd_);
    fd_ = -1;
    connecting_ = false;
    // If later addresses fail at once, error holds the failure of the last one. Fail may be called
    // directly because this already runs from the event loop.
    if (!ConnectNext(error)) Fail(ErrorNumber(error));
}

void QtTcpTransport::TakeBytes() {
    uint8_t chunk[kReadChunkBytes];
    for (int chunks = 0; fd_ >= 0 && !connecting_ && chunks < kReadChunksPerEvent;) {
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            KeepReceived(received_, chunk, static_cast<size_t>(n));
            if (static_cast<size_t>(n) < sizeof chunk) return;
            ++chunks;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // The device closed the connection (0) or reset it: no error of the link's; the link
        // sees kTcpClosedByPeer. Another failure is an error.
        if (n == 0 || errno == ECONNRESET) {
            Close();
            // Set after Close, which clears the flag.
            closedByPeer_ = true;
            return;
        }
        Fail(ErrorNumber(errno));
    }
}

// The error is raised last, when the socket is closed and State gives kTcpError. A handler may
// therefore start a new connection, and nothing here overwrites its state afterwards.
void QtTcpTransport::Fail(int number) {
    Close();
    failed_ = true;
    RaiseError(number);
}

void QtTcpTransport::FailSoon(int number) {
    pendingError_ = number;
    // A zero timer fires on the next turn of the event loop. Close stops it, so an error not yet
    // raised is dropped when the link closes or connects anew.
    failSoon_.start(0);
}

bool QtTcpTransport::Open(std::string&) {
    // The result is always true and the error text stays unset, because failures come later
    // through RaiseError.
    ConnectTo(host_, port_);
    return true;
}

void QtTcpTransport::Close() {
    // These resets come before the descriptor test, since a pending error or a closed-by-peer mark
    // exists while no socket is open. failed_ is left alone, so State keeps giving kTcpError until
    // the next ConnectTo.
    failSoon_.stop();
    closedByPeer_ = false;
    received_.clear();
    if (fd_ < 0) return;
    readable_.setEnabled(false);
    writable_.setEnabled(false);
    ::close(fd_);
    fd_ = -1;
    connecting_ = false;
}

bool QtTcpTransport::IsOpen() const { return State() == kTcpConnected; }

int QtTcpTransport::State() const {
    // The order matters: an open descriptor outranks the flags left by earlier connections, and a
    // pending error hides an older failure.
    if (fd_ >= 0) return connecting_ ? kTcpConnecting : kTcpConnected;
    if (failSoon_.isActive()) return kTcpConnecting;  // the error comes from the event loop
    if (closedByPeer_) return kTcpClosedByPeer;
    return failed_ ? kTcpError : kTcpClosed;
}

bool QtTcpTransport::Write(const uint8_t* data, size_t size, std::string& error) {
    if (fd_ < 0 || connecting_) {
        error = "The connection is not open.";
        return false;
    }
    // Blocks the caller for up to 5 seconds without running events, so received bytes wait in the
    // socket meanwhile.
    const int failure = WriteAll(fd_, data, size, 5000, true);
    if (failure == 0) return true;
    if (failure == EPIPE || failure == ECONNRESET) {
        // The device closed the connection before its end of file was read.
        Close();
        closedByPeer_ = true;
        error = "The device closed the connection.";
        return false;
    }
    // These failures leave the connection open, and part of the data may already have been sent.
    error = failure == ETIMEDOUT ? std::string("Sending to the device timed out.")
                                 : "Sending to the device failed: " + SystemText(failure) + ".";
    return false;
}

size_t QtTcpTransport::BytesAvailable() { return received_.size(); }

std::vector<uint8_t> QtTcpTransport::ReadAll() {
    std::vector<uint8_t> bytes;
    bytes.swap(received_);
    return bytes;
}

// ---- USB cable ----

QList<SerialPortEntry> QtUsbCableFinder::Cables() const {
    QList<SerialPortEntry> cables;
    // The tree is scanned afresh on each call, so plugging or unplugging a cable shows at once,
    // but an index from an earlier call may then mean another cable.
    for (const SerialPortEntry& entry : SerialPortsInSysfs(sysRoot_, devRoot_)) {
        if (entry.usb && entry.vendorId == kVendorId && entry.productId == kProductId) cables.push_back(entry);
    }
    return cables;
}

int QtUsbCableFinder::CountDevices() { return static_cast<int>(Cables().size()); }

bool QtUsbCableFinder::Identity(int index, UsbCableIdentity& identity) {
    const QList<SerialPortEntry> cables = Cables();
    if (index < 0 || index >= cables.size()) return false;
    const SerialPortEntry& cable = cables[index];
    identity.vendorId = cable.vendorId;
    identity.productId = cable.productId;
    // The serial number is kept as Latin-1 bytes, the form LookUpPortNumber compares, so an
    // identity from here matches its own cable again.
    const QByteArray serial = cable.serialNumber.toLatin1();
    identity.serial.assign(serial.begin(), serial.end());
    return true;
}

// Finds the cable by its ids and serial number instead of its index, so it may have moved to
// another device file. If several cables match, as two without a serial number would, the first in
// name order is taken.
int QtUsbCableFinder::LookUpPortNumber(const UsbCableIdentity& identity) {
    const QByteArray serial(reinterpret_cast<const char*>(identity.serial.data()),
                            static_cast<qsizetype>(identity.serial.size()));
    for (const SerialPortEntry& cable : Cables()) {
        if (cable.vendorId == identity.vendorId && cable.productId == identity.productId &&
            cable.serialNumber.toLatin1() == serial) {
            // A cable without a number gets one here, which is stored in the settings.
            return ComNumberForPath(cable.path, true);
        }
    }
    return -1;
}

}  // namespace lumora
