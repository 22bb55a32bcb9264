/*
 * Parses a binary page template ("RTT", a big-endian version, then bindings, window fields and
 * controls) into a TemplateWindow and a list of heap-allocated TemplateControls, optionally
 * resolving language blocks, colours, links and DPI scaling as it goes. Reading runs through
 * TemplateReader, which fails every later read once one field runs past the end, so a truncated
 * template gives kTemplateTruncated and keeps what was read. Bindings and controls are raw
 * pointers owned through PointerLists, freed by freeTemplateBindings and freeTemplateControls. DPI
 * factors are in thousandths; 1000 means no scaling.
 */
#include "installer/wizard/TemplateParser.h"

#include "installer/memory/FatalError.h"
#include "installer/variables/TextExpansion.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Bounded reading of a template: a field or string that runs past the end fails the read and
// every later one, leaving 0 or an empty string.
class TemplateReader {
public:
    explicit TemplateReader(const ByteString& bytes) : bytes_(bytes) {}

    std::uint32_t be32()
    {
        // Once failed the reader stays failed, so a caller can read many fields and test ok()
        // once.
        if (!ok_ || remaining() < 4) {
            ok_ = false;
            return 0;
        }
        const std::uint32_t value = bytes_.readBE32(position_);
        position_ += 4;
        return value;
    }
    std::uint16_t be16()
    {
        if (!ok_ || remaining() < 2) {
            ok_ = false;
            return 0;
        }
        const auto value = static_cast<std::uint16_t>(bytes_.readBE16(position_));
        position_ += 2;
        return value;
    }
    ByteString string()
    {
        const std::uint32_t length = be32();
        // The length is compared with what is left, so an oversized length fails instead of
        // reading past the end.
        if (!ok_ || length > remaining()) {
            ok_ = false;
            return ByteString();
        }
        ByteString out(bytes_.data() + position_, length);
        position_ += length;
        return out;
    }
    // A count of records of at least minSize bytes each; refused when they cannot fit.
    std::uint32_t count(std::uint32_t minSize)
    {
        const std::uint32_t n = be32();
        // Dividing rather than multiplying keeps n * minSize from overflowing. Example: 20 bytes
        // left and minSize 8 allow at most 2 records, so a count of 3 fails.
        if (ok_ && n > remaining() / minSize)
            ok_ = false;
        return ok_ ? n : 0;
    }

    bool ok() const { return ok_; }
    // Cannot wrap: every advance was checked against it, and the reader is only made after the
    // length was found to be at least 7.
    std::uint32_t remaining() const { return bytes_.length() - position_; }

private:
    const ByteString& bytes_;
    // Reading starts after the 3-byte signature and the 4-byte version.
    std::uint32_t position_ = 7;
    bool ok_ = true;
};

std::int32_t clampToInt32(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::uint32_t resolveColour(std::uint32_t colour, const TemplateSettings& settings)
{
    switch (colour) {
    case kColourWindowText: return settings.windowTextColour;
    case kColourWindow: return settings.windowColour;
    case kColourButtonFace: return settings.buttonFaceColour;
    default: return colour;
    }
}

// Position of key followed by a double quote, searched from pos in any letter case; -1 when absent.
std::int32_t findKey(const ByteString& text, const char* key, std::uint32_t pos)
{
    return text.find(key, pos, 0);
}

} // namespace

TemplateWindow::~TemplateWindow()
{
    // Only the bindings belong to the window; controls live in the caller's list.
    freeTemplateBindings(*this);
}

void freeTemplateBindings(TemplateWindow& window)
{
    // Each binding came from new in parseTemplate; clearing afterwards leaves no dangling pointers
    // in the list.
    for (std::int32_t i = 0; i < window.bindings.count(); ++i)
        delete static_cast<TemplateBinding*>(window.bindings.get(i));
    window.bindings.clear();
}

void freeTemplateControls(PointerList& controls)
{
    for (std::int32_t i = 0; i < controls.count(); ++i)
        delete static_cast<TemplateControl*>(controls.get(i));
    controls.clear();
}

int parseTemplate(const ByteString& templateBytes, TemplateWindow& window, PointerList& controls, bool resolve,
                  const TemplateSettings& settings)
{
    if (!templateBytes.startsWith("RTT"))
        return kTemplateNoSignature;
    // Earlier bindings are freed before the length check, so a short template still leaves the
    // window without the old ones; controls are only appended to, never cleared here.
    freeTemplateBindings(window);
    if (templateBytes.length() < 7)
        return kTemplateTruncated;
    // Unknown versions above 5 read like 5.
    const std::uint32_t version = templateBytes.readBE32(3);
    // Version 1 has an unused word per control, versions 3 on have bindings, versions below 4
    // force list box colours and versions 5 on have an action word per control.
    const bool hasBindings = version >= 3;
    const bool hasUnusedWord = version == 1;
    const bool listBoxColoursForced = version < 4;
    const bool hasAction = version >= 5;

    TemplateReader in(templateBytes);
    if (hasBindings) {
        // A binding takes at least its name length and control id.
        const std::uint32_t count = in.count(8);
        for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
            ByteString name = in.string();
            const auto controlId = static_cast<std::int32_t>(in.be32());
            // A binding whose name or id ran past the end is dropped rather than added half-read.
            if (!in.ok())
                break;
            auto* binding = new (std::nothrow) TemplateBinding;
            if (binding == nullptr) {
                // Bindings already added stay in the window and are freed with it.
                fatalError(nullptr);
                return kTemplateNoMemory;
            }
            binding->variableName = static_cast<ByteString&&>(name);
            binding->controlId = controlId;
            window.bindings.add(binding);
        }
    }

    // After a failed read these fields all come out 0 and the strings empty.
    window.style = in.be32();
    window.extendedStyle = in.be32();
    window.options = in.be32();
    window.pageId = in.be32();
    window.alignment = static_cast<std::int32_t>(in.be32());
    window.x = static_cast<std::int32_t>(in.be32());
    window.y = static_cast<std::int32_t>(in.be32());
    window.width = static_cast<std::int32_t>(in.be32());
    window.height = static_cast<std::int32_t>(in.be32());
    window.fontSize = in.be16();
    window.fontStyle = static_cast<std::int16_t>(in.be16());
    // Only width and height scale here; the window's x and y stay as read.
    if (settings.dpiFactor != 1000) {
        window.width = scaleByDpi(window.width, settings.dpiFactor);
        window.height = scaleWindowHeightByDpi(window.height, settings.dpiFactor);
    }
    window.fontFace = in.string();
    window.title = in.string();
    // The title's language block is chosen even when resolve is false.
    selectLanguageBlock(window.title, settings.languageNumber);

    // The smallest control: eleven words (twelve with the unused or action word), the text length
    // and the image id.
    const std::uint32_t controlSize = 4 * (13 + (hasUnusedWord ? 1 : 0) + (hasAction ? 1 : 0));
    const std::uint32_t count = in.count(controlSize);
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        TemplateControl read;
        read.style = in.be32();
        read.extendedStyle = in.be32();
        read.type = static_cast<std::int32_t>(in.be32());
        read.subType = static_cast<std::int32_t>(in.be32());
        // The word is read only to move past it.
        if (hasUnusedWord)
            in.be32();
        read.id = static_cast<std::int32_t>(in.be32());
        read.x = static_cast<std::int32_t>(in.be32());
        read.y = static_cast<std::int32_t>(in.be32());
        read.width = static_cast<std::int32_t>(in.be32());
        read.height = static_cast<std::int32_t>(in.be32());
        read.textColour = in.be32();
        // The copy is taken before any forcing or resolving changes textColour.
        read.normalTextColour = read.textColour;
        read.backColour = in.be32();
        read.action = hasAction ? in.be32() : 0;
        read.text = in.string();
        read.imageId = in.be32();
        // A control that ran past the end is not added; the loop stops and the result is
        // kTemplateTruncated.
        if (!in.ok())
            break;

        // Rich edits, and edits with style bit 4, take the sequence <\n> as a line break.
        if (read.type == kControlRichEdit || (read.type == kControlEdit && (read.style & 4) != 0))
            read.text.replace("<\\n>", "\r\n");
        if (listBoxColoursForced && read.type == kControlListBox) {
            read.textColour = read.normalTextColour = kColourWindowText;
            read.backColour = kColourWindow;
        }
        if (read.type == kControlProgressBar) {
            // With the top bit set the action keeps its low 31 bits; without it the background and
            // action are replaced by fixed values.
            if ((read.action & 0x80000000u) != 0) {
                read.action &= 0x7FFFFFFFu;
            } else {
                read.backColour = kColourButtonFace;
                read.action = 0xFFFFFF;
            }
        }
        // Resolving happens before the control is moved onto the heap, so the list holds finished
        // controls.
        if (resolve)
            resolveControl(read, settings);

        // On allocation failure the controls already added stay in the list for the caller to
        // free.
        auto* control = new (std::nothrow) TemplateControl(static_cast<TemplateControl&&>(read));
        if (control == nullptr) {
            fatalError(nullptr);
            return kTemplateNoMemory;
        }
        controls.add(control);
    }
    // A failed read anywhere reports truncation, even when the failing control was simply left
    // out.
    return in.ok() ? kTemplateOk : kTemplateTruncated;
}

bool templateReadsWhole(const ByteString& templateBytes)
{
    // Parses into throwaway objects without resolving; the window's destructor frees its bindings,
    // and the controls are freed here.
    TemplateWindow window;
    PointerList controls;
    const int parsed = parseTemplate(templateBytes, window, controls, false, TemplateSettings{});
    freeTemplateControls(controls);
    return parsed == kTemplateOk;
}

void resolveControl(TemplateControl& control, const TemplateSettings& settings)
{
    // A static of sub-type 2 shows no text, so its text is dropped instead of resolved.
    if (control.type == kControlStatic && control.subType == 2) {
        control.text = ByteString();
    } else if (!control.text.empty()) {
        selectLanguageBlock(control.text, settings.languageNumber);
        // The link target may name user variables.
        if (control.type == kControlStatic && splitHyperlink(control.text, control.link))
            expandVariables(control.link, kAllVariables);
    }
    // normalTextColour follows the resolved colour, replacing the copy parseTemplate made.
    control.textColour = resolveColour(control.textColour, settings);
    control.normalTextColour = control.textColour;
    control.backColour = resolveColour(control.backColour, settings);
    if (settings.dpiFactor != 1000) {
        control.x = scaleByDpi(control.x, settings.dpiFactor);
        control.y = scaleByDpi(control.y, settings.dpiFactor);
        control.width = scaleByDpi(control.width, settings.dpiFactor);
        control.height = scaleByDpi(control.height, settings.dpiFactor);
    }
}

void selectLanguageBlock(ByteString& text, std::int32_t languageNumber)
{
    // The requested language is tried first, then language 1; a text with neither block stays
    // whole. Example: "<LangID=2>Hallo</LangID=2><LangID=1>Hello</LangID=1>" with language 3
    // becomes "Hello".
    for (const std::int32_t number : {languageNumber, 1}) {
        ByteString open;
        open.format("<LangID=%d>", number);
        ByteString close;
        close.format("</LangID=%d>", number);
        const std::int32_t start = text.find(open.cStr(), 0, 1);
        if (start < 0)
            continue;
        const std::uint32_t blockStart = static_cast<std::uint32_t>(start) + open.length();
        const std::int32_t end = text.find(close.cStr(), blockStart, 1);
        // An opening tag without its closing tag is no block.
        if (end < 0)
            continue;
        text = text.substr(blockStart, static_cast<std::uint32_t>(end) - blockStart);
        return;
    }
}

bool splitHyperlink(ByteString& text, ByteString& link)
{
    static const char kPrefix[] = "hyperlink:";
    const std::uint32_t prefixLength = sizeof kPrefix - 1;
    // The text must begin with "hyperlink:"; otherwise it stays as it is and false is returned.
    if (text.length() < prefixLength || text.substr(0, prefixLength).find(kPrefix, 0, 0) != 0)
        return false;
    ByteString values[2];
    const char* const keys[2] = {"text=\"", "link=\""};
    for (int k = 0; k < 2; ++k) {
        // Both keys are searched from just after the prefix, so they may stand in either order,
        // but both must be there.
        const std::int32_t key = findKey(text, keys[k], prefixLength);
        if (key < 0)
            return false;
        // 6 is the length of each key with its quote.
        const std::uint32_t valueStart = static_cast<std::uint32_t>(key) + 6;
        const std::int32_t valueEnd = text.findChar('"', valueStart);
        if (valueEnd < 0)
            return false;
        // Empty quotes give an empty value.
        values[k] = valueStart == static_cast<std::uint32_t>(valueEnd)
                        ? ByteString()
                        : text.substr(valueStart, static_cast<std::uint32_t>(valueEnd) - valueStart);
    }
    // Text and link change only when both values were found. Example: hyperlink:text="Help"
    // link="help.txt" gives text "Help" and link "help.txt".
    text = values[0];
    link = values[1];
    return true;
}

std::int32_t findTemplateIndex(const std::vector<TemplateEntry>& pages, std::int32_t pageType)
{
    // The first entry of that type wins.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].pageType == pageType)
            return static_cast<std::int32_t>(i);
    return -1;
}

ControlBrush controlBrushKind(const TemplateControl& control)
{
    switch (control.type) {
    // A static of sub-type 3 gets a solid brush, one above 3 none, and any lower one is treated
    // like the controls below.
    case kControlStatic:
        if (control.subType == 3)
            return ControlBrush::Solid;
        if (control.subType >= 3)
            return ControlBrush::None;
        [[fallthrough]];
    case kControlPushButton:
    case kControlCheckBox:
    case kControlRadioButton:
    case kControlEdit:
    case kControlListBox:
    case kControlGroupBox:
        // A transparent background gets a hollow brush, any other colour a solid one.
        return control.backColour == kColourTransparent ? ControlBrush::Hollow : ControlBrush::Solid;
    default:
        return ControlBrush::None;
    }
}

std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    // A zero divisor gives -1.
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t divisor = c;
    const bool negative = (product < 0) != (divisor < 0);
    // Magnitudes are taken as unsigned so the sign is handled once and negating the most negative
    // product cannot overflow.
    const std::uint64_t magnitudeProduct = product < 0 ? 0 - static_cast<std::uint64_t>(product) : product;
    const std::uint64_t magnitudeDivisor = divisor < 0 ? 0 - static_cast<std::uint64_t>(divisor) : divisor;
    // Rounds halves away from zero: mulDiv(1, 3, 2) = 2 and mulDiv(-1, 3, 2) = -2.
    const std::uint64_t rounded = (magnitudeProduct + magnitudeDivisor / 2) / magnitudeDivisor;
    // A result outside int32 also gives -1; the negative side allows one more, for the int32
    // minimum.
    if (rounded > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0))
        return -1;
    return negative ? static_cast<std::int32_t>(0 - rounded) : static_cast<std::int32_t>(rounded);
}

std::int32_t dpiFactorFor(std::int32_t logPixelsY)
{
    // Example: 96 gives 1333333 / 1333 = 1000, and 120 gives 1666667 / 1333 = 1250.
    return mulDiv(1000000, logPixelsY, 72) / 1333;
}

std::int32_t scaleByDpi(std::int32_t value, std::int32_t factor)
{
    // Truncates toward zero and clamps to int32: 15 at factor 1250 gives 18750 / 1000 = 18.
    return clampToInt32(static_cast<std::int64_t>(value) * factor / 1000);
}

std::int32_t scaleWindowHeightByDpi(std::int32_t height, std::int32_t factor)
{
    // The first 18 units of height stay unscaled and only the rest scales: 218 at factor 1250
    // gives 200 * 1250 / 1000 + 18 = 268.
    return clampToInt32((static_cast<std::int64_t>(height) - 18) * factor / 1000 + 18);
}

std::int32_t templateFontHeight(std::uint16_t fontSize, std::int32_t factor)
{
    // The factor becomes pixels per inch (1000 gives 96), then the point size becomes a negative
    // height: size 9 at factor 1000 gives -mulDiv(9, 96, 72) = -12.
    return -mulDiv(fontSize, clampToInt32(static_cast<std::int64_t>(factor) * 96 / 1000), 72);
}
