// The whole-file reader: a regular file is read whole or to its bound; a FIFO, a device, a
// socket, a folder, a link loop or a missing file is refused at once, before anything is read.
#include "platform/file_reader.h"

#include "platform/tests/hang_watchdog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumora {
namespace {

// Reads files of many kinds through ReadRegularFile and compares both the error and the bytes
// handed back. The fixture makes a folder for each test, and Write puts exact bytes into it. One
// test varies the bound on a regular file; the other goes through entries that must be refused,
// each under a watchdog, since a plain open of some of them would wait for good. The output starts
// with old contents, so a reader that failed to clear it would be noticed.
class FileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumora-reader-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // The folder may hold a FIFO, a socket and links; rm removes these as entries and does not
        // follow the links.
        const std::string command = "rm -rf '" + folder_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string Write(const char* name, const std::string& bytes) {
        const std::string path = folder_ + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        return path;
    }
    std::string folder_;
};

TEST_F(FileReaderTest, ARegularFileIsReadWholeOrToItsBound) {
    const std::string path = Write("pump.lx4", std::string("line\r\n\0\xff", 8));
    std::string bytes;
    EXPECT_FALSE(ReadRegularFile(path, bytes));
    EXPECT_EQ(bytes, std::string("line\r\n\0\xff", 8));

    // The file has 8 bytes. A bound of 8 is met exactly and passes, 7 is refused with nothing
    // handed back, and 4 with Cut gives the first four, "line".
    struct Case {
        size_t bound;
        BeyondBound beyond;
        std::error_code error;
        std::string bytes;
    } cases[] = {
        {8, BeyondBound::Refuse, {}, std::string("line\r\n\0\xff", 8)},
        {7, BeyondBound::Refuse, std::make_error_code(std::errc::file_too_large), ""},
        {4, BeyondBound::Cut, {}, "line"},
        {0, BeyondBound::Cut, {}, ""},
    };
    for (const Case& c : cases) {
        FileReadOptions options;
        options.bound = c.bound;
        options.beyond = c.beyond;
        // Three sevens as old contents; any left in the result would break the comparison.
        std::vector<uint8_t> read(3, 7);
        EXPECT_EQ(ReadRegularFile(path, read, options), c.error) << c.bound;
        EXPECT_EQ(std::string(read.begin(), read.end()), c.bytes) << c.bound;
    }
    EXPECT_FALSE(ReadRegularFile(Write("empty", ""), bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(FileReaderTest, WhatIsNoRegularFileIsRefusedAtOnce) {
    const std::string fifo = folder_ + "/pipe.lx4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = folder_ + "/loop";
    // A link to itself: following it runs into the system's limit on links.
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    const std::string link = folder_ + "/link";
    const std::string target = Write("target", "bytes");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string socketPath = folder_ + "/socket";
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed structure supplies the
    // terminating zero.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // bind alone creates the socket's entry in the folder; nobody has to listen on it.
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const std::error_code notRegular = FileReadError::NotRegularFile;
    // The plain link is refused with the same error as the loop when followLinks is off, although
    // its target is a regular file.
    struct Case {
        std::string path;
        bool followLinks;
        std::error_code error;
    } cases[] = {
        {fifo, true, notRegular},
        {"/dev/zero", true, notRegular},
        {"/dev/null", true, notRegular},
        {socketPath, true, std::make_error_code(std::errc::no_such_device_or_address)},
        {folder_, true, std::make_error_code(std::errc::is_a_directory)},
        {loop, true, std::make_error_code(std::errc::too_many_symbolic_link_levels)},
        {link, false, std::make_error_code(std::errc::too_many_symbolic_link_levels)},
        {folder_ + "/missing.lx4", true, std::make_error_code(std::errc::no_such_file_or_directory)},
        {"", true, std::make_error_code(std::errc::no_such_file_or_directory)},
    };
    for (const Case& c : cases) {
        // One watchdog per case, so a hang is reported with the path that caused it.
        testing::HangWatchdog watchdog("reading " + c.path);
        FileReadOptions options;
        options.followLinks = c.followLinks;
        std::string bytes = "left";
        EXPECT_EQ(ReadRegularFile(c.path, bytes, options), c.error) << c.path;
        EXPECT_TRUE(bytes.empty()) << c.path;
    }
    ::close(server);
    EXPECT_EQ(notRegular.message(), "Not a regular file");
    std::string bytes;
    EXPECT_FALSE(ReadRegularFile(link, bytes));  // a link is followed unless the caller says not
    EXPECT_EQ(bytes, "bytes");
}

}  // namespace
}  // namespace lumora
