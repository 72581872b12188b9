// Every file the program reads (the catalogue, the readme, the files it copies) is refused
// at once when it is not a regular file: a fifo, a device, a directory or a socket is never
// opened, so nothing can wait on it or set a device going. Whether it was opened is seen
// through inotify, which reports every real open and close of the watched entry.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "platform/posix/profile/IniProfileReader.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::ScopedEnv;
using test::TemporaryFolder;

// Counts the times the watched entry was opened and closed again (opens are watched too,
// so that no two closes in a row are merged into one event).
class CloseWatch {
public:
    explicit CloseWatch(const std::string& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        m_watching = m_fd >= 0 && inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) >= 0;
    }
    ~CloseWatch() {
        if (m_fd >= 0) close(m_fd);
    }
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;
    bool Watching() const { return m_watching; }

    int Closes() {
        alignas(inotify_event) char buffer[4096];
        int count = 0;
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0) return count;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    bool m_watching = false;
};

// Makes an entry of one kind at path; false where this system does not allow it.
struct Kind {
    const char* name;
    std::function<bool(const std::string&)> make;
};

bool MakeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);  // the entry stays
    return bound;
}

const Kind kKinds[] = {
    {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }},
    {"directory", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }},
    {"character device (null)", [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    {"socket", MakeSocket},
};

// One way the program reads a file, given the file's DOS path; true when it read anything.
struct Reader {
    const char* name;
    std::function<bool(const std::string&)> read;
};

TEST(NonRegularFiles, AreRefusedWithoutBeingOpened) {
    TemporaryFolder medium;
    TemporaryFolder target;
    ScopedEnv driveC("SETUP_DRIVE_C", target.Path());
    ScopedEnv driveD("SETUP_DRIVE_D", medium.Path());
    PosixFileSystem fs;
    const Reader readers[] = {
        {"catalogue",
         [](const std::string& dos) {
             IniProfileReader profile;
             char names[64];
             char value[16];
             return profile.GetSectionNames(names, sizeof names, dos) != 0 ||
                    profile.GetString("A", "k", "", value, sizeof value, dos) != 0;
         }},
        {"readme", [&](const std::string& dos) {
             std::string bytes;
             return fs.ReadWholeFile(dos, kNoReadLimit, bytes) != ReadResult::kCannotOpen;
         }},
        {"copy source",
         [&](const std::string& dos) { return fs.CopyOneFile(dos, "C:\\kopie.dat", nullptr); }},
    };
    int made = 0;
    for (const Kind& kind : kKinds) {
        const std::string host = medium / "Eintrag";
        if (!kind.make(host)) {
            std::printf("cannot make a %s here; not tried\n", kind.name);
            continue;
        }
        ++made;
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(kind.name) + " as " + reader.name);
            CloseWatch watch(host);
            ASSERT_TRUE(watch.Watching());
            EXPECT_FALSE(reader.read("D:\\Eintrag"));
            EXPECT_EQ(0, watch.Closes());
        }
        EXPECT_FALSE(testing::Exists(target / "kopie.dat"));
        ASSERT_EQ(0, std::system(("rm -rf '" + host + "'").c_str()));
    }
    EXPECT_GE(made, 2);  // a fifo and a directory can be made everywhere

    // A regular file of the same name is read, and watched the same way.
    testing::WriteFile(medium / "Eintrag", "[A]\r\nk=1\r\n");
    CloseWatch watch(medium / "Eintrag");
    for (const Reader& reader : readers) EXPECT_TRUE(reader.read("D:\\Eintrag")) << reader.name;
    EXPECT_EQ(3, watch.Closes());
}

}  // namespace
}  // namespace setup::posix
