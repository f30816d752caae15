/*
 * Tests TLayoutManagerINIStorage by writing through it and then checking both the values it reads
 * back and the exact bytes of the file. The fixture points the storage at a file two folders deep
 * under a fresh temporary directory, and neither folder exists until something creates it. The
 * tests pin down several behaviours: reads and deletes against a missing file create nothing; the
 * first write opens the storage and creates the folder chain; lookups ignore case; and writes keep
 * permissions, follow symlinks and leave no temporary files. The second group uses Open(false) to
 * gather writes in memory until Close.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "persistence/ini_storage.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::WriteWholeFile;

class IniStorageTest : public ::testing::Test {
protected:
    // Must be declared before file, because members are initialized in declaration order and
    // file's initializer calls dir.file().
    test::TTempDir dir;
    // The Maker/Product folders do not exist yet, so the tests can tell whether an operation
    // created them.
    std::string file = dir.file("Maker/Product/vantrix.ini");
    TLayoutManagerINIStorage storage;

    // Naming the file does not open it: the first test still sees Opened() false.
    void SetUp() override { storage.SetFileName(file); }
    // Seeds the file directly, bypassing the storage, so that parse behaviour can be tested on
    // hand-written text.
    void preset(const std::string& text) {
        fs::create_directories(fs::path(file).parent_path());
        WriteWholeFile(file, text);
    }
};

TEST_F(IniStorageTest, ReadingBeforeTheFileExistsCreatesNothing) {
    EXPECT_EQ(storage.ReadInteger("Settings", "Units", 7), 7);
    EXPECT_EQ(storage.ReadString("Settings", "Name", "def"), "def");
    EXPECT_FALSE(storage.ValueExists("Settings", "Units"));
    EXPECT_FALSE(storage.SectionExists("Settings"));
    // Pre-filled with a line to prove that ReadSection clears its output instead of appending to
    // it.
    std::vector<std::string> lines{"stale"};
    storage.ReadSection("Settings", lines);
    EXPECT_TRUE(lines.empty());
    storage.DeleteSection("Settings");
    storage.DeleteValue("Settings", "Units");
    EXPECT_FALSE(storage.Opened());
    EXPECT_FALSE(fs::exists(dir.path() / "Maker"));
}

TEST_F(IniStorageTest, FirstWriteCreatesTheFolderChainAndFile) {
    // This single write is what opens the storage and creates both folders and the file.
    storage.WriteInteger("Settings", "Units", -1);
    EXPECT_TRUE(storage.Opened());
    EXPECT_EQ(ReadWholeFile(file), "[Settings]\nUnits=-1\n");
}

TEST_F(IniStorageTest, ValuesRoundTripInTheirStoredForms) {
    const TDateTime when = *TryEncodeDateTime({2018, 5, 3, 14, 7, 9, 0});
    // INT64_MIN checks the full 64-bit range, a value whose negation would overflow.
    storage.WriteInteger("S", "Int", INT64_MIN);
    storage.WriteBoolean("S", "True", true);
    storage.WriteBoolean("S", "False", false);
    storage.WriteFloat("S", "Float", 0.5);
    storage.WriteDatetime("S", "When", when);
    storage.WriteString("S", "Text", "eth0 — wired");
    storage.WriteString("S", "Empty", "");
    // Booleans are stored as 1 and 0, the date as "YYYY-MM-DD hh:mm:ss", and UTF-8 text byte for
    // byte.
    EXPECT_EQ(ReadWholeFile(file),
              "[S]\nInt=-9223372036854775808\nTrue=1\nFalse=0\nFloat=0.5\nWhen=2018-05-03 14:07:09\n"
              "Text=eth0 — wired\nEmpty=\n");
    // Lowercase "s" and "int" find "S" and "Int", so section and key lookups ignore case.
    EXPECT_EQ(storage.ReadInteger("s", "int", 0), INT64_MIN);
    EXPECT_TRUE(storage.ReadBoolean("S", "True", false));
    EXPECT_FALSE(storage.ReadBoolean("S", "False", true));
    EXPECT_EQ(storage.ReadFloat("S", "Float", 0), 0.5);
    EXPECT_EQ(storage.ReadDatetime("S", "When", 0), when);
    EXPECT_EQ(storage.ReadString("S", "Text", ""), "eth0 — wired");
    EXPECT_EQ(storage.ReadString("S", "Empty", "def"), "");  // present but empty is not absent
}

TEST_F(IniStorageTest, TextsThatDoNotConvertGiveTheDefault) {
    preset("[S]\nhex=0x10\nHEX=0X10\ndollar=$10\nshort=0x\nword=abc\ntwo=2\nzero=0\nyes=yes\n"
           "comma=0,5\nbaddate=2018-02-30\n");
    struct Case {
        const char* key;
        std::int64_t integer;
        bool boolean;
    };
    // A boolean follows the integer parse: "$10" parses as hex 16 and so reads true, "two" is 2
    // and true, "zero" is 0 and false, and texts that fail as integers ("0x", "abc", "yes") give
    // the defaults of 99 and false.
    const Case cases[] = {
        {"dollar", 16, true}, {"short", 99, false}, {"word", 99, false},
        {"two", 2, true},     {"zero", 0, false},   {"yes", 99, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storage.ReadInteger("S", c.key, 99), c.integer) << c.key;
        EXPECT_EQ(storage.ReadBoolean("S", c.key, false), c.boolean) << c.key;
    }
    EXPECT_EQ(storage.ReadInteger("S", "hex", 99), 16);
    // A comma as the decimal separator is not accepted, so the default 1.5 comes back.
    EXPECT_EQ(storage.ReadFloat("S", "comma", 1.5), 1.5);
    // 30 February is not a valid date, so the default comes back instead of a rolled-over date.
    EXPECT_EQ(storage.ReadDatetime("S", "baddate", 3.0), 3.0);
}

TEST_F(IniStorageTest, LongValuesAreCutAt2047CharactersWhenRead) {
    const std::string ascii(3000, 'x');
    std::string wide;
    // Each "é" is two UTF-8 bytes, so 2047 characters come to 4094 bytes; the cut counts
    // characters, not bytes.
    for (int i = 0; i < 3000; ++i) wide += "é";
    storage.WriteString("S", "Ascii", ascii);
    storage.WriteString("S", "Wide", wide);
    EXPECT_EQ(storage.ReadString("S", "Ascii", ""), ascii.substr(0, 2047));
    EXPECT_EQ(storage.ReadString("S", "Wide", ""), wide.substr(0, 2047 * 2));  // whole characters
}

// Besides answering, SectionExists closes an open storage; "s" also matches "S".
TEST_F(IniStorageTest, SectionExistsClosesTheStorage) {
    storage.WriteInteger("S", "k", 1);
    ASSERT_TRUE(storage.Opened());
    EXPECT_TRUE(storage.SectionExists("s"));
    EXPECT_FALSE(storage.Opened());
    EXPECT_FALSE(storage.SectionExists("Missing"));
}

TEST_F(IniStorageTest, FileNameChangesAndOpenedProperty) {
    storage.WriteInteger("S", "k", 1);
    storage.SetFileName(file);  // the same name: stays open
    EXPECT_TRUE(storage.Opened());

    const std::string other = dir.file("other.ini");
    WriteWholeFile(other, "[S]\nk=2\n");
    // The storage was open, so it reopens on the new file, and the next read sees that file's k=2.
    storage.SetFileName(other);  // was open: reopened on the new file
    EXPECT_TRUE(storage.Opened());
    EXPECT_EQ(storage.ReadInteger("S", "k", 0), 2);

    storage.SetOpened(false);
    EXPECT_FALSE(storage.Opened());
    storage.SetOpened(true);
    EXPECT_TRUE(storage.Opened());

    storage.Close();
    storage.SetFileName(dir.file("none.ini"));  // was closed: stays closed, creates nothing
    // After Close, naming a file that does not exist and asking to open it leaves the storage
    // closed and creates no file.
    storage.SetOpened(true);
    EXPECT_FALSE(storage.Opened());
    EXPECT_FALSE(fs::exists(dir.file("none.ini")));
}

TEST_F(IniStorageTest, DeleteSectionAndValue) {
    storage.WriteInteger("A", "k", 1);
    storage.WriteInteger("B", "k", 1);
    storage.WriteInteger("B", "j", 2);
    storage.WriteInteger("C", "k", 1);
    storage.Close();
    // Key "K" and section "a" match "k" and "A" despite the case difference.
    storage.DeleteValue("B", "K");
    storage.DeleteSection("a");
    std::vector<std::string> lines;
    storage.ReadSection("B", lines);
    EXPECT_EQ(lines, std::vector<std::string>{"j=2"});
    // The remaining sections are separated by one blank line, with no blank line at the end of the
    // file.
    EXPECT_EQ(ReadWholeFile(file), "[B]\nj=2\n\n[C]\nk=1\n");
}

TEST_F(IniStorageTest, SeesWhatAnotherProcessWroteMeanwhile) {
    storage.WriteInteger("S", "k", 1);
    EXPECT_EQ(storage.ReadInteger("S", "k", 0), 1);
    // Stands in for another process rewriting the file; the next read must come from disk, not
    // from a cached copy.
    WriteWholeFile(file, "[S]\nk=22\nother=1\n");
    EXPECT_EQ(storage.ReadInteger("S", "k", 0), 22);
    // The write merges into the file as it now stands, so "other" is kept.
    storage.WriteInteger("S", "k", 3);  // the other writer's key survives
    EXPECT_EQ(ReadWholeFile(file), "[S]\nk=3\nother=1\n");
}

TEST_F(IniStorageTest, WritesThroughALinkReplaceTheLinkedFile) {
    const std::string real = dir.file("real.ini");
    WriteWholeFile(real, "[S]\nk=1\n");
    fs::create_directories(fs::path(file).parent_path());
    fs::create_symlink(real, file);
    storage.WriteInteger("S", "k", 2);
    // The write lands in the link's target, and the link itself is not replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(ReadWholeFile(real), "[S]\nk=2\n");
}

TEST_F(IniStorageTest, WritesKeepTheFilePermissionsAndLeaveNoTemporaryFiles) {
    preset("[S]\nk=1\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    storage.WriteInteger("S", "k", 2);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    int entries = 0;
    // The folder must hold only the ini file afterwards: a leftover temporary file would raise the
    // count above 1.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(file).parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// After an explicit Open(false) the writes of one step land together at Close.
TEST(IniStorageGatheredWritesTest, LandTogetherAtClose) {
    test::TTempDir dir;
    const std::string file = dir.file("sub/vantrix.ini");
    TLayoutManagerINIStorage storage;
    storage.SetFileName(file);
    // Open(false) gathers later writes in memory until Close instead of writing each one to disk.
    storage.Open(false);
    storage.WriteString("Form", "Size", "491,488");
    storage.WriteInteger("Form", "State", 0);
    // Nothing reaches the disk while writes are being gathered; not even the sub folder is created
    // yet.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(storage.Opened());
    EXPECT_EQ(storage.ReadString("Form", "Size", ""), "491,488");  // reads see gathered writes
    storage.Close();
    EXPECT_EQ(ReadWholeFile(file), "[Form]\nSize=491,488\nState=0\n");

    // Once closed, a write opens the storage itself and reaches the file at once.
    storage.WriteInteger("Form", "State", 2);  // opened by the write itself: straight to disk
    EXPECT_EQ(ReadWholeFile(file), "[Form]\nSize=491,488\nState=2\n");
}

TEST(IniStorageGatheredWritesTest, RefusedAtCloseLeavesTheFileAsItWas) {
    test::TTempDir dir;
    const std::string file = dir.file("vantrix.ini");
    WriteWholeFile(file, "[Form]\nState=0\n");
    TLayoutManagerINIStorage storage;
    storage.SetFileName(file);
    storage.Open(false);
    storage.WriteInteger("Form", "State", 2);
    // The file becomes read-only after the write is gathered, so the write at Close is refused.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_THROW(storage.Close(), EIniFileException);
    // Even when Close throws, the storage ends up closed and the file keeps its earlier contents.
    EXPECT_FALSE(storage.Opened());
    EXPECT_EQ(ReadWholeFile(file), "[Form]\nState=0\n");
}

// The settings may hold credentials: a new file (and a folder made for it)
// is the user's alone, and a file others could read becomes so at its
// next write.
TEST_F(IniStorageTest, TheFileIsTheUsersAlone) {
    // The folder must not exist yet, so that its mode is the one set by the storage when it
    // creates it.
    ASSERT_FALSE(fs::exists(fs::path(file).parent_path()));
    storage.WriteInteger("S", "k", 1);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The folder made for the file gets owner-only rwx (0700); the file itself gets 0600.
    EXPECT_EQ(fs::status(fs::path(file).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    // Widens the file to group and world readable; the next write narrows it back to 0600.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    storage.WriteInteger("S", "k", 2);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace vx
