// The components page: the package's components in a tree with check-state pictures, the space
// they need against the space free, and the choices kept for the next visit and the installation.
#include "installer/memory/FatalError.h"
#include "installer/package/PackageHeaderFields.h"
#include "installer/package/PackageSource.h"
#include "installer/state/InstallerState.h"
#include "installer/system/win/WindowLibraries.h"
#include "installer/text/NumberTexts.h"
#include "installer/text/win/TextConversion.h"
#include "installer/variables/VariableApi.h"
#include "installer/variables/VariableEvaluation.h"
#include "installer/variables/VariableList.h"
#include "installer/wizard/ComponentTree.h"
#include "installer/wizard/KilobyteText.h"
#include "installer/wizard/TemplateParser.h"
#include "installer/wizard/win/CheckTreeImages.h"
#include "installer/wizard/win/StandardPage.h"
#include "installer/wizard/win/StandardPages.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

// Dialog item ids on the page template: the tree, the description text, and the two kilobyte
// figures for free space and space left.
constexpr std::int32_t kTree = 10;
constexpr std::int32_t kDescription = 24;
constexpr std::int32_t kFreeItem = 25;
constexpr std::int32_t kLeftItem = 26;
// Offsets of package header fields: the number of component records, and where the block that
// holds them lies in the package file and how long it is.
constexpr std::uint32_t kComponentCountField = 176;
constexpr std::uint32_t kComponentBlockOffsetField = 180;
constexpr std::uint32_t kComponentBlockSizeField = 184;
constexpr std::int32_t kLanguagePage = 1;

// Reads the component block out of the package file and parses it into records. Returns nullopt
// when the package cannot be opened, the block claims more bytes than the file holds, or the read
// fails. A zero-size block skips the read and is parsed as empty.
std::optional<std::vector<ComponentRecord>> readComponents()
{
    const std::uint32_t size = headerField(gPackageHeader, kComponentBlockSizeField);
    const auto package = openPackageFile(gPackagePath.cStr());
    if (!package || size > package->size())
        return std::nullopt;
    std::vector<std::uint8_t> bytes(size);
    if (size > 0 && !package->readAt(headerField(gPackageHeader, kComponentBlockOffsetField), bytes.data(), size))
        return std::nullopt;
    return readComponentBlock(ByteString(bytes.data(), size), headerField(gPackageHeader, kComponentCountField));
}

// Gives the component tree a variable's integer value, evaluated first. Returns nullopt when no
// variable of that name exists, so a missing variable is told apart from one valued 0.
std::optional<std::int32_t> existingVariableInt(const ByteString& name)
{
    ByteString copy(name);
    const std::int32_t index = findVariableIndex(copy.cStr());
    if (index < 0)
        return std::nullopt;
    evaluateVariable(index);
    return gPackageToc.variables[std::size_t(index)]->valueInt;
}

// Page listing the components. items_ and states_ hold one entry per tree item, index for index,
// and handles_ holds the tree-view handles in the same order. Each tree item carries its index as
// lParam, which leads notifications back to the entries.
class ComponentsPage : public StandardPage {
public:
    ComponentsPage() : StandardPage(97) {}
    ~ComponentsPage() override { freeTree(); }

    // Turns the current states into variable values and into the choice list kept in the package
    // state; initPage seeds the tree from that list on the next visit.
    void saveChoices()
    {
        SavedComponents saved = saveComponentTree(items_, states_);
        for (auto& [name, value] : saved.variables)
            setVariableInt(name.cStr(), value);
        gPackageToc.componentChoices = std::move(saved.choices);
    }

    // Shows the totals and enables Next while they fit; returns the bytes chosen.
    std::uint64_t updateSizes()
    {
        // Totals are computed afresh from items_ and states_ on each call, and the per-kind byte
        // counts are stored in the package state.
        const ComponentTotals totals = componentTotals(items_, states_);
        gPackageToc.mp3Bytes = totals.mp3Bytes;
        gPackageToc.jpegBytes = totals.jpegBytes;
        gPackageToc.otherBytes = totals.otherBytes;
        const std::uint64_t free = gPackageToc.freeSpace;
        // The separator comes from the user's locale; when the locale call fails,
        // thousandsSeparator is given nullopt instead.
        char setting[8] = "";
        const int got = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHOUSANDSEP, setting, sizeof setting);
        const char separator = thousandsSeparator(got > 0 ? std::optional<ByteString>(ByteString(setting)) : std::nullopt);
        // Space left is clamped at 0: with 500000 bytes free and 800000 chosen it shows 0, not a
        // wrapped unsigned value.
        setItemText(kLeftItem, kilobyteText(totals.bytes > free ? 0 : free - totals.bytes, separator));
        setItemText(kFreeItem, kilobyteText(free, separator));
        // Next (item 1) is enabled only while the choice fits, equal sizes included.
        if (HWND next = item(1))
            EnableWindow(next, totals.bytes <= free);
        return totals.bytes;
    }

    // Can run more than once, because the handle is cleared after the list is destroyed; the
    // destructor after a leave call then does nothing more.
    void freeTree()
    {
        if (images_)
            destroyImageList(images_);
        images_ = nullptr;
    }

    std::vector<ComponentItem> items_;
    std::vector<CheckItem> states_;

private:
    void initPage() override
    {
        HWND tree = item(kTree);
        // Every later step works on the tree, so the page cannot go on without it.
        if (!tree)
            fatalError("Invalid dialog template or tree-view creation failed.");
        // TVN_GETDISPINFO answers each item's image with its state number, so image n of this list
        // pictures state n.
        images_ = makeCheckStateImages();
        SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
        // Pairs of a dialog item id and a language text index for the page's fixed labels.
        const std::pair<std::int32_t, std::size_t> texts[] = {{30, 98}, {33, 99}, {31, 100}, {32, 101}};
        for (const auto& [id, text] : texts)
            setItemLanguageText(id, text);
        // The root-lines bit is set or cleared on the existing style, so the other style bits stay
        // as they are.
        LONG_PTR style = GetWindowLongPtrW(tree, GWL_STYLE);
        style = (gInstallerContext.optionWord & kOptionComponentTreeLines) ? style | TVS_LINESATROOT
                                                                           : style & ~LONG_PTR(TVS_LINESATROOT);
        SetWindowLongPtrW(tree, GWL_STYLE, style);
        // Reaching this page makes the installation a custom one.
        gPackageToc.installationType = kCustomInstallation;
        const auto records = readComponents();
        if (!records)
            fatalError("Unknown error");
        // Byte totals start at zero; updateSizes at the end of initPage fills them from the built
        // tree.
        gPackageToc.mp3Bytes = gPackageToc.jpegBytes = gPackageToc.otherBytes = 0;
        ComponentTreeInputs inputs(gPackageToc.componentChoices);
        // Language blocks are used only when the page sequence contains the language page.
        inputs.languageBlocks = findTemplateIndex(gPackageToc.pageSequence, kLanguagePage) >= 0;
        inputs.languageNumber = gPackageToc.languageNumber;
        inputs.variableInt = existingVariableInt;
        inputs.sizeText = [](std::uint64_t bytes) {
            ByteString text;
            formatSize(bytes, text);
            return text;
        };
        buildComponentTree(*records, inputs, items_, states_);
        // States are recomputed once over the whole built tree before any item is inserted.
        recomputeStates(states_);
        // Cleared so that a revisit does not append to the handles of the previous visit.
        handles_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const std::wstring text = utf8ToWideText(items_[i].shownText);
            TVINSERTSTRUCTW insert{};
            // The parent's handle is looked up by its index in handles_, which requires each
            // parent to come before its children in states_.
            const std::int32_t parent = states_[i].parent;
            insert.hParent = parent >= 0 ? handles_[std::size_t(parent)] : TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
            insert.item.pszText = const_cast<wchar_t*>(text.c_str());
            // Images are supplied by callback, so after a toggle a repaint is enough and no item
            // needs updating.
            insert.item.iImage = I_IMAGECALLBACK;
            insert.item.iSelectedImage = I_IMAGECALLBACK;
            // Holds the item's index into items_ and states_.
            insert.item.lParam = LPARAM(i);
            const auto handle = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0,
                                                                         reinterpret_cast<LPARAM>(&insert)));
            if (!handle)
                fatalError("TreeView_InserItem failed");
            handles_.push_back(handle);
        }
        // The caret starts on the first item when the tree has any.
        if (!handles_.empty())
            SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(handles_[0]));
        showSelected();
        updateSizes();
    }

    // Linear search through handles_. Returns -1 for a handle that is not one of this page's
    // items, such as a null handle from a hit test on empty space.
    std::int32_t indexOf(HTREEITEM handle) const
    {
        for (std::size_t i = 0; i < handles_.size(); ++i)
            if (handles_[i] == handle)
                return std::int32_t(i);
        return -1;
    }

    void toggle(std::int32_t index)
    {
        // Out-of-range indexes, such as -1 from indexOf, are ignored.
        if (index < 0 || std::size_t(index) >= states_.size())
            return;
        toggleItem(states_, std::size_t(index));
        // The whole tree is invalidated so that every item re-reads its image through
        // TVN_GETDISPINFO.
        InvalidateRect(item(kTree), nullptr, TRUE);
    }

    void showSelected()
    {
        // When no item is selected (selected_ is -1), the last description stays.
        if (selected_ >= 0 && std::size_t(selected_) < items_.size())
            setItemText(kDescription, items_[std::size_t(selected_)].record.description);
    }

    bool onNotify(WPARAM, LPARAM lParam) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        HWND tree = item(kTree);
        // Only notifications from this page's tree are handled; all others return false at once.
        if (!header || !tree || header->hwndFrom != tree)
            return false;
        switch (header->code) {
        case TVN_GETDISPINFOA:
        case TVN_GETDISPINFOW: {
            // The item part lies at the same place in both forms.
            auto* info = reinterpret_cast<NMTVDISPINFOW*>(lParam);
            // Only indexes within states_ get an image; any other item keeps what the tree asked
            // with.
            const std::size_t index = std::size_t(info->item.lParam);
            if (index < states_.size()) {
                info->item.iImage = states_[index].state;
                info->item.iSelectedImage = states_[index].state;
            }
            // Display-info requests return before the common tail, so drawing never recomputes
            // sizes.
            return false;
        }
        case TVN_SELCHANGEDA:
        case TVN_SELCHANGEDW:
            // The new selection's index, or -1 when its handle is not found.
            selected_ = indexOf(reinterpret_cast<const NMTREEVIEWW*>(lParam)->itemNew.hItem);
            break;
        case TVN_KEYDOWN:
            // Space toggles the item under the caret.
            if (reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey == VK_SPACE)
                toggle(indexOf(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0))));
            // The figures and Next follow a toggle by keyboard as they follow one by mouse.
            break;
        case NM_CLICK:
        case NM_DBLCLK: {
            TVHITTESTINFO hit{};
            GetCursorPos(&hit.pt);
            ScreenToClient(tree, &hit.pt);
            // The cursor position at handling time, mapped to tree client coordinates, decides the
            // hit. Only a click on the item's icon, the check picture, toggles it; a click on the
            // text only selects.
            SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.flags & TVHT_ONITEMICON)
                toggle(indexOf(hit.hItem));
            break;
        }
        default: return false;
        }
        // Every handled notification, whether it toggled or not, refreshes the figures, the Next
        // button and the description.
        updateSizes();
        showSelected();
        return false;
    }

    bool leaveForward() override
    {
        saveChoices();
        // The chosen total becomes the byte count that the destination page later checks against
        // the drive's free space.
        gPackageToc.bytesRequired = updateSizes();
        freeTree();
        return true;
    }

    // Back saves the choices too, but leaves bytesRequired as it was.
    void leaveBack() override
    {
        saveChoices();
        freeTree();
    }

    // Cancel saves nothing and only releases the image list.
    void leaveCancelled() override { freeTree(); }

    HIMAGELIST images_ = nullptr;
    std::vector<HTREEITEM> handles_;
    std::int32_t selected_ = -1;
};

} // namespace

std::unique_ptr<TemplatePage> makeComponentsPage()
{
    return std::make_unique<ComponentsPage>();
}

// Runs the components page without showing it. It loads page type 10, creates the window with no
// parent and calls onInitDialog directly, so the tree is built from the saved choices. Then it
// saves the choices and the required bytes as Next would, and tears everything down. When the
// template or the window cannot be made, the state is left untouched.
void evaluateComponentsSilently()
{
    constexpr std::int32_t kComponentsPageType = 10;
    auto page = std::make_unique<ComponentsPage>();
    if (page->loadTemplate(kComponentsPageType) < 0)
        return;
    if (page->createWindow(GetModuleHandleW(nullptr), nullptr) < 0 || !page->window)
        return;
    page->onInitDialog(page->window, 0, 0);
    page->saveChoices();
    gPackageToc.bytesRequired = page->updateSizes();
    page->freeTree();
    page->destroyWindows();
}
