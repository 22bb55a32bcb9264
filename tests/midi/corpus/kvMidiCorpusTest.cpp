// Every MIDI file of the Debian packages that scripts/setup installs is read by the song reader
// and by midicsv, an independent reader; both event lists must agree: nothing the file holds is
// lost on reading. Read, write and read again must give the same events, and midicsv must find in
// the file written the note-ons it finds in the file read, track by track and channel by channel.
#include "MidiDump.h"

#include "base/Conversions.h"
#include "base/Format.h"
#include "midi/kvMidiVarLen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace kv {
namespace {

// Collects the command's whole standard output in 64 KiB reads. Standard error is not captured and
// the exit status is ignored; if popen fails, the result is empty.
std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    pclose(pipe);
    return output;
}

// Wraps the path in single quotes for the shell. Each embedded quote closes the quoting, adds an
// escaped quote and reopens it, so a'b becomes 'a'\''b'.
std::string Quoted(const std::string& path)
{
    std::string quoted = "'";
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::string> CorpusFiles()
{
    // Error output is discarded, so a package that is not installed adds no lines instead of
    // failing the listing.
    std::istringstream listing(RunCommand("dpkg -L openttd-openmsx planetblupi-music-midi mma 2>/dev/null"));
    std::vector<std::string> files;
    for (std::string line; std::getline(listing, line);) {
        // The extension is lowercased first, so .MID and .Kar files are counted as well.
        const std::string ext = LowerCase(ExtractFileExt(line));
        if (ext == ".mid" || ext == ".midi" || ext == ".kar") files.push_back(line);
    }
    return files;
}

// ---- midicsv's records as event bytes --------------------------------------------------------

struct Record {
    // midicsv's track number; time is the tick value in its second field.
    int track;
    std::uint32_t time;
    std::string bytes;
};

// Splits "1, 0, Title_t, "a, b"" into its fields; a quoted text loses its quotes and escapes.
std::vector<std::string> CsvFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    // The <= keeps an empty field after a trailing comma. An empty line gives one empty field.
    while (i <= line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                // A doubled quote inside quotes stands for one quote.
                if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else if (line[i] == '"') {
                    ++i;
                    break;
                } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '\\') {
                    field += '\\';
                    ++i;
                } else if (line[i] == '\\' && i + 3 < line.size()) {
                    field += static_cast<char>(std::stoi(line.substr(i + 1, 3), nullptr, 8));
                    i += 3;
                } else {
                    field += line[i];
                }
            }
            while (i < line.size() && line[i] != ',') ++i;
        } else {
            const std::size_t comma = line.find(',', i);
            // An unquoted field runs up to the comma and keeps any trailing spaces.
            field = line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
            i = comma == std::string::npos ? line.size() : comma;
        }
        fields.push_back(field);
        ++i; // the comma
    }
    return fields;
}

// Keeps the low 8 bits, so -2 becomes 0xFE and 8192 >> 7 = 64 becomes 0x40.
std::string Byte(long value) { return std::string(1, static_cast<char>(value & 0xFF)); }

// Builds an FF marker, the type, the data length as a variable-length number, then the data.
// End_track gives FF 2F 00.
std::string Meta(int type, const std::string& data)
{
    std::string bytes = Byte(0xFF) + Byte(type);
    WriteVarLen(bytes, static_cast<std::uint32_t>(data.size()));
    return bytes + data;
}

// Each field from from onward becomes one byte.
std::string Numbers(const std::vector<std::string>& fields, std::size_t from)
{
    std::string data;
    for (std::size_t i = from; i < fields.size(); ++i) data += Byte(std::stol(fields[i]));
    return data;
}

// The bytes of one midicsv record; an empty text for records of the file's structure.
std::string RecordBytes(const std::vector<std::string>& f)
{
    const std::string& type = f[2];
    // Parses field i as a number; a non-numeric field throws.
    auto n = [&f](std::size_t i) { return std::stol(f[i]); };
    static const std::map<std::string, int> texts = {{"Text_t", 1},          {"Copyright_t", 2}, {"Title_t", 3},
                                                     {"Instrument_name_t", 4}, {"Lyric_t", 5},     {"Marker_t", 6},
                                                     {"Cue_point_t", 7}};
    static const std::map<std::string, int> channelMessages = {
        {"Note_off_c", 0x80}, {"Note_on_c", 0x90},     {"Poly_aftertouch_c", 0xA0}, {"Control_c", 0xB0},
        {"Program_c", 0xC0},  {"Channel_aftertouch_c", 0xD0}};
    if (auto text = texts.find(type); text != texts.end()) return Meta(text->second, f[3]);
    if (auto message = channelMessages.find(type); message != channelMessages.end())
        return Byte(message->second + n(3)) + Numbers(f, 4);
    // The 14-bit value is sent low 7 bits first. 8192 gives 00 40.
    if (type == "Pitch_bend_c") return Byte(0xE0 + n(3)) + Byte(n(4) & 0x7F) + Byte(n(4) >> 7);
    if (type == "End_track") return Meta(0x2F, "");
    // The tempo is written as three big-endian bytes.
    if (type == "Tempo") return Meta(0x51, Byte(n(3) >> 16) + Byte(n(3) >> 8) + Byte(n(3)));
    if (type == "Time_signature") return Meta(0x58, Numbers(f, 3));
    // Sharps or flats become a signed byte, followed by 1 for minor and 0 for major.
    if (type == "Key_signature") return Meta(0x59, Byte(n(3)) + Byte(f[4] == "minor" ? 1 : 0));
    if (type == "SMPTE_offset") return Meta(0x54, Numbers(f, 3));
    if (type == "MIDI_port") return Meta(0x21, Numbers(f, 3));
    if (type == "Channel_prefix") return Meta(0x20, Numbers(f, 3));
    if (type == "Sequence_number") return Meta(0x00, Byte(n(3) >> 8) + Byte(n(3)));
    if (type == "Sequencer_specific") return Meta(0x7F, Numbers(f, 4));
    // Field 3 is the meta type. Field 4, the length, is skipped, since Meta writes the length
    // itself.
    if (type == "Unknown_meta_event") return Meta(static_cast<int>(n(3)), Numbers(f, 5));
    if (type == "System_exclusive" || type == "System_exclusive_packet") {
        // F0 starts a complete message and F7 a packet; the length in field 3 is written as a
        // variable-length number.
        std::string bytes = Byte(type == "System_exclusive" ? 0xF0 : 0xF7);
        WriteVarLen(bytes, static_cast<std::uint32_t>(n(3)));
        return bytes + Numbers(f, 4);
    }
    if (type == "Start_track" || type == "End_of_file" || type == "Header") return "";
    // The test fails but carries on, and the record is left out of the dump.
    ADD_FAILURE() << "unknown midicsv record " << type;
    return "";
}

// Turns midicsv output into the header line and then one "track, time, hex bytes" line per event,
// in file order. The tests compare it string for string with tools::DumpSong, so the two formats
// must stay identical.
std::string NormalisedMidicsv(const std::string& csv)
{
    std::istringstream in(csv);
    std::string header;
    std::vector<Record> records;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = CsvFields(line);
        // Blank and short lines carry no record.
        if (f.size() < 3) continue;
        // Keeps midicsv's format, track count and division. The Header record itself adds no
        // bytes.
        if (f[2] == "Header") header = Format("0, 0, Header, %s, %s, %s\n", {f[3], f[4], f[5]});
        const std::string bytes = RecordBytes(f);
        if (!bytes.empty()) records.push_back({std::stoi(f[0]), static_cast<std::uint32_t>(std::stoul(f[1])), bytes});
    }
    std::string dump = header;
    for (const Record& r : records) {
        dump += std::to_string(r.track) + ", " + std::to_string(r.time) + ", ";
        tools::AppendHex(dump, r.bytes);
        dump += '\n';
    }
    return dump;
}

// ---- the tests ------------------------------------------------------------------------------------

TEST(MidiCorpusTest, NormalisingMidicsvRecords)
{
    const std::string csv = "0, 0, Header, 1, 1, 96\n1, 0, Start_track\n"
                            "1, 0, Title_t, \"a, \"\"b\"\"\\\\\\311\"\n"
                            "1, 0, System_exclusive, 3, 126, 9, 247\n1, 5, Pitch_bend_c, 2, 8192\n"
                            "1, 5, Note_on_c, 0, 60, 9\n1, 6, Note_on_c, 0, 61, 9\n1, 7, Note_off_c, 1, 60, 0\n"
                            "1, 7, Key_signature, -2, \"minor\"\n1, 8, End_track\n0, 0, End_of_file\n";
    EXPECT_EQ(NormalisedMidicsv(csv), "0, 0, Header, 1, 1, 96\n"
                                      "1, 0, FF 03 08 61 2C 20 22 62 22 5C C9\n"
                                      "1, 0, F0 03 7E 09 F7\n1, 5, E2 00 40\n1, 5, 90 3C 09\n1, 6, 90 3D 09\n"
                                      "1, 7, 81 3C 00\n"
                                      "1, 7, FF 59 02 FE 01\n1, 8, FF 2F 00\n");
}

// The files, or the reason they cannot be had here.
std::vector<std::string> CorpusFilesOrSkipReason(std::string& reason)
{
    const std::vector<std::string> files = CorpusFiles();
    // The midicsv check runs only when files were found. The files are returned even when a reason
    // is set, and callers skip on any non-empty reason.
    if (files.empty())
        reason = "no MIDI files of openttd-openmsx, planetblupi-music-midi or mma are installed (scripts/setup installs them)";
    else if (RunCommand("command -v midicsv").empty())
        reason = "midicsv is not installed (scripts/setup installs it)";
    return files;
}

// Sounding note-ons (velocity above 0) per track and channel in midicsv's records.
std::map<std::pair<int, int>, int> NoteOnsPerTrackAndChannel(const std::string& csv)
{
    std::map<std::pair<int, int>, int> counts;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = CsvFields(line);
        // Only six-field Note_on_c records with a velocity above 0 are counted, keyed by track and
        // channel.
        if (f.size() == 6 && f[2] == "Note_on_c" && std::stoi(f[5]) > 0) ++counts[{std::stoi(f[0]), std::stoi(f[3])}];
    }
    return counts;
}

// A file of the test's own, removed when the test ends.
class TTemporaryFile {
public:
    // The process id in the name keeps runs that happen at the same time from writing one file.
    explicit TTemporaryFile(const std::string& Name)
        : FPath((std::filesystem::temp_directory_path() / (Name + "-" + std::to_string(::getpid()) + ".mid")).string())
    {
    }
    ~TTemporaryFile() { std::filesystem::remove(FPath); }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

TEST(MidiCorpusTest, EveryFileAgreesWithMidicsvAndSurvivesARoundTrip)
{
    std::string skip;
    const std::vector<std::string> files = CorpusFilesOrSkipReason(skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        TKVMidiFile song(nullptr);
        song.SetFileName(file);
        song.SetFileType(feMidi);
        // A file that throws stops the whole test, not just its own check.
        ASSERT_NO_THROW(song.ReadFile());
        const std::string dump = tools::DumpSong(song);
        // Both readers' events are reduced to the same text, so any difference shows as a
        // differing line.
        const std::string expected = NormalisedMidicsv(RunCommand("midicsv " + Quoted(file)));
        EXPECT_EQ(dump, expected);

        TMemoryStream written;
        // The written song stays in memory; the second read starts from those bytes, not from the
        // file on disk.
        song.WriteFile(written);
        TKVMidiFile reread(nullptr);
        reread.ReadFile(written);
        EXPECT_EQ(tools::DumpSong(reread), dump);
    }
}

// Read and Save, as the program does, with midicsv as the judge of both files: what it finds
// sounding in each track and channel of the file read, it finds in the file saved.
TEST(MidiCorpusTest, SavingWritesEveryNoteOnRead)
{
    std::string skip;
    const std::vector<std::string> files = CorpusFilesOrSkipReason(skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    // One path is overwritten for each file and removed when the test ends.
    const TTemporaryFile saved("MidiCorpusTest-saved");
    int noteOns = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        TKVMidiFile song(nullptr);
        song.SetFileName(file);
        ASSERT_NO_THROW(song.ReadFile());
        // Setting the file name before WriteFile() sends the save to the temporary path, not over
        // the corpus file.
        song.SetFileName(saved.Path());
        ASSERT_NO_THROW(song.WriteFile());
        const auto read = NoteOnsPerTrackAndChannel(RunCommand("midicsv " + Quoted(file)));
        // The maps are compared for equality, so a missing note-on and an extra one in the saved
        // file both fail.
        EXPECT_EQ(NoteOnsPerTrackAndChannel(RunCommand("midicsv " + Quoted(saved.Path()))), read);
        // The total across all files shows that the comparison saw notes at all.
        for (const auto& [where, count] : read) noteOns += count;
    }
    EXPECT_GT(noteOns, 0) << "the corpus holds notes";
}

} // namespace
} // namespace kv
