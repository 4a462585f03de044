// The readable trace of metafile records, in process and through qn-emfdump.
#include "interchange/wmf/debugtarget.h"

#include "core/dia/logger.h"
#include "interchange/wmf/file.h"
#include "testdata/metafile/writer.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using testdata::Bytes;
using testdata::EmfRecord;
using testdata::MetaRecord;

namespace {

// In an enhanced metafile the top bit of a handle marks a stock object, so kStock | 4 names stock
// object 4 and not slot 4 of the handle table. The cast is needed because record values are passed
// as signed 32-bit numbers.
constexpr std::int32_t kStock = static_cast<std::int32_t>(0x80000000u);

// One record of every type from 2 to 120 but the end record, with room for the fields of any
// type, then records whose details the trace shows.
Bytes TraceFixture() {
    std::vector<MetaRecord> records;
    for (std::uint32_t type = 2; type <= 120; ++type) {
        // Type 14 ends a metafile, so one in the middle would cut the fixture short. WriteEmf adds
        // the closing record itself: other tests here pass none and still see EOF in the trace.
        if (type == 14)
            continue;
        MetaRecord record{type, Bytes(104, 0), {}};
        records.push_back(record);
    }
    // Several types come twice or more, with values inside and outside the usual range: mapping
    // modes run from 1 to 8, so 17 appears with 8 and with 42. Type 86 packs each point into one
    // value, x in the low half: (7 << 16) | 6 is the point (6, 7) and (-1 << 16) | 0xFFFE is (-2,
    // -1). Any change here must be matched in emfdump_details.txt.
    const std::vector<MetaRecord> detailed = {
        EmfRecord(17, {8}),
        EmfRecord(17, {42}),
        EmfRecord(19, {2}),
        EmfRecord(18, {1}),
        EmfRecord(20, {7}),
        EmfRecord(20, {10}),
        EmfRecord(24, {static_cast<std::int32_t>(0x80FF4020u)}),
        EmfRecord(25, {0x00000001}),
        EmfRecord(10, {-5, 12345}),
        EmfRecord(27, {1, 2}),
        EmfRecord(38, {1, 2, 3, 0, 0x00FF00}),
        EmfRecord(39, {2, 2, 0x0000FF, 5}),
        EmfRecord(39, {3, 1, 0, 9}),
        EmfRecord(37, {kStock | 4}),
        EmfRecord(37, {kStock | 15}),
        EmfRecord(37, {kStock | 40}),
        EmfRecord(37, {2}),
        EmfRecord(40, {1}),
        EmfRecord(3, {0, 0, 9, 9, 3, 0, 0, 9, 0, -9, 99999}),
        EmfRecord(86, {0, 0, 9, 9, 2, (7 << 16) | 6, (-1 << 16) | 0xFFFE}),
        EmfRecord(8, {0, 0, 9, 9, 2, 3, 2, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}),
        EmfRecord(95, {4, 0, 0, 0, 0, 0x00010203, 3, 2, 0x11223344, 1, 0}),
        testdata::EmfText(1, 2, "Hello", true),
        testdata::EmfText(1, 2, "ansi", false),
        EmfRecord(121, {7, 8}),
    };
    records.insert(records.end(), detailed.begin(), detailed.end());
    return testdata::WriteEmf(records, {.handles = 5});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // qn-emfdump opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, so a lost expectation file shows up as a
// text mismatch.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct RunResult {
    int status;
    std::string output;
};

// The arguments go to a shell unescaped, so callers put paths in single quotes. The status is the
// raw value from pclose, to be taken apart with WIFEXITED and WEXITSTATUS, or -1 if the pipe could
// not be started.
RunResult RunEmfDump(const std::string& arguments) {
    const std::string command = std::string("'") + QN_EMFDUMP + "' " + arguments + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::string output;
    char buffer[4096];
    // The pipe is read to its end before pclose waits for the child; a child with more output than
    // the pipe holds could not finish otherwise.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    return {::pclose(pipe), output};
}

std::string Trace(const Bytes& bytes, bool details, bool flags) {
    wmf_File file;
    EXPECT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
    std::ostringstream out;
    wmf_DebugTarget target;
    target.AttachStream(&out);
    target.SetDetails(details);
    // Only types 1 and 24 get their flag from the caller. Type 25 is left out, so SETBKCOLOR shows
    // its name alone even with details on.
    target.SetDetailsFlag(1, flags);
    target.SetDetailsFlag(24, flags);
    target.SetDetailsFlag(500, true);
    file.Enumerate(&target);
    return out.str();
}

// A trace sink that keeps its lines.
class TraceRecorder : public dia_Log {
public:
    // The recorder keeps a reference, so the vector must outlive the sink, which the logger owns
    // once it is added.
    explicit TraceRecorder(std::vector<typ_String>& lines)
        : dia_Log(typ_String(kDiaDefaultSinkName), 9, dia_LogKind::Trace), m_lines(lines) {}
    void Write(const dia_DiagnosticMessage& message) override { m_lines.push_back(message.GetText()); }

private:
    std::vector<typ_String>& m_lines;
};

} // namespace

TEST(WmfDebugTarget, DetailedTraceMatchesTheExpectedText) {
    testdata::TempFolder folder;
    const std::string path = folder.File("trace.emf");
    WriteFile(path, TraceFixture());
    const RunResult run = RunEmfDump("--details '" + path + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, ReadText(std::string(QN_TEST_DATA_DIR) + "/emfdump_details.txt"));
}

TEST(WmfDebugTarget, DetailsNeedBothTheFlagAndTheSwitch) {
    const Bytes bytes = testdata::WriteEmf({EmfRecord(24, {0x030201}), EmfRecord(25, {0})});
    const std::string names = "HEADER\nSETTEXTCOLOR\nSETBKCOLOR\nEOF\n";
    EXPECT_EQ(Trace(bytes, false, false), names);
    EXPECT_EQ(Trace(bytes, true, false), names);
    EXPECT_EQ(Trace(bytes, false, true), names);
    // The 132 bytes are two colour records of 12 bytes and 108 for header and end record, and the
    // count of 4 includes those two. The colour 0x030201 holds red in its lowest byte, hence R 1,
    // G 2, B 3.
    EXPECT_EQ(Trace(bytes, true, true),
              "HEADER\n\tFile Size   :    132\n\tRecord Count:      4\n\tHandle Count:      1"
              "\n\tPal Entries :      0\n"
              "SETTEXTCOLOR\n\tColor : R(  1) G(  2) B(  3) A(  0)\nSETBKCOLOR\nEOF\n");
}

TEST(WmfDebugTarget, WritesToTheTraceSinkWithoutAStream) {
    std::vector<typ_String> lines;
    dia_DiagnosticLogger::Instance().Reset();
    dia_DiagnosticLogger::Instance().AddSink(std::make_unique<TraceRecorder>(lines));
    const Bytes bytes = testdata::WriteEmf({EmfRecord(24, {0})});
    wmf_File file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
    wmf_DebugTarget target;
    file.Enumerate(&target);
    // This drops the recorder while the vector it refers to still exists, and leaves no sink
    // behind for later tests.
    dia_DiagnosticLogger::Instance().Reset();
    EXPECT_EQ(lines, (std::vector<typ_String>{"HEADER", "SETTEXTCOLOR", "EOF"}));
}

TEST(WmfDebugTarget, EmfDumpRefusesWhatItCannotRead) {
    testdata::TempFolder folder;
    const std::string damaged = folder.File("damaged.wmf");
    Bytes bytes = testdata::WriteWmf({testdata::WmfRecord(0x041B, {1, 2, 3, 4})});
    // The last 4 bytes go while the header keeps the sizes written for the whole file.
    bytes.resize(bytes.size() - 4);
    WriteFile(damaged, bytes);
    const std::string plain = folder.File("plain.wmf");
    WriteFile(plain, testdata::WriteWmf({testdata::WmfRecord(0x041B, {1, 2, 3, 4})}, {.placeable = true}));
    struct Case {
        const char* name;
        std::string arguments;
        int exitCode;
        std::string output;
    };
    const Case cases[] = {
        {"Damaged", "'" + damaged + "'", 1, ""},
        {"Missing", "'" + folder.File("none.emf") + "'", 1, ""},
        {"NoFile", "--details", 1, ""},
        {"Names", "'" + plain + "'", 0, "HEADER\nRECTANGLE\nEOF\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = RunEmfDump(c.arguments);
        // WEXITSTATUS has a meaning only after a normal exit, so a crash or a failed popen must
        // stop the test here.
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode);
        EXPECT_EQ(run.output, c.output);
    }
}
