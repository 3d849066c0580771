#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "scriptfile/ScriptFile.h"
#include "scriptfile/ScriptLine.h"
#include "support/PeakMemory.h"

namespace {

namespace fs = std::filesystem;

// A file opened as batch mode opens it, without waiting on a FIFO.
std::error_code OpenStream(ScriptFile& file, const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {errno, std::generic_category()};
    return file.OpenDescriptor(fd, path);
}

class ScriptFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  ("scriptfile-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        fs::remove_all(folder_);
        if (!elsewhere_.empty()) fs::remove(elsewhere_);
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::vector<std::string> ReadAll(ScriptFile& file)
    {
        std::vector<std::string> lines;
        while (!file.AtEnd()) lines.push_back(file.ReadLine());
        return lines;
    }

    fs::path folder_;
    fs::path elsewhere_;  // a file outside the folder, removed after the test
};

TEST_F(ScriptFileTest, ReadsLinesUpToCtrlZ)
{
    ScriptFile file;
    ASSERT_TRUE(file.Open(Write("a.txt",
                                "N1=120\r\nN2=45\rSTART\r\n\x1A"
                                "EXIT\r\n")));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(ReadAll(file), (std::vector<std::string>{"N1=120", "N2=45", "START"}));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(ScriptFileTest, EmptyFileIsAtEndAtOnce)
{
    ScriptFile file;
    ASSERT_TRUE(file.Open(Write("empty.txt", "")));
    EXPECT_TRUE(file.AtEnd());
}

TEST_F(ScriptFileTest, LinesLongerThanAnyBufferStayWhole)
{
    const std::string longLine = "MSG=" + std::string(300000, 'x');
    ScriptFile file;
    ASSERT_TRUE(file.Open(Write("long.txt", longLine + "\r\n" + longLine + "\r\nEXIT")));
    EXPECT_EQ(ReadAll(file), (std::vector<std::string>{longLine, longLine, "EXIT"}));
}

// Beyond the bound a line is read to its end without being kept: the value still comes whole, the
// next line as it is.
TEST_F(ScriptFileTest, LineBeyondTheBoundKeepsItsValueAndTheNextLine)
{
    const std::string line = "MSG=" + std::string(kMaxLineBytes + 1000, 'x');
    ScriptFile file;
    ASSERT_TRUE(file.Open(Write("long.txt", line + "\r\nN1=5\r\n")));
    const std::vector<std::string> lines = ReadAll(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LE(lines[0].size(), kMaxLineBytes + 1);
    EXPECT_EQ(ClassifyLine(lines[0]).value, std::string(kMaxValueBytes, 'x'));
    EXPECT_EQ(lines[1], "N1=5");
}

// Eight gigabytes without a line end, all of it a hole: one line of one NUL byte, read within a
// few megabytes. On a tmpfs where there is one, where a hole reads without filling the page cache.
TEST_F(ScriptFileTest, SparseFileOfGigabytesIsOneShortLine)
{
    const fs::path shared = "/dev/shm";
    const bool tmpfs = fs::is_directory(shared) && ::access(shared.c_str(), W_OK) == 0;
    elsewhere_ =
        (tmpfs ? shared : folder_) / ("gearpen-sparse-" + std::to_string(::getpid()) + ".txt");
    const int fd = ::open(elsewhere_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const bool sparse = ::ftruncate(fd, std::int64_t{8} << 30) == 0;
    const int error = errno;
    ::close(fd);
    if (!sparse) GTEST_SKIP() << "no sparse file of 8 GB here: " << std::strerror(error);
    ScriptFile file;
    ASSERT_TRUE(file.Open(elsewhere_));
    std::string line;
    const std::size_t peak = PeakMemoryGrowth([&] { line = file.ReadLine(); });
    EXPECT_EQ(line, std::string(1, '\0'));
    EXPECT_TRUE(file.AtEnd());
    EXPECT_LE(peak, 2 * kMaxLineBytes + (8 << 20));
}

TEST_F(ScriptFileTest, OpeningFails)
{
    ScriptFile file;
    EXPECT_FALSE(file.Open((folder_ / "missing.txt").string()));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(folder_.string()));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(""));
    EXPECT_FALSE(file.Open(Write("nul.txt", "N1=5") + std::string(1, '\0') + "x"));
}

// Each would hang the reader or feed it without end; the test's timeout catches a hang.
TEST_F(ScriptFileTest, OnlyRegularFilesOpen)
{
    const std::string fifo = (folder_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ScriptFile file;
    EXPECT_FALSE(file.Open("/dev/zero"));
    EXPECT_FALSE(file.Open(folder_.string()));
    EXPECT_FALSE(file.Open(fifo)) << "no writer";
    // O_RDWR opens without waiting for a reader: a writer that never writes.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_FALSE(file.Open(fifo)) << "a silent writer";
    ::close(writer);
    EXPECT_FALSE(file.IsOpen());

    // A regular file reached through a link still opens, and reads as usual.
    const std::string link = (folder_ / "link").string();
    ASSERT_EQ(::symlink(Write("a.txt", "A\r\nB").c_str(), link.c_str()), 0);
    ASSERT_TRUE(file.Open(link));
    EXPECT_EQ(ReadAll(file), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ScriptFileTest, OpeningAgainReadsTheNewFile)
{
    ScriptFile file;
    ASSERT_TRUE(file.Open(Write("first.txt", "A\r\nB")));
    EXPECT_EQ(file.ReadLine(), "A");
    ASSERT_TRUE(file.Open(Write("second.txt", "C")));
    EXPECT_EQ(ReadAll(file), std::vector<std::string>{"C"});
    EXPECT_FALSE(file.Open((folder_ / "missing.txt").string()));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(ScriptFileTest, UseAfterCloseIsAnError)
{
    ScriptFile file;
    ASSERT_TRUE(file.Open(Write("a.txt", "A")));
    file.Close();
    file.Close();
    EXPECT_THROW(file.AtEnd(), ScriptFileError);
    EXPECT_THROW(file.ReadLine(), ScriptFileError);
}

// Reading /proc/self/mem at offset 0 fails with EIO: a real read error.
TEST_F(ScriptFileTest, ReadErrorIsReportedWithThePath)
{
    ScriptFile file;
    if (!file.Open("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem";
    try {
        file.AtEnd();
        ADD_FAILURE() << "no error";
    } catch (const ScriptFileError& error) {
        EXPECT_NE(std::string(error.what()).find("/proc/self/mem"), std::string::npos)
            << error.what();
    }
}

TEST_F(ScriptFileTest, CountsLinesAndKeepsTheCountAfterClosing)
{
    ScriptFile file;
    ASSERT_TRUE(file.Open(Write("a.txt", "A\r\n\r\nB\rC")));
    EXPECT_EQ(file.LineNumber(), 0);
    EXPECT_EQ(ReadAll(file).size(), 4u);
    EXPECT_EQ(file.LineNumber(), 4);
    file.Close();
    EXPECT_EQ(file.LineNumber(), 4);
    ASSERT_TRUE(file.Open(Write("b.txt", "D")));
    EXPECT_EQ(file.LineNumber(), 0);
}

// In batch mode a FIFO waits for its writer like any reader, and a pipe reads to its end.
TEST_F(ScriptFileTest, StreamsOpenInBatchMode)
{
    const std::string fifo = (folder_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "N1=5\r\nSTART\r\n"; });
    ScriptFile file;
    EXPECT_FALSE(OpenStream(file, fifo));
    EXPECT_TRUE(file.IsStream());
    EXPECT_EQ(ReadAll(file), (std::vector<std::string>{"N1=5", "START"}));
    writer.join();

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "A\rB", 3), 3);
    ::close(ends[1]);
    EXPECT_FALSE(file.OpenDescriptor(ends[0], "pipe"));
    EXPECT_EQ(ReadAll(file), (std::vector<std::string>{"A", "B"}));

    EXPECT_FALSE(OpenStream(file, Write("a.txt", "A")));
    EXPECT_FALSE(file.IsStream());
}

TEST_F(ScriptFileTest, StreamsRefuseFolders)
{
    ScriptFile file;
    EXPECT_EQ(OpenStream(file, folder_.string()), std::errc::is_a_directory);
    EXPECT_FALSE(file.IsOpen());
}

// A stream has no size to bound it: /dev/zero is one endless line of NUL bytes.
TEST_F(ScriptFileTest, EndlessStreamLineIsAnError)
{
    ScriptFile file;
    ASSERT_FALSE(OpenStream(file, "/dev/zero"));
    EXPECT_THROW(file.ReadLine(), ScriptFileError);
    EXPECT_EQ(file.LineNumber(), 1);
}

// Writes `bytes` into a pipe on a thread of its own, as a stream's writer would, and closes it;
// a write the reader no longer takes ends it.
std::thread WriteAndClose(int fd, std::string bytes)
{
    return std::thread([fd, bytes = std::move(bytes)] {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
}

TEST_F(ScriptFileTest, LongStreamLinesWithinTheBoundStayWhole)
{
    const std::string line(ScriptFile::kMaxStreamLineBytes, 'x');
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer = WriteAndClose(ends[1], line + "\r" + line);
    ScriptFile file;
    ASSERT_FALSE(file.OpenDescriptor(ends[0], "pipe"));
    EXPECT_EQ(ReadAll(file), (std::vector<std::string>{line, line}));
    writer.join();
}

// A stream's line may hold the bound and no more, whatever ends it and wherever the pipe's pieces
// cut it: a line before it puts it at another place in them.
struct StreamLine {
    const char* name;
    std::size_t before;  // bytes of a line before it, if any
    std::size_t bytes;
    const char* end;
    bool read;
};

void PrintTo(const StreamLine& line, std::ostream* out) { *out << line.name; }

class StreamLineBound : public ScriptFileTest, public ::testing::WithParamInterface<StreamLine> {};

TEST_P(StreamLineBound, HoldsTheBoundExactly)
{
    const StreamLine& line = GetParam();
    const std::string before(line.before, 'b'), x(line.bytes, 'x');
    std::string bytes = line.before > 0 ? before + "\r\n" : std::string();
    bytes += x + line.end;
    if (!bytes.ends_with(x)) bytes += "N1=5\r";  // after the line's end: more data, unread
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The reader may stop before the writer: its writes then fail instead of ending the process.
    const auto pipeSignal = std::signal(SIGPIPE, SIG_IGN);
    std::thread writer = WriteAndClose(ends[1], bytes);
    ScriptFile file;
    ASSERT_FALSE(file.OpenDescriptor(ends[0], "pipe"));
    try {
        if (line.before > 0) {
            EXPECT_EQ(file.ReadLine(), before);
        }
        if (line.read) {
            EXPECT_EQ(file.ReadLine(), x);
        } else {
            EXPECT_THROW(file.ReadLine(), ScriptFileError);
        }
    } catch (const ScriptFileError& error) {
        ADD_FAILURE() << error.what();
    }
    file.Close();
    writer.join();
    std::signal(SIGPIPE, pipeSignal);
}

constexpr std::size_t kBound = ScriptFile::kMaxStreamLineBytes;

INSTANTIATE_TEST_SUITE_P(
    Lines, StreamLineBound,
    ::testing::Values(StreamLine{"AtTheBoundEndedByCr", 0, kBound, "\r", true},
                      StreamLine{"OneMoreEndedByCr", 0, kBound + 1, "\r", false},
                      StreamLine{"AlmostAPieceMoreEndedByCr", 0, kBound + 65535, "\r", false},
                      StreamLine{"AtTheBoundEndedByCrLf", 3, kBound, "\r\n", true},
                      StreamLine{"OneMoreEndedByCrLf", 3, kBound + 1, "\r\n", false},
                      StreamLine{"AtTheBoundAtTheEnd", 65535, kBound, "", true},
                      StreamLine{"OneMoreAtTheEnd", 65535, kBound + 1, "", false},
                      StreamLine{"AtTheBoundBeforeCtrlZ", 1, kBound, "\x1A", true},
                      StreamLine{"OneMoreBeforeCtrlZ", 1, kBound + 1, "\x1A", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
