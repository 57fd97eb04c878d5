// What other programs make of our files: an outside DXF reader (ezdxf)
// loads and audits every drawing the file tests write and every fixture
// after a round trip through zapi-dxf, and lists the same entities with the
// same attributes before and after it; and zapi-dxf info counts the same
// entities before and after that round trip. And the bytes of every round
// trip are those recorded in dxf_roundtrip_bytes.txt.
#include "tests/fixtures.h"
#include "dxf_cases.h"
#include "dxf_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <sys/wait.h>

using namespace dxftest;

namespace
{
const char* const kPython = "/usr/bin/python3";

std::string quote(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    return out + "'";
}

// Runs a shell command; its exit code and what it printed.
int run(const std::string& command, std::string& output)
{
    output.clear();
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
        output.append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveEzdxf(std::string& why)
{
    std::string out;
    if (run(std::string(kPython) + " -c 'import ezdxf'", out) == 0)
        return true;
    why = std::string(kPython) + " cannot import ezdxf (install python3-ezdxf): " + out;
    return false;
}

fs::path fixtures()
{
    return zapiFixtureDir("dxf");
}

std::vector<fs::path> fixtureFiles()
{
    std::vector<fs::path> files;
    if (!fs::exists(fixtures()))
        return files;
    for (const auto& e : fs::directory_iterator(fixtures()))
    {
        std::string ext = e.path().extension().string();
        if (ext == ".dxf" || ext == ".DXF")
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

const std::string& tool()
{
    static const std::string t = ZAPI_BINARY_DIR "/bin/zapi-dxf";
    return t;
}

// The "entities:" block of zapi-dxf info: "TYPE N" lines.
std::map<std::string, int> infoCounts(const std::string& info)
{
    std::map<std::string, int> counts;
    size_t at = info.find("\nentities:");
    if (at == std::string::npos)
        return counts;
    size_t line = info.find('\n', at + 1);
    while (line != std::string::npos && info.compare(line + 1, 2, "  ") == 0)
    {
        size_t end = info.find('\n', line + 1);
        std::string l = info.substr(line + 3, end - line - 3);
        size_t sp = l.rfind(' ');
        counts[l.substr(0, sp)] = std::stoi(l.substr(sp + 1));
        line = end;
    }
    return counts;
}

// A drawing before and after a round trip through zapi-dxf, and whether
// this host wrote the first one too.
struct RoundTrip
{
    std::string before, after;
    bool ours;
};

// Every drawing the file tests round-trip: the test drawings as saved, the
// sample, the structural cases of the reader's table and the outside
// fixtures, each written back by zapi-dxf (into a folder of the test's own:
// the tests run at the same time).
void makeRoundTrips(const std::string& folder, std::vector<RoundTrip>& trips)
{
    fs::path dir = outDir(folder);
    std::string out;
    auto roundTrip = [&](const fs::path& in, const std::string& name, bool ours)
    {
        fs::path copy = dir / ("roundtrip_" + name);
        ASSERT_EQ(run(quote(tool()) + " roundtrip " + quote(in.string()) + " " + quote(copy.string()), out),
                  0)
            << in << ": " << out;
        trips.push_back({in.string(), copy.string(), ours});
    };
    for (const DrawingCase& c : drawingCases())
    {
        AcDbDatabase db(true, true);
        c.build(db);
        fs::path f = dir / (std::string(c.name) + ".dxf");
        ASSERT_EQ(db.saveAs(win(f).c_str()), Acad::eOk) << c.name;
        roundTrip(f, f.filename().string(), true);
    }
    fs::path sample = dir / "zapi-sample.dxf";
    ASSERT_EQ(run(quote(ZAPI_BINARY_DIR "/bin/zapi-sample") + " " + quote(sample.string()), out), 0) << out;
    roundTrip(sample, sample.filename().string(), true);
    for (const dxfcases::Case& c : dxfcases::cases())
    {
        std::string name = std::string("case ") + c.name + ".dxf";
        spew(dir / name, c.text);
        roundTrip(dir / name, name, false);
    }
    for (const fs::path& in : fixtureFiles())
        roundTrip(in, in.filename().string(), false);
}

// The SHA-256 of a file, as sha256sum prints it; empty if it cannot be read.
std::string sha256(const fs::path& file)
{
    std::string out;
    if (run("sha256sum -b " + quote(file.string()), out) != 0 || out.size() < 64)
        return std::string();
    return out.substr(0, 64);
}

// "HASH  NAME" lines: the recorded bytes of each round trip, by the name of
// the drawing it was made from.
std::map<std::string, std::string> recordedRoundTrips()
{
    std::map<std::string, std::string> recorded;
    std::istringstream in(slurp(ZAPI_SOURCE_DIR "/tests/platform/host/dxf_roundtrip_bytes.txt"));
    std::string line;
    while (std::getline(in, line))
        if (line.size() > 66 && line[0] != '#')
            recorded[line.substr(66)] = line.substr(0, 64);
    return recorded;
}

std::string script(const char* name)
{
    return std::string(kPython) + " " + quote(std::string(ZAPI_SOURCE_DIR "/tests/platform/host/") + name);
}
} // namespace

TEST(DxfOutsideReader, EzdxfAuditsEveryFileWeWrite)
{
    std::string why;
    if (!haveEzdxf(why))
        GTEST_SKIP() << why;
    std::vector<RoundTrip> trips;
    makeRoundTrips("dxf_out_ezdxf", trips);
    if (HasFatalFailure())
        return;
    std::string command = script("ezdxf_audit.py"), out;
    for (const RoundTrip& t : trips)
    {
        if (t.ours)
            command.append(" ").append(quote(t.before));
        command.append(" ").append(quote(t.after));
    }
    EXPECT_EQ(run(command, out), 0) << out;
}

// The outside reader lists every entity and object of a drawing with its
// attributes before and after the round trip: the lists are the same but
// for the few differences ezdxf_compare.py allows.
TEST(DxfOutsideReader, EzdxfListsTheSameEntitiesAndAttributesAfterARoundTrip)
{
    std::string why;
    if (!haveEzdxf(why))
        GTEST_SKIP() << why;
    std::vector<RoundTrip> trips;
    makeRoundTrips("dxf_out_ezdxf_compare", trips);
    if (HasFatalFailure())
        return;
    std::string command = script("ezdxf_compare.py"), out;
    for (const RoundTrip& t : trips)
        command.append(" ").append(quote(t.before)).append(" ").append(quote(t.after));
    EXPECT_EQ(run(command, out), 0) << out;
}

// The round trip writes exactly the bytes it wrote when they were recorded:
// a change to how groups are read, kept or written that moves one byte of
// any drawing shows here, even where the outside reader would not mind.
// After a deliberate change of the output, the failure prints the table to
// record again.
TEST(DxfRoundTripBytes, EveryDrawingIsWrittenBackAsRecorded)
{
    std::vector<RoundTrip> trips;
    makeRoundTrips("dxf_out_bytes", trips);
    if (HasFatalFailure())
        return;
    fs::path dir = outDir("dxf_out_bytes");
    for (const auto& e : fs::directory_iterator(ZAPI_SOURCE_DIR "/tests/platform/host/dxf_crashers"))
    {
        fs::path copy = dir / ("roundtrip_crasher " + e.path().filename().string());
        std::string out;
        ASSERT_EQ(
            run(quote(tool()) + " roundtrip " + quote(e.path().string()) + " " + quote(copy.string()), out),
            0)
            << e.path() << ": " << out;
        trips.push_back({e.path().string(), copy.string(), false});
    }
    std::map<std::string, std::string> recorded = recordedRoundTrips();
    EXPECT_FALSE(recorded.empty()) << "dxf_roundtrip_bytes.txt is missing or empty";
    std::map<std::string, std::string> actual;
    for (const RoundTrip& t : trips)
    {
        std::string name = fs::path(t.after).filename().string().substr(std::string("roundtrip_").size());
        actual[name] = sha256(t.after);
        ASSERT_FALSE(actual[name].empty()) << t.after;
    }
    std::string table;
    for (const auto& [name, hash] : actual)
        table += hash + "  " + name + "\n";
    bool haveFixtures = !fixtureFiles().empty();
    for (const auto& [name, hash] : recorded)
    {
        auto it = actual.find(name);
        if (it == actual.end())
        {
            // The outside fixtures may be absent from a clone elsewhere;
            // every other recorded drawing must still be made.
            if (haveFixtures || name.rfind("case ", 0) == 0 || name.rfind("crasher ", 0) == 0)
                ADD_FAILURE() << name << " was recorded but no longer round-trips";
            continue;
        }
        EXPECT_EQ(it->second, hash) << name << ": the round trip now writes other bytes (the output is in "
                                    << dir.string() << ")";
    }
    for (const auto& [name, hash] : actual)
        EXPECT_TRUE(recorded.count(name)) << name << " round-trips but its bytes were never recorded";
    if (HasFailure())
        std::printf("the round trips as they are now:\n%s", table.c_str());
}

TEST(DxfOutsideReader, InfoCountsTheSameEntitiesAfterARoundTrip)
{
    std::vector<fs::path> inputs = fixtureFiles();
    if (inputs.empty())
        GTEST_SKIP() << "no outside DXF fixtures at " << fixtures();
    fs::path dir = outDir("dxf_out_info");
    for (const fs::path& in : inputs)
    {
        SCOPED_TRACE(in.filename().string());
        fs::path copy = dir / in.filename();
        std::string before, after, out;
        ASSERT_EQ(run(quote(tool()) + " info " + quote(in.string()), before), 0) << before;
        ASSERT_EQ(run(quote(tool()) + " roundtrip " + quote(in.string()) + " " + quote(copy.string()), out),
                  0)
            << out;
        ASSERT_EQ(run(quote(tool()) + " info " + quote(copy.string()), after), 0) << after;
        std::map<std::string, int> a = infoCounts(before), b = infoCounts(after);
        EXPECT_EQ(a, b) << before << "\n---\n" << after;
    }
}

TEST(DxfOutsideReader, ToolFailsWithAMessage)
{
    std::string out;
    fs::path dir = outDir("dxf_out_info");
    fs::path bad = dir / "bad.dxf";
    spew(bad, "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n");
    EXPECT_NE(run(quote(tool()) + " info " + quote(bad.string()), out), 0);
    EXPECT_NE(out.find("truncated at line 7"), std::string::npos) << out;
    // Header variables outside any section: refused where they stand.
    fs::path loose = dir / "loose.dxf";
    spew(loose, "999\ncomment\n9\n$ACADVER\n1\nAC1009\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    EXPECT_NE(run(quote(tool()) + " info " + quote(loose.string()), out), 0);
    EXPECT_NE(out.find("malformed groups) at line 3"), std::string::npos) << out;
    EXPECT_NE(run(quote(tool()) + " info " + quote((dir / "missing.dxf").string()), out), 0);
    EXPECT_NE(out.find("not found"), std::string::npos) << out;
    EXPECT_NE(
        run(quote(tool()) + " roundtrip " + quote(bad.string()) + " " + quote((dir / "x.dxf").string()), out),
        0);
    EXPECT_FALSE(fs::exists(dir / "x.dxf"));
    EXPECT_EQ(run(quote(tool()), out), 2);
}

TEST(DxfOutsideReader, ToolSaysWhatTheReadDropped)
{
    fs::path dir = outDir("dxf_out_info");
    const dxfcases::Case& c = dxfcases::cases().back();
    ASSERT_STREQ(c.name, "references");
    spew(dir / "references.dxf", c.text);
    std::string out;
    ASSERT_EQ(run(quote(tool()) + " roundtrip " + quote((dir / "references.dxf").string()) + " " +
                      quote((dir / "references-copy.dxf").string()),
                  out),
              0)
        << out;
    EXPECT_NE(out.find("references to handles that no object of the drawing has"), std::string::npos) << out;
    EXPECT_NE(out.find("341 DEAD in ZZ_THING 81"), std::string::npos) << out;
}
