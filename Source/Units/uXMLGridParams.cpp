// The parameter objects of the grid formatter, each read from its String-section entry.
#include "Platform/Base/Files.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Gfx/Colors.h"
#include "Source/Units/uCommon.h"
#include "Source/Units/uXMLGrid.h"

// Pairs the entry's codes and descriptions by index, so the two lists must be equally long. The
// list is emptied first, so loading again replaces the old names; file order is kept because
// GetFileName takes the first matching code.
void TResourceParam::Load(const TStringXML& xml)
{
    FFiles.clear();
    TStringList codes, descs;
    xml.GetItems("ResourceParam", &codes, &descs);
    for (int i = 0; i < codes.Count(); ++i)
        FFiles.emplace_back(codes.Strings(i), descs.Strings(i));
}

// Answers with Folder itself when the code is not listed or its file is rejected. A result may
// therefore be a folder or a file that is absent, and the caller has to test it, as
// TGridStyles::Load does with FileExists.
std::string TResourceParam::GetFileName(const std::string& name) const
{
    for (const auto& [code, file] : FFiles)
        if (SameText(code, name)) {
            // An empty result ends the search at once: a later entry with the same code is not
            // tried.
            const std::string confined = ConfineToFolder(Folder, file);
            if (confined.empty())
                return Folder;
            // The name as found on disk wins over the listed one; when nothing is found the listed
            // path is still returned.
            const std::string found = FindFileCaseInsensitive(Folder, file);
            return found.empty() ? confined : found;
        }
    return Folder;
}

void TGridParams::Load(const TStringXML& xml)
{
    const char* entry = "GridParams";
    FrameWidth = xml.ReadInteger(entry, "FrameWidth", 0);
    // The default is above the largest int, so it passes through ReadInteger as a negative number,
    // -16777211 with 32 bits, and the outer cast turns it back.
    FrameColor = static_cast<TColor>(xml.ReadInteger(entry, "FrameColor", static_cast<int>(0xFF000005u)));
    LookAndFeelKind = xml.ReadInteger(entry, "LookAndFeelKind", 0);
    DataRowHeight = xml.ReadInteger(entry, "DataRowHeight", 23);
    HeaderHeight = xml.ReadInteger(entry, "HeaderHeight", 25);
}

// One entry supplies every setting. A key absent from the grid's own entry takes the default
// written here, not the value in DefaultPrivateParams, which is used only when the whole entry is
// not found.
void TGridPrivateParams::Load(const TStringXML& xml, const std::string& gridName)
{
    const TDictInfo* found = nullptr;
    // A blank name is never looked up, and found is read only after FindEntry has succeeded.
    EntryName = !Trim(gridName).empty() && xml.FindEntry(gridName, found) ? found->Code : "DefaultPrivateParams";
    const std::string& e = EntryName;
    DetailKeyFieldName = xml.ReadString(e, "DetailKeyFieldName", "");
    KeyFieldName = xml.ReadString(e, "KeyFieldName", "");
    MasterKeyFieldName = xml.ReadString(e, "MasterKeyFieldName", "");
    FilterPosition = xml.ReadInteger(e, "FilterPosition", 1);
    FilterVisible = xml.ReadInteger(e, "FilterVisible", 0);
    ColumnFilterVisible = xml.ReadBool(e, "ColumnFilterVisible", true);
    ColumnsQuickCustomization = xml.ReadBool(e, "ColumnsQuickCustomization", false);
    ColumnsAutoWidth = xml.ReadBool(e, "ColumnsAutoWidth", false);
    FooterVisible = xml.ReadBool(e, "FooterVisible", false);
    GridLineColor = xml.ReadString(e, "GridLineColor", "clBlack");
    GridLines = xml.ReadInteger(e, "GridLines", 0);
    NavigatorVisible = xml.ReadBool(e, "NavigatorVisible", false);
    NavigatorOffset = xml.ReadInteger(e, "NavigatorOffset", 650);
    CellSelect = xml.ReadBool(e, "CellSelect", true);
    HideSelection = xml.ReadBool(e, "HideSelection", false);
    HideFocusRect = xml.ReadBool(e, "HideFocusRect", true);
    HideFocusRectOnExit = xml.ReadBool(e, "HideFocusRectOnExit", true);
    UnselectFocusedRecordOnExit = xml.ReadBool(e, "UnselectFocusedRecordOnExit", false);
}

// The position here is the index into FStyles and so the index GetStyle(int) takes: reordering
// changes which style callers get. A name left out would be a null pointer, which Load cannot turn
// into a std::string.
const std::array<const char*, TGridStyles::Count> TGridStyles::EntryNames = {
    "HeaderStyle", "FooterStyle", "DataStyle", "ContentEven", "ContentOld", "Inactive", "Selection", "BackGround"};

// The resources must be loaded before this, since the pictures are looked up through them. Colours
// are set each time, font and bitmap only when the dictionary supplies a usable one.
void TGridStyles::Load(const TStringXML& xml, const TResourceParam& resources)
{
    for (int i = 0; i < Count; ++i) {
        const std::string entry = EntryNames[i];
        TcxStyle& style = FStyles[i];
        const std::string font = xml.ReadString(entry, "Font", "");
        if (!Trim(font).empty()) {
            TFont f;
            TextToFont(font, &f, nullptr);
            style.SetFont(f);
        }
        style.SetColor(StringToColor(Trim(xml.ReadString(entry, "Color", "clWindow"))));
        style.SetTextColor(StringToColor(Trim(xml.ReadString(entry, "TextColor", "clWindowText"))));
        // HeaderStyle, for example, asks for the code HeaderStyleBMP.
        const std::string picture = resources.GetFileName(entry + "BMP");
        if (FileExists(picture)) {
            try {
                TBitmap bitmap;
                bitmap.LoadFromFile(picture);
                style.SetBitmap(bitmap);
            } catch (const Exception&) {
                // A damaged picture is skipped like a missing one.
            }
        }
    }
}

TcxStyle* TGridStyles::GetStyle(int index) { return index >= 0 && index < Count ? &FStyles[index] : nullptr; }

// Styles are built on first use and then shared by font text. The object keeps ownership, so
// callers must not delete the result.
TcxStyle* TGridContentStyles::GetStyle(const std::string& fontText)
{
    std::unique_ptr<TcxStyle>& slot = FStyles[fontText];
    if (!slot) {
        auto style = std::make_unique<TcxStyle>();
        TFont font;
        if (!Trim(fontText).empty()) {
            TextToFont(fontText, &font, nullptr);
            style->SetFont(font);
        }
        style->SetTextColor(font.Color());
        // The slot is filled last: if parsing the font throws, it stays null and the next call
        // builds the style again.
        slot = std::move(style);
    }
    return slot.get();
}

TcxStyle* TGridContentStyles::GetStyle(const std::string& fontText, const std::string& colorText)
{
    // The two texts joined with a byte neither holds, so that no two pairs share a key.
    const std::string key = fontText + '\x01' + colorText;
    // Looked up without creating a slot, in the same map the font-only overload uses; the
    // separator keeps the keys of the two apart.
    auto found = FStyles.find(key);
    if (found != FStyles.end())
        return found->second.get();
    auto style = std::make_unique<TcxStyle>();
    TFont font;
    if (!Trim(fontText).empty()) {
        TextToFont(fontText, &font, nullptr);
        style->SetFont(font);
    }
    style->SetTextColor(font.Color());
    style->SetColor(StringToColor(Trim(colorText)));
    return (FStyles[key] = std::move(style)).get();
}

// Found tells a grid that is missing from the dictionary from one listed without columns; Items is
// empty in both cases.
void TColumnsData::Load(const TGridXML& xml, const std::string& gridName)
{
    Items.clear();
    TGridInfo* entry = nullptr;
    Found = !Trim(gridName).empty() && xml.FindGrid(gridName, entry);
    if (Found)
        Items = entry->Items;
}
