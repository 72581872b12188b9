// The profile reader against what GetPrivateProfileSectionNamesA and GetPrivateProfileStringA
// return for the same files (observed with tests/wine/ini_reference.cpp under Wine, whose
// profile functions are checked against Windows). Where Wine's results are known to differ
// from Windows, the table holds the Windows result and says so.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/posix/profile/IniProfileReader.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using namespace std::string_literals;
using testing::ScopedEnv;
using test::TemporaryFolder;

constexpr char kUntouched = '\xCC';
const char* const kNames = "<names>";  // a query of the section names

struct Query {
    const char* section;  // kNames for GetSectionNames
    const char* key;
    const char* def;
    uint32_t size;
    std::string written;  // every byte placed in the buffer; the rest stays untouched
    uint32_t result;
};

Query Names(uint32_t size, std::string written, uint32_t result) {
    return {kNames, nullptr, nullptr, size, std::move(written), result};
}

Query Get(const char* section, const char* key, const char* def, uint32_t size, std::string written) {
    const auto result = static_cast<uint32_t>(written.empty() ? 0 : written.size() - 1);
    return {section, key, def, size, std::move(written), result};
}

// A block of names asked through GetString (null section or key).
Query Block(const char* section, const char* key, uint32_t size, std::string written, uint32_t result) {
    return {section, key, "D", size, std::move(written), result};
}

struct IniCase {
    const char* title;
    std::optional<std::string> file;  // none: the file does not exist
    std::vector<Query> queries;
};

const std::string kLong(70000, 'x');

const IniCase kCases[] = {
    {"blanks around names and values",
     "  [ Sec One ]  \r\n  key one  =  value one  \r\n\tk2\t=\tv2\t\r\n[Two]x\r\nk=\r\n[Three]  ;c\r\nk=3\r\n"s,
     {Names(64, "Sec One\0Two\0Three\0\0"s, 18),
      Get("Sec One", "key one", nullptr, 20, "value one\0"s),
      Get(" Sec One ", "key one", nullptr, 20, "value one\0"s),
      Get("Sec One", "  key one ", nullptr, 20, "value one\0"s),
      Get(" sec one ", "K2", "", 20, "v2\0"s),
      Get("Two", "k", "D", 20, "\0"s),  // present and empty: not the default
      Get("Three", "k", "D", 20, "3\0"s),
      Get("Two]x", "k", "D", 20, "D\0"s)}},

    {"quoted values and defaults",
     "[A]\r\nq1=\"abc\"\r\nq2=\"abc\r\nq3=abc\"\r\nq4='abc'\r\nq5=\"\r\nq6=\"\"\r\nq7=  \"  x  \"  \r\n"
     "q8=\"a\"b\"\r\nq9=\"abc'\r\n"s,
     {Get("A", "q1", nullptr, 20, "abc\0"s),
      // Windows cuts the text without its quotes; Wine gives "ab" for this one size.
      Get("A", "q1", nullptr, 4, "abc\0"s),
      Get("A", "q1", nullptr, 3, "ab\0"s),
      Get("A", "q1", nullptr, 1, "\0"s),
      Get("A", "q1", nullptr, 0, ""),
      Get("A", "q2", nullptr, 20, "\"abc\0"s),
      Get("A", "q3", nullptr, 20, "abc\"\0"s),
      Get("A", "q4", nullptr, 20, "abc\0"s),
      Get("A", "q5", nullptr, 20, "\"\0"s),
      Get("A", "q6", "D", 20, "\0"s),
      Get("A", "q7", nullptr, 20, "  x  \0"s),
      Get("A", "q8", nullptr, 20, "a\"b\0"s),
      Get("A", "q9", nullptr, 20, "\"abc'\0"s),
      Get("A", "none", "\"def\"", 20, "def\0"s),
      Get("A", "none", "\"def", 20, "\"def\0"s),
      Get("A", "none", "def   ", 20, "def\0"s),
      Get("A", "none", "  def", 20, "  def\0"s),
      Get("A", "none", "   ", 20, " \0"s),
      Get("A", "none", nullptr, 20, "\0"s),
      Get("A", "none", "default", 5, "defa\0"s)}},

    {"comments, duplicates and keys without '='",
     "pre=0\r\nk=before\r\n;[C]\r\n[A]\r\n;k=comment\r\nk=first\r\nk=second\r\nnoeq\r\n =blankname\r\n"
     "K2\r\nk2=later\r\n#k3=hash\r\n[a]\r\nk=dupsec\r\nother=x\r\n[B]\r\n;c=1\r\n"s,
     {Names(64, "A\0a\0B\0\0"s, 6),
      Get("A", "k", nullptr, 20, "first\0"s),
      Get("a", "k", nullptr, 20, "first\0"s),    // the first of sections equal but for case
      Get("a", "other", "D", 20, "D\0"s),        // ... and only that one
      Get("A", "noeq", "D", 20, "D\0"s),
      Get("A", "K2", "D", 20, "D\0"s),           // the first K2 has no '=': missing
      Get("A", "", "D", 20, "blankname\0"s),
      Get("A", "#k3", "D", 20, "hash\0"s),
      Get("B", "c", "D", 20, "D\0"s),
      Get("C", "k", "D", 20, "D\0"s),
      // Lines before the first section belong to none (Wine answers "0" here).
      Get("", "pre", "D", 20, "D\0"s)}},

    {"LF line ends, no final line end", "[A]\nk=lf\n[B]\nk=b"s,
     {Names(64, "A\0B\0\0"s, 4), Get("A", "k", nullptr, 20, "lf\0"s), Get("B", "k", nullptr, 20, "b\0"s)}},

    {"CR line ends", "[A]\rk=cr\r\r\r[B]\rk=b\r"s,
     {Names(64, "A\0B\0\0"s, 4), Get("A", "k", nullptr, 20, "cr\0"s), Get("B", "k", nullptr, 20, "b\0"s)}},

    {"Windows-1252 text",
     "[\xC4\x80\x81]\r\nk=\xE4\x80\x81\x8D\x9F\xFF\r\n[\xE4\x80\x81]\r\nk=dup\r\n[E]\r\n\xC4=upper\r\n"s,
     {Names(64, "\xC4\x80\x81\0\xE4\x80\x81\0E\0\0"s, 10),
      Get("\xC4\x80\x81", "k", nullptr, 20, "\xE4\x80\x81\x8D\x9F\xFF\0"s),
      // Only ASCII letters are matched without regard to case.
      Get("\xE4\x80\x81", "K", nullptr, 20, "dup\0"s),
      Get("E", "\xE4", "D", 20, "D\0"s),
      Get("E", "\xC4", "D", 20, "upper\0"s)}},

    {"UTF-8 byte-order mark",
     "\xEF\xBB\xBF[A]\r\nk=\xC3\xA4\xE2\x82\xAC\xE4\xB8\x80x\xFF\r\n[\xC3\x96]\r\nk=o\r\n"
     "[B]\r\nk1=\xE2\x82x\r\nk2=\xC0\xAFx\r\nk3=\xED\xA0\x80x\r\nk4=\xF0\x9F\x98\x80x\r\nk5=\xC3\r\n"
     "k6=\xC2\xA0x\xC2\xA0\r\nk7=\xC2\x81\xC2\x8D\r\nk8=\xC3"s,
     {Names(64, "A\0\xD6\0B\0\0"s, 6),
      Get("A", "k", nullptr, 20, "\xE4\x80?x?\0"s),
      Get("\xD6", "k", nullptr, 20, "o\0"s),
      Get("\xEF\xBB\xBF" "A", "k", "D", 20, "D\0"s),
      Get("B", "k1", "D", 20, "?x\0"s),    // a cut-off sequence
      Get("B", "k2", "D", 20, "??x\0"s),   // an overlong form
      Get("B", "k3", "D", 20, "??x\0"s),   // a surrogate
      Get("B", "k4", "D", 20, "??x\0"s),   // beyond the 16-bit plane
      Get("B", "k5", "D", 20, "?\0"s),
      Get("B", "k6", "D", 20, "\xA0x\xA0\0"s),
      Get("B", "k7", "D", 20, "\x81\x8D\0"s),
      Get("B", "k8", "D", 20, "?\0"s)}},   // cut off by the end of the file

    {"only a UTF-8 byte-order mark", "\xEF\xBB\xBF"s, {Names(64, "\0"s, 0), Get("A", "k", "D", 20, "D\0"s)}},

    {"UTF-16 little endian", "\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0\xE4\0\xAC\x20\0\xD8x\0"s,
     {Names(64, "A\0\0"s, 2), Get("A", "k", nullptr, 20, "\xE4\x80?x\0"s)}},

    {"UTF-16 big endian", "\xFE\xFF\0[\0A\0]\0\n\0k\0=\0\xE4"s,
     {Names(64, "A\0\0"s, 2), Get("A", "k", nullptr, 20, "\xE4\0"s)}},

    {"UTF-16 without a mark is not read as such", "[\0A\0]\0\r\0\n\0k\0=\0v\0"s, {Names(64, "\0"s, 0)}},

    {"brackets",
     "[A\r\nk=unclosed\r\n[]\r\nk=empty\r\n[ ]\r\n[B]\r\nk=b\r\n[[C]]\r\nk=c\r\n x [D]\r\n[E]b]c\r\nk=e\r\n"s,
     {Names(64, "B\0[C]\0E]b\0\0"s, 10),
      Get("A", "k", "D", 20, "D\0"s),
      // "[]" is a section named "" (Wine would answer from the lines before it).
      Get("", "k", "D", 20, "empty\0"s),
      Get("[C]", "k", "D", 20, "c\0"s),
      Get("E]b", "k", "D", 20, "e\0"s),
      Get("D", "k", "D", 20, "D\0"s)}},

    {"NUL bytes", "[A\0x]\r\nk\0z=first\r\nk=ab\0cd\r\n[B]\r\nk=ab\0cd\r\n\0[C]\r\nk=c\r\n"s,
     {Names(64, "A\0B\0\0"s, 4),
      Get("A", "k", "D", 20, "first\0"s),
      Get("A", "kz", "D", 20, "D\0"s),
      Get("B", "k", "D", 20, "ab\0"s),
      Get("C", "k", "D", 20, "D\0"s)}},

    {"which bytes are blanks",
     "[A]\r\nk1=\xA0x\xA0\r\nk2=\x0Bx\x0C\r\nk3=\x1Ax\x1A\r\nk4=\x85x\x85\r\n\xA0k5=x\r\nk6=\x01x\x1F\r\n"
     "[B]\r\nk=v\x1A\x1A\r\n[C]\x1A\r\nk=w\r\n\x1A"s,
     {Names(64, "A\0B\0C\0\0"s, 6),
      Get("A", "k1", "D", 20, "\xA0x\xA0\0"s),
      Get("A", "k2", "D", 20, "x\0"s),
      Get("A", "k3", "D", 20, "x\0"s),
      Get("A", "k4", "D", 20, "\x85x\x85\0"s),
      Get("A", "k5", "D", 20, "D\0"s),
      Get("A", "\xA0k5", "D", 20, "x\0"s),
      Get("A", "k6", "D", 20, "\x01x\x1F\0"s),
      Get("\x0B" "A\x1A", "\tk2\n", "D", 20, "x\0"s),
      Get("A", " k1\xA0", "D", 20, "D\0"s),
      Get("B", "k", "D", 20, "v\0"s),
      Get("C", "k", "D", 20, "w\0"s)}},

    {"section names cut to the block",
     "[Alpha]\r\n[Be]\r\n[C]\r\n"s,
     // A cut block ends in two NULs (Wine leaves its last byte alone); an exactly fitting
     // block counts as cut, as on Windows.
     {Names(0, "", 0), Names(1, "\0"s, 0), Names(2, "\0\0"s, 0), Names(3, "A\0\0"s, 1),
      Names(4, "Al\0\0"s, 2), Names(7, "Alpha\0\0"s, 5), Names(8, "Alpha\0\0\0"s, 6),
      Names(9, "Alpha\0B\0\0"s, 7), Names(12, "Alpha\0Be\0C\0\0"s, 10), Names(13, "Alpha\0Be\0C\0\0"s, 11),
      Names(14, "Alpha\0Be\0C\0\0"s, 11)}},

    {"long values", "[A]\r\nk=" + kLong + "\r\nk2=y\r\n",
     {Get("A", "k", "D", 100, std::string(99, 'x') + '\0'), Get("A", "k2", "D", 10, "y\0"s)}},

    {"null section and key",
     "[A]\r\nk1=v\r\n;c=1\r\nnoeq\r\nk1=dup\r\n[B]\r\n"s,
     {Block(nullptr, "x", 64, "A\0B\0\0"s, 4),
      Block("A", nullptr, 64, "k1\0k1\0\0"s, 6),  // only keys with '=', no comments
      Block("A", nullptr, 5, "k1\0\0\0"s, 3),
      Get("B", nullptr, "D", 10, "D\0"s)}},       // no keys: the default

    {"no file", std::nullopt,
     {Names(10, "\0"s, 0), Get("A", "k", "\"def\"", 20, "def\0"s), Get("A", "k", "abc", 3, "ab\0"s),
      Get("A", "k", nullptr, 5, "\0"s)}},

    {"empty file", ""s, {Names(10, "\0"s, 0), Get("A", "k", "D", 20, "D\0"s)}},
};

TEST(IniProfileReader, AnswersAsTheWindowsProfileFunctions) {
    TemporaryFolder dir;
    ScopedEnv driveC("SETUP_DRIVE_C", dir.Path());
    IniProfileReader reader;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.title);
        if (c.file) testing::WriteFile(dir / "Setup.ini", *c.file);
        else remove((dir / "Setup.ini").c_str());
        for (const auto& q : c.queries) {
            SCOPED_TRACE(std::string(q.section ? q.section : "(null)") + " / " + (q.key ? q.key : "(null)") +
                         " / size " + std::to_string(q.size));
            std::string buffer(q.size + 8, kUntouched);
            const uint32_t result =
                q.section == kNames ? reader.GetSectionNames(buffer.data(), q.size, "C:\\SETUP.INI")
                                    : reader.GetString(q.section, q.key, q.def, buffer.data(), q.size, "C:\\Setup.ini");
            EXPECT_EQ(q.result, result);
            EXPECT_EQ(q.written, buffer.substr(0, q.written.size()));
            EXPECT_EQ(std::string(buffer.size() - q.written.size(), kUntouched), buffer.substr(q.written.size()));
        }
    }
}

TEST(IniProfileReader, ReadsTheFileAnewEachTime) {
    TemporaryFolder dir;
    ScopedEnv driveC("SETUP_DRIVE_C", dir.Path());
    IniProfileReader reader;
    char buffer[16];
    testing::WriteFile(dir / "x.ini", "[A]\r\nk=1\r\n");
    EXPECT_EQ(1u, reader.GetString("A", "k", "", buffer, sizeof buffer, "C:\\x.ini"));
    testing::WriteFile(dir / "x.ini", "[A]\r\nk=22\r\n");
    EXPECT_EQ(2u, reader.GetString("A", "k", "", buffer, sizeof buffer, "C:\\x.ini"));
    EXPECT_STREQ("22", buffer);
}

// Reads of a file: the times it was opened and closed again, as inotify reports them
// (opens watched too, so that no two closes in a row are merged into one event).
class ReadCounter {
public:
    explicit ReadCounter(const std::string& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0) inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_CLOSE_NOWRITE);
    }
    ~ReadCounter() {
        if (m_fd >= 0) close(m_fd);
    }
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;

    int Reads() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0) return m_reads;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_CLOSE_NOWRITE) ++m_reads;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    int m_reads = 0;
};

// Dates the file back, as the files of a medium are: its time stamp no longer says that it
// could change again unseen.
void AgeFile(const std::string& path, time_t seconds) {
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    const timespec times[2] = {{st.st_mtim.tv_sec - seconds, st.st_mtim.tv_nsec}, {st.st_mtim.tv_sec - seconds, st.st_mtim.tv_nsec}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
}

// The questions the catalogue reader asks: the names, then two keys of every section.
std::string AskLikeTheCatalogue(IniProfileReader& reader, const std::string& file) {
    std::vector<char> names(64 * 1024);
    reader.GetSectionNames(names.data(), static_cast<uint32_t>(names.size()), file);
    std::string answers;
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1) {
        char value[100];
        reader.GetString(name, "Kurzform", "Fehler", value, sizeof value, file);
        answers += std::string(name) + "=" + value + ";";
        reader.GetString(name, "Bestandsnummer", nullptr, value, sizeof value, file);
        answers += std::string(value) + ";";
    }
    return answers;
}

std::string Catalogue(int sections, const std::string& shortName) {
    std::string text;
    for (int i = 0; i < sections; ++i) {
        text += "[Bestand" + std::to_string(i) + "]\r\nKurzform=" + shortName + "\r\nBestandsnummer=" +
                std::to_string(1000 + i) + "\r\n";
    }
    return text;
}

TEST(IniProfileReader, KeepsTheFileParsedWhileItIsUnchanged) {
    TemporaryFolder dir;
    ScopedEnv driveC("SETUP_DRIVE_C", dir.Path());
    const std::string host = dir / "Setup.ini";
    const std::string file = "C:\\Setup.ini";
    constexpr int kSections = 200;

    struct Change {
        const char* title;
        std::function<void()> change;  // null: the file stays as it is
        const char* shortName;          // what the questions find afterwards
        int reads;                      // reads for the second round of questions; -1: more than one
    };
    const Change changes[] = {
        {"unchanged", nullptr, "Glasora", 0},
        {"rewritten in place, same size, older time stamp",
         [&] {
             testing::WriteFile(host, Catalogue(kSections, "Norholz"));
             AgeFile(host, 7200);
         },
         "Norholz", 1},
        {"replaced by another file of the same size and time stamp",
         [&] {
             struct stat st {};
             stat(host.c_str(), &st);
             testing::WriteFile(dir / "neu.ini", Catalogue(kSections, "Tonhage"));
             const timespec times[2] = {st.st_mtim, st.st_mtim};
             utimensat(AT_FDCWD, (dir / "neu.ini").c_str(), times, 0);
             std::rename((dir / "neu.ini").c_str(), host.c_str());
         },
         "Tonhage", 1},
        // A time stamp less than two seconds before the read (here one of a clock ahead of
        // ours): a further change in the same tick could keep size and time stamp, so every
        // question reads the file again.
        {"time stamp not old enough",
         [&] {
             testing::WriteFile(host, Catalogue(kSections, "Brausfe"));
             AgeFile(host, -3600);
         },
         "Brausfe", 1 + 2 * kSections},
        // Just written: the same, for as long as the time stamp is that young.
        {"just written", [&] { testing::WriteFile(host, Catalogue(kSections, "Lindweg")); }, "Lindweg", -1},
    };

    testing::WriteFile(host, Catalogue(kSections, "Glasora"));
    AgeFile(host, 3600);
    IniProfileReader reader;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.title);
        AskLikeTheCatalogue(reader, file);  // the file as it was
        if (c.change) c.change();
        ReadCounter counter(host);
        const std::string answers = AskLikeTheCatalogue(reader, file);
        if (c.reads >= 0) EXPECT_EQ(c.reads, counter.Reads());
        else EXPECT_GT(counter.Reads(), 1);
        EXPECT_NE(std::string::npos, answers.find("Bestand0=" + std::string(c.shortName) + ";1000;"));
        EXPECT_NE(std::string::npos, answers.find("Bestand199=" + std::string(c.shortName) + ";1199;"));
        AgeFile(host, 3600);
    }
}

}  // namespace
}  // namespace setup::posix
