// Preferences: values survive a reopened file exactly, damaged files are set aside, and a writer
// killed at any moment leaves the old or the new contents.
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/json.h"
#include "engine/platform/preferences_writer.h"
#include "tests/support/saving_child.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs the Preferences store against real files in a temporary folder made for each test. The
// fixture opens the store there, and Reopen closes and opens it again, so that values read
// afterwards come from disk and not from memory. The store is static and shared by the whole
// process, so tests close it before they put a prepared file in its place. Damaged and blocked
// files are written that way, then opened to see what is kept, set aside or logged. The last test
// forks a writer, kills it mid-work and checks that the file holds one whole round.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps the bytes exactly as given, which the later comparisons with the set-aside
    // file rely on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool SameBits(float a, float b) {
    // Comparing with == would take -0 for +0 and would never find a NaN equal to itself.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "pinstring-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ + "/preferences.json";
        Preferences::Open(file_);
    }
    void TearDown() override {
        Preferences::Close();
        PreferencesWriter::SetSynchronous(false);
        Application::Reset();
        fs::remove_all(dir_);
    }
    void Reopen() {
        Preferences::Close();
        Preferences::Open(file_);
    }
    // Files in the folder whose names contain part.
    std::vector<std::string> FilesWith(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(part) != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }

    std::string dir_;
    std::string file_;
};

TEST_F(PreferencesTest, ValuesRoundTripExactlyThroughAReopenedFile) {
    // The explicit types choose the variant's alternative, and with it the setter used below. The
    // floats include values that are easily lost in text: -0, the smallest denormal, and NaN and
    // infinity, for which JSON has no number. The "nul" string is given its length so that the
    // text after the zero byte is kept.
    const std::vector<std::pair<std::string, PreferenceValue>> table = {
        {"Level0", int32_t{0}},
        {"Level1", int32_t{5}},
        {"lastUpdatedVersion", int32_t{-1}},
        {"intMax", std::numeric_limits<int32_t>::max()},
        {"intMin", std::numeric_limits<int32_t>::min()},
        {"tenth", 0.1f},
        {"third", 1.0f / 3.0f},
        {"whole", 2.0f},
        {"negZero", -0.0f},
        {"floatMax", std::numeric_limits<float>::max()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"inf", -std::numeric_limits<float>::infinity()},
        {"lastDisplayed", std::string("2024-05-01 13:45:00")},
        {"empty", std::string()},
        {"quotes", std::string("a \"quoted\"\\ line\nnext\ttab")},
        {"nul", std::string("before\0after", 12)},
        {"unicode \xE2\x9C\x93", std::string("\xF0\x9F\xA7\xB5 rope")},
    };
    for (const auto& [key, value] : table) {
        // get_if gives null for the other alternatives, so exactly one of the three setters runs
        // for each row.
        if (auto* i = std::get_if<int32_t>(&value)) Preferences::SetInt(key, *i);
        if (auto* f = std::get_if<float>(&value)) Preferences::SetFloat(key, *f);
        if (auto* s = std::get_if<std::string>(&value)) Preferences::SetString(key, *s);
    }
    ASSERT_TRUE(Preferences::Save());
    Reopen();
    for (const auto& [key, value] : table) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Preferences::HasKey(key));
        if (auto* i = std::get_if<int32_t>(&value)) {
            // The defaults passed here and below do not occur in the table, so a lost or retyped
            // value cannot pass by luck.
            EXPECT_EQ(Preferences::GetInt(key, 99), *i);
        } else if (auto* f = std::get_if<float>(&value)) {
            EXPECT_TRUE(SameBits(Preferences::GetFloat(key, 99.0f), *f))
                << Preferences::GetFloat(key, 99.0f) << " vs " << *f;
        } else {
            EXPECT_EQ(Preferences::GetString(key, "default"), std::get<std::string>(value));
        }
    }
}

TEST_F(PreferencesTest, MissingKeysAndOtherTypesReadAsTheDefault) {
    EXPECT_EQ(Preferences::GetInt("Vibrate", 1), 1);
    EXPECT_EQ(Preferences::GetInt("Tutorial"), 0);
    EXPECT_EQ(Preferences::GetFloat("volume", 0.75f), 0.75f);
    EXPECT_EQ(Preferences::GetString("lastDisplayed"), "");
    // Reading with a default does not create the key.
    EXPECT_FALSE(Preferences::HasKey("Vibrate"));

    Preferences::SetInt("k", 3);
    // A stored int is not converted: the float read gives its default 2.5, not 3.0.
    EXPECT_EQ(Preferences::GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(Preferences::GetString("k", "d"), "d");
    // Setting another type replaces the value and its type, also in the file.
    Preferences::SetString("k", "three");
    Reopen();
    EXPECT_EQ(Preferences::GetInt("k", -4), -4);
    EXPECT_EQ(Preferences::GetString("k"), "three");
}

TEST_F(PreferencesTest, DeletionsPersist) {
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    Preferences::SetString("c", "3");
    Preferences::Save();
    // The file already holds "a" at this point, so the deletion itself must mark the store dirty
    // or the key would return on reopening.
    Preferences::DeleteKey("a");
    Preferences::DeleteKey("never-there");
    Reopen();  // Close flushes what changed
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_EQ(Preferences::GetInt("b"), 2);
    Preferences::DeleteAll();
    Reopen();
    EXPECT_FALSE(Preferences::HasKey("b"));
    EXPECT_FALSE(Preferences::HasKey("c"));
    // Deleting everything leaves an empty object, not null.
    EXPECT_EQ(Preferences::ToJson(), Json::object());
}

TEST_F(PreferencesTest, OnlyChangesMakeTheStoreDirtyAndFlushClearsIt) {
    EXPECT_FALSE(Preferences::dirty());
    Preferences::SetInt("Vibrate", 1);
    EXPECT_TRUE(Preferences::dirty());
    Preferences::FlushIfDirty();
    EXPECT_FALSE(Preferences::dirty());  // handed to the writer
    ASSERT_TRUE(Preferences::Flush());
    EXPECT_TRUE(fs::exists(file_));

    // Writing the stored value again is not a change: a frame that does so writes nothing.
    fs::remove(file_);
    Preferences::SetInt("Vibrate", 1);
    Preferences::DeleteKey("missing");
    EXPECT_FALSE(Preferences::dirty());
    Preferences::FlushIfDirty();
    Preferences::Flush();
    EXPECT_FALSE(fs::exists(file_));

    // NaN equals itself here, but -0 is a change from +0.
    Preferences::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    Preferences::Save();
    Preferences::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(Preferences::dirty());
    Preferences::SetFloat("z", 0.0f);
    Preferences::Save();
    Preferences::SetFloat("z", -0.0f);
    EXPECT_TRUE(Preferences::dirty());
}

TEST_F(PreferencesTest, SaveWritesEvenWhenNothingChanged) {
    ASSERT_TRUE(Preferences::Save());
    EXPECT_FALSE(Preferences::dirty());
    ASSERT_TRUE(Preferences::Flush());
    PreferenceMap values;
    std::string error;
    EXPECT_TRUE(Preferences::Decode(ReadText(file_), values, error)) << error;
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(FilesWith(".tmp").empty());
}

TEST_F(PreferencesTest, OpensTheDataFolderFileWhenNoneWasChosen) {
    Preferences::Close();
    Application::SetPersistentDataPath(dir_ + "/nested/data");
    Preferences::SetInt("Tutorial", 1);
    EXPECT_EQ(Preferences::path(), dir_ + "/nested/data/preferences.json");
    ASSERT_TRUE(Preferences::Save());  // creates the folders
    ASSERT_TRUE(Preferences::Flush());
    EXPECT_TRUE(fs::exists(dir_ + "/nested/data/preferences.json"));
}

TEST_F(PreferencesTest, ToJsonListsEveryKeyWithItsValue) {
    Preferences::SetString("name", "x");
    Preferences::SetInt("Level0", 3);
    Preferences::SetFloat("half", 0.5f);
    // Keys come out in byte order, not in the order they were set: the capital L sorts before the
    // lower-case names. Types are left out here, unlike in the saved file.
    EXPECT_EQ(DumpJson(Preferences::ToJson()), R"({"Level0":3,"half":0.5,"name":"x"})");
}

TEST_F(PreferencesTest, TextThatIsNotUtf8IsRefused) {
    CaptureSink log;
    // The value is checked here and the key in the next call. Both are refused with a log line
    // each, and neither makes the store dirty.
    Preferences::SetString("bad", "\xFF\xFE");
    Preferences::SetInt("\xC3", 1);
    EXPECT_FALSE(Preferences::HasKey("bad"));
    EXPECT_FALSE(Preferences::dirty());
    EXPECT_EQ(log.Count("not UTF-8"), 2u);
}

struct DamagedCase {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::string text;
};

// TEST_P needs the parameter interface, which is added here to the same folder setup and helpers.
class PreferencesDamagedTest : public PreferencesTest,
                               public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PreferencesDamagedTest, IsSetAsideWithAWarningAndDefaultsApply) {
    // The store is closed before its file is replaced, so that the Open below reads the damaged
    // text afresh.
    Preferences::Close();
    const std::string damaged = GetParam().text;
    WriteText(file_, damaged);
    CaptureSink log;
    Preferences::Open(file_);

    EXPECT_FALSE(Preferences::HasKey("Level0"));
    EXPECT_EQ(Preferences::GetInt("Vibrate", 1), 1);
    auto aside = FilesWith(".damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), damaged);
    // The damaged file was moved, not copied, which leaves its name free for a fresh one.
    EXPECT_FALSE(fs::exists(file_));
    auto warnings = log.Entries();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, LogLevel::Warning);
    // The one warning names both paths, so the old contents can be found again.
    EXPECT_NE(warnings[0].text.find(file_), std::string::npos) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find(aside[0]), std::string::npos) << warnings[0].text;

    // The game goes on and writes a fresh file; the damaged one stays as it was.
    Preferences::SetInt("Level0", 1);
    ASSERT_TRUE(Preferences::Save());
    Reopen();
    EXPECT_EQ(Preferences::GetInt("Level0"), 1);
    EXPECT_EQ(ReadText(aside[0]), damaged);
}

// Each text breaks a different rule: syntax, encoding, outer shape, version, or the type and range
// of an entry. 2147483648 is one more than the largest 32-bit int, and 1e39 is beyond the largest
// float, about 3.4e38. No case holds a good entry, so nothing is kept from any of them.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesDamagedTest,
    ::testing::Values(
        DamagedCase{"Empty", ""},
        DamagedCase{"Truncated", R"({"version":1,"values":{"Level0":{"type":"int","val)"},
        DamagedCase{"NotJson", "Level0=3\n"},
        DamagedCase{"NotUtf8",
                    "{\"version\":1,\"values\":{\"\xFF\":{\"type\":\"int\",\"value\":1}}}"},
        DamagedCase{"Array", "[1,2,3]"}, DamagedCase{"NoValues", R"({"version":1})"},
        DamagedCase{"OtherVersion", R"({"version":2,"values":{}})"},
        DamagedCase{"EntryNotObject", R"({"version":1,"values":{"Level0":3}})"},
        DamagedCase{"UnknownType", R"({"version":1,"values":{"a":{"type":"bool","value":true}}})"},
        DamagedCase{"IntWithFraction",
                    R"({"version":1,"values":{"a":{"type":"int","value":1.5}}})"},
        DamagedCase{"IntOutOfRange",
                    R"({"version":1,"values":{"a":{"type":"int","value":2147483648}}})"},
        DamagedCase{"FloatAsText", R"({"version":1,"values":{"a":{"type":"float","value":"1"}}})"},
        DamagedCase{"FloatOutOfRange",
                    R"({"version":1,"values":{"a":{"type":"float","value":1e39}}})"},
        DamagedCase{"StringAsNumber",
                    R"({"version":1,"values":{"a":{"type":"string","value":1}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, BadEntriesAreSetAsideAndEveryGoodEntryIsKept) {
    Preferences::Close();
    // Three good entries alternate with three bad ones, so reading must continue after each
    // failure. "Huge" is 2^32 + 8: cut to 32 bits it would pass as a plausible 8 instead of being
    // refused.
    const std::string damaged = R"({"version":1,"values":{
        "Level0":{"type":"int","value":3},
        "Broken":{"type":"int","value":1.5},
        "Name":{"type":"string","value":"Ann"},
        "Huge":{"type":"int","value":4294967304},
        "Volume":{"type":"float","value":0.25},
        "Odd":[1]}})";
    WriteText(file_, damaged);
    CaptureSink log;
    Preferences::Open(file_);

    EXPECT_EQ(Preferences::GetInt("Level0"), 3);
    EXPECT_EQ(Preferences::GetString("Name"), "Ann");
    EXPECT_EQ(Preferences::GetFloat("Volume"), 0.25f);
    for (const char* bad : {"Broken", "Huge", "Odd"}) EXPECT_FALSE(Preferences::HasKey(bad)) << bad;

    // The damaged bytes stay on disk as they were; the warning names the bad entries only.
    auto aside = FilesWith(".damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), damaged);
    ASSERT_EQ(log.Entries().size(), 1u);
    const std::string warning = log.Entries()[0].text;
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_NE(warning.find("3 bad entries"), std::string::npos) << warning;
    EXPECT_NE(warning.find("\"Huge\" is an int outside the 32-bit range"), std::string::npos) << warning;
    EXPECT_NE(warning.find("kept the 3 entries that read well"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("Level0"), std::string::npos) << warning;

    // The kept entries reach a fresh file at the next flush, and survive a restart.
    EXPECT_TRUE(Preferences::dirty());
    // The original was moved aside on opening, so until this flush the kept entries exist under
    // the file's own name nowhere on disk.
    Preferences::FlushIfDirty();
    Reopen();
    EXPECT_EQ(Preferences::GetInt("Level0"), 3);
    EXPECT_EQ(Preferences::GetString("Name"), "Ann");
    EXPECT_EQ(FilesWith(".damaged-").size(), 1u) << "the fresh file is not damaged";
}

TEST_F(PreferencesTest, StrictDecodeFailsOnABadEntry) {
    PreferenceMap values;
    std::string error;
    const std::string text = R"({"version":1,"values":{"a":{"type":"int","value":1},"b":{"type":"int"}}})";
    // Without a list for bad entries, one of them fails the whole text, although "a" is fine.
    EXPECT_FALSE(Preferences::Decode(text, values, error));
    EXPECT_EQ(error, "the entry \"b\" has no \"value\"");
    std::vector<std::string> bad;
    // With a list, the same text succeeds: "a" is kept and the complaint about "b" goes into the
    // list.
    EXPECT_TRUE(Preferences::Decode(text, values, error, &bad));
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(bad, (std::vector<std::string>{"the entry \"b\" has no \"value\""}));
}

TEST_F(PreferencesTest, AFileThatCannotBeReadIsNeverReplaced) {
    Preferences::Close();
    fs::create_directory(file_);  // something in the way that is not a file
    CaptureSink log;
    Preferences::Open(file_);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file_));
    Preferences::SetInt("Level0", 1);
    // Saving is refused after a failed read, because the contents could not be examined and may
    // still be worth keeping.
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_EQ(Preferences::GetInt("Level0"), 1);  // the session still plays with its values
}

// A file the store cannot read is neither damaged nor moved: one line says what happened, at
// open, and the saves that follow fail quietly.
TEST_F(PreferencesTest, AnUnreadableFileIsReportedOnceForWhatItIs) {
    Preferences::Close();
    const std::string fifo = dir_ + "/fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string locked = dir_ + "/locked.json";
    WriteText(locked, R"({"version": 1, "values": {}})");
    fs::permissions(locked, fs::perms::none);
    const bool root = ::geteuid() == 0;  // reads every file whatever its permissions
    const struct Case {
        const char* name;
        std::string path;
        const char* said;
    } cases[] = {
        {"a folder", dir_ + "/folder.json", "is not a regular file"},
        {"a pipe", fifo, "is not a regular file"},
        {"no read permission", locked, "cannot open"},
        {"a path too long", dir_ + "/" + std::string(300, 'p') + "/preferences.json", "its path is too long"},
    };
    fs::create_directory(dir_ + "/folder.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (root && std::string(c.said) == "cannot open") continue;
        CaptureSink log;
        Preferences::Open(c.path);
        for (int i = 0; i < 3; ++i) {
            Preferences::SetInt("Level0", i + 1);
            EXPECT_FALSE(Preferences::Save());
            Preferences::FlushIfDirty();
        }
        EXPECT_EQ(Preferences::GetInt("Level0"), 3);  // the session still plays with its values
        Preferences::Close();
        const auto lines = log.Texts();
        ASSERT_EQ(lines.size(), 1u) << lines.back();
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("nothing is written there"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("damaged"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("moved"), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(fs::is_directory(dir_ + "/folder.json"));
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(ReadText(locked), R"({"version": 1, "values": {}})");
}

TEST_F(PreferencesTest, AFailingDiskIsReportedOnceAndRetried) {
    Preferences::Close();
    WriteText(dir_ + "/blocker", "a file where a folder should be");
    std::string file = dir_ + "/blocker/preferences.json";
    Preferences::Open(file);
    CaptureSink log;
    Preferences::SetInt("Level0", 1);
    EXPECT_FALSE(Preferences::Flush());
    EXPECT_TRUE(Preferences::dirty());
    EXPECT_FALSE(Preferences::Save()) << "the disk was failing at the last write";
    EXPECT_FALSE(Preferences::Flush());
    EXPECT_TRUE(Preferences::dirty());
    EXPECT_EQ(log.Count("could not be written"), 1u);

    fs::remove(dir_ + "/blocker");
    EXPECT_TRUE(Preferences::Flush());
    EXPECT_FALSE(Preferences::dirty());
    EXPECT_EQ(log.Count("written to " + file + " again"), 1u);
    Preferences::Close();
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("Level0"), 1);
}

// A disk in the writer's place that records every file it writes. A held disk keeps each write
// until the test lets it go; a slow one takes a while over each. The wait for the gate has a
// limit only so that a store that waits for its writer fails the test instead of hanging it.
class TestDisk {
public:
    enum Kind { Held, Slow };
    explicit TestDisk(Kind kind) : kind_(kind) {
        PreferencesWriter::SetWriteFunction(
            [this](const std::string& path, std::string_view data, std::string& error) {
                return Write(path, data, error);
            });
    }
    ~TestDisk() {
        Release();
        PreferencesWriter::SetWriteFunction({});
    }
    // Waits until the writer is inside its first write (held or slow).
    bool WaitUntilHeld() {
        std::unique_lock lock(m_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return entered_ > 0; });
    }
    void Release() {
        std::lock_guard lock(m_);
        released_ = true;
        changed_.notify_all();
    }
    bool timedOut() {
        std::lock_guard lock(m_);
        return timedOut_;
    }
    // The "round" value of every file written, in the order written.
    std::vector<int> Rounds() {
        std::lock_guard lock(m_);
        std::vector<int> out;
        for (const auto& text : written_) {
            PreferenceMap values;
            std::string error;
            EXPECT_TRUE(Preferences::Decode(text, values, error)) << error;
            auto it = values.find("round");
            out.push_back(it == values.end() ? -1 : std::get<int32_t>(it->second));
        }
        return out;
    }

private:
    bool Write(const std::string& path, std::string_view data, std::string& error) {
        std::unique_lock lock(m_);
        ++entered_;
        changed_.notify_all();
        if (kind_ == Held)
            timedOut_ |= !changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
        else
            changed_.wait_for(lock, std::chrono::milliseconds(100), [] { return false; });
        written_.emplace_back(data);
        lock.unlock();
        return PreferencesWriter::WriteFileAtomically(path, data, error);
    }

    const Kind kind_;
    std::mutex m_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool released_ = false;
    bool timedOut_ = false;
    std::vector<std::string> written_;
};

int RoundOnDisk(const std::string& path) {
    PreferenceMap values;
    std::string error;
    if (!Preferences::Decode(ReadText(path), values, error)) return -1;
    auto it = values.find("round");
    return it == values.end() ? -1 : std::get<int32_t>(it->second);
}

// The frame hands the store over and goes on: neither Save nor the end-of-frame flush waits
// for a disk that has not finished, and the store reads its own values meanwhile.
TEST_F(PreferencesTest, SaveDoesNotWaitForTheDisk) {
    TestDisk disk(TestDisk::Held);
    Preferences::SetInt("round", 1);
    EXPECT_TRUE(Preferences::Save());
    ASSERT_TRUE(disk.WaitUntilHeld());
    Preferences::SetInt("round", 2);
    Preferences::FlushIfDirty();
    EXPECT_FALSE(disk.timedOut()) << "Save or FlushIfDirty waited for the held write";
    EXPECT_EQ(Preferences::GetInt("round"), 2);
    EXPECT_FALSE(fs::exists(file_));

    disk.Release();
    EXPECT_TRUE(Preferences::Flush());
    EXPECT_EQ(RoundOnDisk(file_), 2);
}

// Snapshots taken while a write is in flight wait as one: the newest is written next, and an
// older one never lands after it.
TEST_F(PreferencesTest, AWriteInFlightEndsWithTheNewestValuesOnDisk) {
    TestDisk disk(TestDisk::Held);
    Preferences::SetInt("round", 1);
    Preferences::Save();
    ASSERT_TRUE(disk.WaitUntilHeld());
    for (int round = 2; round <= 5; ++round) {
        Preferences::SetInt("round", round);
        if (round % 2) Preferences::Save();
        else Preferences::FlushIfDirty();
    }
    disk.Release();
    EXPECT_TRUE(Preferences::Flush());
    EXPECT_EQ(disk.Rounds(), (std::vector<int>{1, 5}));
    EXPECT_EQ(RoundOnDisk(file_), 5);
    EXPECT_TRUE(FilesWith(".tmp").empty());
}

// Quitting returns only once what was in flight, and what changed after it, is on disk.
TEST_F(PreferencesTest, QuittingWaitsForTheDisk) {
    TestDisk disk(TestDisk::Slow);
    Preferences::SetInt("round", 1);
    Preferences::Save();
    ASSERT_TRUE(disk.WaitUntilHeld());  // round 1 is being written
    Application::AddQuittingListener([] { Preferences::SetInt("round", 2); });
    Application::NotifyQuitting();
    EXPECT_EQ(RoundOnDisk(file_), 2);
    EXPECT_EQ(disk.Rounds(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(Preferences::dirty());
}

// A build without threads writes on the caller's thread: Save returns with the file written,
// and says at once when it could not be.
TEST_F(PreferencesTest, ASynchronousWriterIsDoneWhenSaveReturns) {
    PreferencesWriter::SetSynchronous(true);
    Preferences::SetInt("round", 1);
    EXPECT_TRUE(Preferences::Save());
    EXPECT_EQ(RoundOnDisk(file_), 1);
    Preferences::SetInt("round", 2);
    Preferences::FlushIfDirty();
    EXPECT_EQ(RoundOnDisk(file_), 2);

    Preferences::Close();
    WriteText(dir_ + "/blocker", "a file where a folder should be");
    Preferences::Open(dir_ + "/blocker/preferences.json");
    CaptureSink log;
    Preferences::SetInt("round", 3);
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(Preferences::dirty());
    EXPECT_EQ(log.Count("could not be written"), 1u);
}

// The contents each writer round stores; every key depends on the round, so a file that mixes
// two rounds or is cut short is caught.
std::string Payload(int round) {
    // Length and letter both follow the round: round 1 is 200001 times 'b', and round 27 is 200027
    // times 'b', so rounds that share a letter still differ. The size makes a save last long
    // enough for a kill to land inside it.
    return std::string(200000 + round % 997, static_cast<char>('a' + round % 26));
}

void WriteRound(int round) {
    Preferences::SetInt("round", round);
    Preferences::SetFloat("half", round * 0.5f);
    Preferences::SetString("payload", Payload(round));
}

// The round a whole, consistent file holds; -1 (with a failure) for anything else.
int RoundIn(const std::string& text) {
    PreferenceMap values;
    std::string error;
    // The strict form is used, so a single bad entry counts as damage instead of being skipped.
    if (!Preferences::Decode(text, values, error)) {
        ADD_FAILURE() << "damaged file: " << error;
        return -1;
    }
    int round = std::get<int32_t>(values.at("round"));
    // These are EXPECT checks because the ASSERT forms return without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(std::get<float>(values.at("half")), round * 0.5f);
    EXPECT_EQ(std::get<std::string>(values.at("payload")), Payload(round));
    return round;
}

// A child process saves again and again; the parent reads the file while it does, kills it at a
// different moment each time and reopens the store. Every read, and the file left behind, must
// be one whole round: the old values or the new ones, never a damaged file.
TEST_F(PreferencesTest, AKilledWriterLeavesOldOrNewContents) {
    using Clock = std::chrono::steady_clock;
    WriteRound(0);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Close();
    int lastRound = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        test_support::SavingChild child([&](const std::function<void()>& saved) {
            Log::SetEchoToStderr(false);
            Preferences::Open(file_);
            int round = Preferences::GetInt("round");
            for (;;) {
                WriteRound(++round);
                Preferences::Save();
                if (attempt == 0 && round == 1) Preferences::Flush();  // one round is on disk
                saved();
            }
        });
        ASSERT_TRUE(child.WaitForFirstSave());

        auto killAt = Clock::now() + std::chrono::microseconds(4000 + attempt * 3100);
        do {  // at least once, however late this thread gets to run
            int round = RoundIn(ReadText(file_));
            ASSERT_GE(round, lastRound);
            lastRound = round;
        } while (Clock::now() < killAt);
        int status = child.KillAndReap();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        CaptureSink log;
        Preferences::Open(file_);
        EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();
        EXPECT_TRUE(FilesWith(".damaged-").empty());
        int round = Preferences::GetInt("round", -1);
        EXPECT_GE(round, lastRound);
        EXPECT_EQ(Preferences::GetFloat("half", -1.0f), round * 0.5f);
        EXPECT_EQ(Preferences::GetString("payload"), Payload(round));
        lastRound = round;
        Preferences::Close();
    }
    EXPECT_GT(lastRound, 0);
}

}  // namespace
}  // namespace engine
