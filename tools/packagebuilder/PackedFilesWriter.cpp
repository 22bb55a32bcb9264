/*
 * Writes the described packed files as records followed by their member bytes, after the tables
 * and header members already in out, and spreads members across further volume files where a
 * "split" asks for it. appendPackedFiles feeds each file to appendFile through one VolumeLayout,
 * which holds out as volume 1 and owns the new volumes. appendFile always writes into the layout's
 * current volume, so each record follows the last piece of the previous member. Only after all
 * files are written are empty volumes refused and the header fields for the count, the first
 * record and volume 1's length recorded. Numbers here are little-endian, unlike the header's
 * fields.
 */
#include "MemberWriter.h"
#include "PackageMembers.h"

namespace {

void appendLE32(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Overwrites existing bytes; the record is sized to 64 beforehand, so every offset used fits.
void putLE32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Low 32 bits at at, high 32 bits at at + 4.
void putLE64(Bytes& bytes, std::size_t at, std::uint64_t value)
{
    putLE32(bytes, at, static_cast<std::uint32_t>(value));
    putLE32(bytes, at + 4, static_cast<std::uint32_t>(value >> 32));
}

// In every byte the four 2-bit groups in reverse order.
std::uint8_t scrambleNameByte(std::uint8_t b)
{
    std::uint8_t out = 0;
    // 0x1B (groups 00 01 10 11) becomes 0xE4 (11 10 01 00); doing it twice gives the byte back.
    for (int group = 0; group < 4; ++group)
        out |= static_cast<std::uint8_t>(((b >> (2 * group)) & 3) << (2 * (3 - group)));
    return out;
}

// An absent member gives fallback; a present value that is not an unsigned number up to 0xFFFFFFFF
// throws.
std::uint32_t number(const nlohmann::json& file, const char* name, std::uint32_t fallback)
{
    if (!file.contains(name))
        return fallback;
    const auto& value = file.at(name);
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFFFFFFu)
        throw PackageDescriptionError(std::string("\"") + name + "\" must be an unsigned 32-bit number");
    return value.get<std::uint32_t>();
}

std::string text(const nlohmann::json& object, const char* name)
{
    if (!object.contains(name))
        return {};
    if (!object.at(name).is_string())
        throw PackageDescriptionError(std::string("\"") + name + "\" must be a text");
    return object.at(name).get<std::string>();
}

void appendCountedLE(Bytes& bytes, const std::string& value)
{
    appendLE32(bytes, static_cast<std::uint32_t>(value.size()));
    bytes.insert(bytes.end(), value.begin(), value.end());
}

// [count], per comparison [length][left][operator][length][right]; returns the OS flag word.
std::uint32_t appendCondition(Bytes& bytes, const nlohmann::json& file)
{
    // With no condition, nothing is written and 0 is returned.
    if (!file.contains("condition"))
        return 0;
    const auto& condition = file.at("condition");
    // A condition without osFlags counts as 1, and an explicit 0 writes nothing, so condition
    // bytes exist exactly when the returned word is nonzero.
    const std::uint32_t osFlags = number(condition, "osFlags", 1);
    if (osFlags == 0)
        return 0;
    const auto comparisons = condition.value("comparisons", nlohmann::json::array());
    appendLE32(bytes, static_cast<std::uint32_t>(comparisons.size()));
    for (const auto& comparison : comparisons) {
        appendCountedLE(bytes, text(comparison, "left"));
        appendLE32(bytes, number(comparison, "op", 0));
        appendCountedLE(bytes, text(comparison, "right"));
    }
    return osFlags;
}

// The packed files as they are laid out: volume 1 is out, later volumes are the returned files.
class VolumeLayout {
public:
    // Holds a reference to out, so the layout must not outlive it; writes through current() land
    // in out until a volume starts.
    explicit VolumeLayout(Bytes& first) : first_(first) {}
    Bytes& current() { return volumes_.empty() ? first_ : volumes_.back(); }
    std::uint32_t position()
    {
        // Checked here because every offset within a volume is stored in 32 bits.
        if (current().size() > 0xFFFFFFFFu)
            throw PackageDescriptionError("a volume is larger than 4 GB");
        return static_cast<std::uint32_t>(current().size());
    }
    // file: the packed file whose member goes on in the new volume.
    void startVolume(const std::string& file)
    {
        // Volume 1's end is fixed when the first new volume starts; after that, writes go only to
        // new volumes.
        if (volumes_.empty())
            firstVolumeEnd_ = first_.size();
        volumes_.emplace_back();
        startedBy_.push_back(file);
    }
    // Without a split, volume 1 simply ends where out currently ends.
    std::size_t firstVolumeEnd() const { return volumes_.empty() ? first_.size() : firstVolumeEnd_; }
    // The installer refuses a volume file without a byte: such a layout is no package.
    void refuseEmptyVolumes() const
    {
        for (std::size_t i = 0; i < volumes_.size(); ++i) {
            if (!volumes_[i].empty())
                continue;
            // The last volume is empty when a split left 0 bytes for it and no later record
            // followed; an earlier one is empty only when a count of 0 gave it nothing.
            const bool last = i + 1 == volumes_.size();
            throw PackageDescriptionError("volume " + std::to_string(i + 2) +
                                          " would be an empty file, which the installer refuses: the \"split\" of " +
                                          startedBy_[i] + (last ? " leaves nothing of its member for it, and no file "
                                                                  "follows it there"
                                                                : " gives it 0 bytes of its member"));
        }
    }
    // Moves the volumes out, so call it once, after refuseEmptyVolumes.
    std::vector<Bytes> takeVolumes() { return std::move(volumes_); }

private:
    Bytes& first_;
    std::vector<Bytes> volumes_;
    std::vector<std::string> startedBy_;
    std::size_t firstVolumeEnd_ = 0;
};

void appendFile(VolumeLayout& layout, const nlohmann::json& file)
{
    if (!file.is_object())
        throw PackageDescriptionError("each file must be an object");
    std::uint32_t storageFlags = 0;
    Bytes stored;
    const std::string storage = text(file, "storage");
    // "beside" stores the member content as it is and sets flag bit 1. Otherwise the member goes
    // through storedMember with "gzip" as the default, and "raw" sets bit 0.
    if (storage == "beside") {
        storageFlags = 0x2;
        stored = memberContent(file);
    } else {
        if (storage == "raw")
            storageFlags = 0x1;
        stored = storedMember(file, "gzip");
    }

    // Where the member's bytes go: the current volume first, then one new volume per count.
    std::vector<std::uint32_t> pieces;
    std::uint64_t placed = 0;
    for (const auto& piece : file.value("split", nlohmann::json::array())) {
        // The counts must sum to at most the stored size; an equal sum is allowed and leaves 0
        // bytes for the final volume.
        const auto n = piece.get<std::uint64_t>();
        if (placed + n > stored.size())
            throw PackageDescriptionError("\"split\" is larger than the member");
        pieces.push_back(static_cast<std::uint32_t>(n));
        placed += n;
    }
    // The remainder always becomes one more piece: 100 stored bytes with split [30, 50] give
    // pieces 30, 50 and 20, and two new volumes.
    pieces.push_back(static_cast<std::uint32_t>(stored.size() - placed));

    const std::string plainName = text(file, "name");
    // Scrambled byte by byte, so the scrambled name has the plain name's length, which nameLength
    // defaults to.
    std::string name = plainName;
    for (char& c : name)
        c = static_cast<char>(scrambleNameByte(static_cast<std::uint8_t>(c)));

    Bytes record(64, 0);
    Bytes tail;
    // The condition precedes the name in the tail, and the end offsets follow both.
    const std::uint32_t osFlags = appendCondition(tail, file);
    tail.insert(tail.end(), name.begin(), name.end());
    // The member's first byte in the current volume comes after the 64-byte record, the tail so
    // far and one 4-byte end offset per piece. For position 1000, an 8-byte name, no condition and
    // three pieces: 1000 + 64 + 8 + 12 = 1084.
    const std::uint32_t dataOffset = layout.position() + 64 + static_cast<std::uint32_t>(tail.size()) +
                                     4 * static_cast<std::uint32_t>(pieces.size());
    std::vector<std::uint32_t> ends;
    std::uint64_t end = dataOffset;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The first end is an offset within the current volume; each later piece starts at 0 in
        // its own volume, so its end is its length: 1114, 50, 20 in the example.
        end = (i == 0 ? end : 0) + pieces[i];
        ends.push_back(static_cast<std::uint32_t>(end));
    }
    // endOffsets replaces the computed ends entirely, so volumeCount then defaults to its count.
    if (file.contains("endOffsets")) {
        ends.clear();
        for (const auto& value : file.at("endOffsets"))
            ends.push_back(value.get<std::uint32_t>());
    }
    // End offsets in volumes that are not written, after the real ones (a crafted record).
    for (const auto& value : file.value("extraEndOffsets", nlohmann::json::array()))
        ends.push_back(value.get<std::uint32_t>());
    for (std::uint32_t value : ends)
        appendLE32(tail, value);

    // The record fields are filled after the tail, so volumeCount can default to the final number
    // of end offsets, extra ones included.
    putLE32(record, 0, number(file, "componentIndex", 0));
    putLE32(record, 4, number(file, "installTypeMask", 3));
    putLE32(record, 8, storageFlags | number(file, "flags", 0));
    putLE32(record, 12, number(file, "fileFlags", 0));
    putLE64(record, 16, file.value("lastWriteTime", std::uint64_t{0}));
    putLE64(record, 24, file.value("creationTime", std::uint64_t{0}));
    putLE32(record, 32, number(file, "versionMost", 0));
    putLE32(record, 36, number(file, "versionLeast", 0));
    // Only the low 16 bits of versionLanguage are kept.
    putLE32(record, 40, number(file, "versionLanguage", 0) & 0xFFFF);
    putLE32(record, 44, number(file, "nameLength", static_cast<std::uint32_t>(name.size())));
    putLE32(record, 48, number(file, "volumeCount", static_cast<std::uint32_t>(ends.size())));
    putLE32(record, 52, number(file, "storedSize", static_cast<std::uint32_t>(stored.size())));
    putLE32(record, 56, number(file, "priority", 0));
    putLE32(record, 60, osFlags);

    // The record and tail go into the volume the previous member ended in.
    Bytes& volume = layout.current();
    volume.insert(volume.end(), record.begin(), record.end());
    volume.insert(volume.end(), tail.begin(), tail.end());
    std::size_t from = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Each piece after the first opens a new volume, so a later file's record follows the last
        // piece there.
        if (i > 0)
            layout.startVolume("file \"" + plainName + "\"");
        Bytes& target = layout.current();
        target.insert(target.end(), stored.begin() + static_cast<std::ptrdiff_t>(from),
                      stored.begin() + static_cast<std::ptrdiff_t>(from + pieces[i]));
        from += pieces[i];
    }
}

} // namespace

std::vector<Bytes> appendPackedFiles(Bytes& out, const nlohmann::json& description, HeaderFieldValues& fields)
{
    // Without "files", no header fields are recorded and no volumes are made.
    if (!description.contains("files"))
        return {};
    const auto& files = description.at("files");
    if (!files.is_array())
        throw PackageDescriptionError("\"files\" must be an array");
    // Offset of the first record, taken before any file is written.
    const auto first = static_cast<std::uint32_t>(out.size());
    VolumeLayout layout(out);
    for (const auto& file : files)
        appendFile(layout, file);
    // Checked only after all files, since a later record can fill a volume that a split left
    // empty.
    layout.refuseEmptyVolumes();
    fields.emplace_back(188, static_cast<std::uint32_t>(files.size()));
    fields.emplace_back(192, first);
    // Field 196 counts only volume 1's bytes from the first record on, not the bytes placed in
    // later volumes.
    fields.emplace_back(196, static_cast<std::uint32_t>(layout.firstVolumeEnd() - first));
    return layout.takeVolumes();
}
