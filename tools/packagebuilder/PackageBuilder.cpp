/*
 * Builds an installer with a package appended: buildPackage copies the installer bytes, then
 * appends the tables, the header members and the packed files. Each of those steps adds (header
 * offset, value) pairs to one shared list, which buildHeader writes into a header placed after all
 * of them. The header's own offset is known only once everything before it is written, so the
 * header is built last and followed by a little-endian trailer that starts with that offset. The
 * JSON helpers return a default for an absent member and throw PackageDescriptionError for a
 * member of the wrong type. writePackageFiles names any volume files made by split members and
 * writes them beside the installer.
 */
#include "PackageBuilder.h"

#include "DescriptionFields.h"
#include "InstallationTotals.h"
#include "LanguageSetWriter.h"
#include "PackageMembers.h"
#include "TemplateWriter.h"
#include "TocWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Header field 232 holds the header's own offset in the output; the default size of 236 is just
// large enough to contain this 4-byte field.
constexpr std::uint32_t kSelfOffsetField = 232;
constexpr std::uint32_t kDefaultHeaderSize = kSelfOffsetField + 4;
// Fill byte for each byte of a reservedBlock.
constexpr std::uint8_t kReservedFill = 0xA5;

// Overwrites four existing bytes, most significant first: 0x01020304 at 8 gives bytes 8 to 11 = 01
// 02 03 04. The caller must make sure at + 4 fits, as buildHeader's put does.
void putBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<std::uint8_t>(value);
}

// Least significant byte first: 0x12345678 appends 78 56 34 12.
void appendLittleEndian(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// An absent member gives fallback, but a present one that is negative, fractional, not a number or
// above 0xFFFFFFFF throws instead of falling back.
std::uint32_t unsignedMember(const nlohmann::json& object, const char* name, std::uint32_t fallback)
{
    if (!object.contains(name))
        return fallback;
    const auto& value = object.at(name);
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFFFFFFu)
        throw PackageDescriptionError(std::string("\"") + name + "\" must be an unsigned 32-bit number");
    return value.get<std::uint32_t>();
}

// A JSON text whose characters U+0000 to U+00FF stand for one byte each, so that bytes of $80
// and above can be written.
Bytes bytesOfLatin1Text(const std::string& utf8, const char* name)
{
    Bytes out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(utf8[i]);
        if (byte < 0x80) {
            out.push_back(byte);
        } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size() &&
                   (static_cast<std::uint8_t>(utf8[i + 1]) & 0xC0) == 0x80) {
            // A two-byte sequence starting C2 or C3 carries U+0080 to U+00FF. The byte is built
            // from the low two lead bits and the six continuation bits: C3 A9 gives (3 << 6) |
            // 0x29 = 0xE9. The ++i consumes the continuation byte.
            out.push_back(static_cast<std::uint8_t>(((byte & 0x03) << 6) | (static_cast<std::uint8_t>(utf8[++i]) & 0x3F)));
        } else {
            // Any other lead byte, or a lead byte with no continuation byte after it, means a
            // character that does not fit one byte.
            throw PackageDescriptionError(std::string("\"") + name + "\" holds a character above U+00FF");
        }
    }
    return out;
}

// A length word followed by the text's bytes, with no terminator.
void appendCounted(Bytes& bytes, const std::string& text)
{
    appendBigEndian(bytes, static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

const nlohmann::json& arrayMember(const nlohmann::json& description, const char* name)
{
    // Static so the returned reference outlives the call; an absent member reads as an empty
    // table, which appendTable skips.
    static const nlohmann::json empty = nlohmann::json::array();
    if (!description.contains(name))
        return empty;
    const auto& value = description.at(name);
    if (!value.is_array())
        throw PackageDescriptionError(std::string("\"") + name + "\" must be an array");
    return value;
}

// An absent member gives an empty text; a present non-string throws.
std::string textMember(const nlohmann::json& object, const char* name)
{
    if (!object.contains(name))
        return {};
    if (!object.at(name).is_string())
        throw PackageDescriptionError(std::string("\"") + name + "\" must be a text");
    return object.at(name).get<std::string>();
}

void appendCounted(Bytes& bytes, const Bytes& data)
{
    appendBigEndian(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
}

// A template's bytes: from a page description ("page"), or its bytes as a text whose characters
// are taken one byte each ("template"; characters above U+00FF are refused).
Bytes templateBytes(const nlohmann::json& entry)
{
    // "page" takes precedence when both members are present; with neither, the template is empty.
    if (entry.contains("page"))
        return templateFromDescription(entry.at("page"));
    return bytesOfLatin1Text(textMember(entry, "template"), "template");
}

// A page's condition: a condition object (osFlags and comparisons) stored as the table of contents
// stores one, or a text of its bytes as for "template"; none gives no bytes.
Bytes conditionBytes(const nlohmann::json& entry)
{
    // Without a condition the entry's counted block holds only a zero length.
    if (!entry.contains("condition"))
        return {};
    if (entry.at("condition").is_object())
        return storedConditionFromDescription(entry);
    return bytesOfLatin1Text(textMember(entry, "condition"), "condition");
}

using ComputedFields = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Writes one table at the end of out and records its count and offset fields.
template <typename WriteEntry>
void appendTable(Bytes& out, const nlohmann::json& entries, std::uint32_t countField, std::uint32_t offsetField,
                 ComputedFields& fields, WriteEntry writeEntry)
{
    // An empty or absent table writes no fields, so its count and offset stay 0 unless
    // "header.fields" sets them.
    if (entries.empty())
        return;
    fields.emplace_back(countField, static_cast<std::uint32_t>(entries.size()));
    // The offset is taken before the entries are written, so it is the table's start counted from
    // the first installer byte, not from the header.
    fields.emplace_back(offsetField, static_cast<std::uint32_t>(out.size()));
    for (const auto& entry : entries)
        writeEntry(out, entry);
}

ComputedFields appendTables(Bytes& out, const nlohmann::json& description)
{
    ComputedFields fields;
    // Entry layout: the counted template, the page type, the show-once flag as 1 or 0, then the
    // counted condition.
    appendTable(out, arrayMember(description, "templates"), 16, 20, fields, [](Bytes& bytes, const nlohmann::json& entry) {
        if (!entry.is_object())
            throw PackageDescriptionError("each template must be an object");
        appendCounted(bytes, templateBytes(entry));
        appendBigEndian(bytes, unsignedMember(entry, "pageType", 0));
        appendBigEndian(bytes, entry.value("showOnce", false) ? 1 : 0);
        appendCounted(bytes, conditionBytes(entry));
    });
    appendTable(out, arrayMember(description, "imageIdentifiers"), 24, 28, fields, [](Bytes& bytes, const nlohmann::json& entry) {
        // Unlike the other table values, these are written least significant byte first.
        if (!entry.is_number_unsigned() || entry.get<std::uint64_t>() > 0xFFFFFFFFu)
            throw PackageDescriptionError("image identifiers must be unsigned 32-bit numbers");
        appendLittleEndian(bytes, entry.get<std::uint32_t>());
    });
    appendTable(out, arrayMember(description, "slideshow"), 144, 148, fields, [](Bytes& bytes, const nlohmann::json& entry) {
        if (!entry.is_string())
            throw PackageDescriptionError("slideshow entries must be texts");
        appendCounted(bytes, entry.get<std::string>());
    });
    // The whole table of contents is built before any byte is appended, so the recorded offset is
    // where it begins.
    if (description.contains("toc")) {
        const Bytes toc = storedTocFromDescription(description.at("toc"));
        fields.emplace_back(0, static_cast<std::uint32_t>(out.size()));
        fields.emplace_back(4, static_cast<std::uint32_t>(toc.size()));
        out.insert(out.end(), toc.begin(), toc.end());
    }
    if (description.contains("languageSets")) {
        const nlohmann::json& languageSets = description.at("languageSets");
        const Bytes sets = languageSetsFromDescription(languageSets);
        // The count comes from the "sets" array itself, not from the bytes built.
        const std::size_t count = languageSets.value("sets", nlohmann::json::array()).size();
        // A package without sets has none at all: its header names neither a default nor where
        // sets would lie. Earlier builders wrote both all the same ("fieldsWithoutSets").
        if (count != 0 || languageSets.value("fieldsWithoutSets", false)) {
            fields.emplace_back(156, static_cast<std::uint32_t>(count));
            fields.emplace_back(160, unsignedMember(languageSets, "default", 0));
            fields.emplace_back(164, static_cast<std::uint32_t>(out.size()));
            out.insert(out.end(), sets.begin(), sets.end());
        }
    }
    return fields;
}

Bytes buildHeader(const nlohmann::json& description, std::uint32_t headerOffset, const ComputedFields& computed)
{
    // An absent header reads as an empty object, so its size, self offset and overrides all take
    // their defaults.
    const nlohmann::json header = description.value("header", nlohmann::json::object());
    if (!header.is_object())
        throw PackageDescriptionError("\"header\" must be an object");
    // The size may be smaller than 236; then field 232 is not written at all, and any computed
    // field beyond the size throws.
    const std::uint32_t size = unsignedMember(header, "size", kDefaultHeaderSize);
    Bytes bytes(size, 0);
    // Every write is bounds-checked in 64 bits, so an offset near 0xFFFFFFFF cannot wrap past the
    // check.
    auto put = [&](std::uint32_t at, std::uint32_t value) {
        if (static_cast<std::uint64_t>(at) + 4 > size)
            throw PackageDescriptionError("header field " + std::to_string(at) + " lies outside a header of " +
                                          std::to_string(size) + " bytes");
        putBigEndian(bytes, at, value);
    };
    // Three passes, each later one overwriting an earlier one at the same offset: the self offset,
    // then the computed fields, then the explicit "fields".
    if (size >= kDefaultHeaderSize)
        put(kSelfOffsetField, unsignedMember(header, "selfOffset", headerOffset));
    for (const auto& [at, value] : computed)
        put(at, value);
    const nlohmann::json fields = header.value("fields", nlohmann::json::object());
    for (const auto& [key, value] : fields.items()) {
        // Keys must be decimal byte offsets such as "232"; a key like "0x10" or "-4" is refused.
        if (key.empty() || key.find_first_not_of("0123456789") != std::string::npos)
            throw PackageDescriptionError("header field name \"" + key + "\" is not a byte offset");
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFFFFFFu)
            throw PackageDescriptionError("header field " + key + " must be an unsigned 32-bit number");
        put(static_cast<std::uint32_t>(std::stoul(key)), value.get<std::uint32_t>());
    }
    return bytes;
}

} // namespace

BuiltPackage buildPackage(const Bytes& installer, const nlohmann::json& description)
{
    if (!description.is_object())
        throw PackageDescriptionError("the description must be a JSON object");
    BuiltPackage built;
    Bytes& out = built.installer;
    // The installer bytes are copied first, and every offset recorded below counts from the start
    // of this copy.
    out = installer;
    // The order matters: each step appends at out's current end and records offsets from it, and
    // the header must come after all of them to know its own offset.
    ComputedFields tableFields = appendTables(out, description);
    appendHeaderMembers(out, description, tableFields);
    built.volumes = appendPackedFiles(out, description, tableFields);
    appendInstallationTotals(description, tableFields);
    // Checked before the header is built, so headerOffset fits the 32-bit fields that store it.
    if (out.size() > 0xFFFFFFFFu)
        throw PackageDescriptionError("the installer and its tables are larger than 4 GB");
    const auto headerOffset = static_cast<std::uint32_t>(out.size());
    const Bytes header = buildHeader(description, headerOffset, tableFields);
    out.insert(out.end(), header.begin(), header.end());

    // The trailer begins with the header offset, little-endian, unlike the header fields.
    appendLittleEndian(out, headerOffset);
    // 0xFFFFFFFF is the length word when no reservedBlock is described.
    std::uint32_t reservedLength = 0xFFFFFFFF;
    if (description.contains("reservedBlock")) {
        const auto& block = description.at("reservedBlock");
        if (!block.is_object())
            throw PackageDescriptionError("\"reservedBlock\" must be an object");
        const std::uint32_t size = unsignedMember(block, "size", 0);
        out.insert(out.end(), size, kReservedFill);
        // lengthField may differ from the block's real size; the block written always has size
        // bytes.
        reservedLength = unsignedMember(block, "lengthField", size);
    }
    appendLittleEndian(out, reservedLength);
    // Two fixed words close the trailer.
    appendLittleEndian(out, 0x0B1C2D3E);
    appendLittleEndian(out, 0x12345678);
    return built;
}

Bytes buildInstallerWithPackage(const Bytes& installer, const nlohmann::json& description)
{
    // Returns only the installer bytes; any volume files built for split members are dropped.
    return buildPackage(installer, description).installer;
}

std::string volumePath(const std::string& installerPath, std::size_t number)
{
    std::string digits = std::to_string(number);
    // Pads to at least three digits: number 2 gives "002", while 1234 stays "1234".
    digits.insert(0, 3 - std::min<std::size_t>(3, digits.size()), '0');
    // Drops the last three characters, so "setup.exe" with 2 gives "setup.002"; a path shorter
    // than three characters is replaced entirely.
    return installerPath.substr(0, installerPath.size() < 3 ? 0 : installerPath.size() - 3) + digits;
}

void writePackageFiles(const std::string& installerPath, const BuiltPackage& built)
{
    // volumes[i] is volume i + 2, the installer itself being volume 1.
    writeWholeFile(installerPath, built.installer);
    for (std::size_t i = 0; i < built.volumes.size(); ++i)
        writeWholeFile(volumePath(installerPath, i + 2), built.volumes[i]);
}

Bytes readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open '" + path + "'");
    // Binary mode, so no line-end translation alters the bytes; an empty file gives no bytes.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWholeFile(const std::string& path, const Bytes& bytes)
{
    // Truncates an existing file; a failed open leaves the stream failed, so the check below
    // reports that as well.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write '" + path + "'");
}
