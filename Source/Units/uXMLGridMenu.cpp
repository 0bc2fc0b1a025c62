// The grid's pop-up menu, built from the dictionary entry "GridMenus".
#include "Platform/Base/NumConv.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/VCL/Dialogs.h"
#include "Source/Units/uXMLGrid.h"

namespace {

// Empty fields are kept, so the result always has one entry more than the text has commas: "a,,b"
// gives "a", an empty field and "b". There is no quoting, so a caption cannot contain a comma.
std::vector<std::string> SplitComma(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// "True", "False" or a number (non-zero is true); anything else the default.
bool FlagOf(const std::string& text, bool defaultValue) { return StrToBoolDef(Trim(text), defaultValue); }

// Names come from the dictionary; one that is no identifier leaves the item without a command.
void NameItem(TMenuItem* item, const std::string& name)
{
    try {
        item->SetName(name);
    } catch (const Exception&) {
    }
}

} // namespace

TGridPopupMenu::TGridPopupMenu(TFormatCxGridBase* owner)
    : FOwner(owner), FOwnMenu(std::make_unique<TPopupMenu>(nullptr))
{
    // FMenu is a plain pointer to the menu in use; FOwnMenu keeps the built-in one alive even
    // after SetPopupMenu has switched to another.
    FMenu = FOwnMenu.get();
    FMenu->SetAutoHotkeys(maAutomatic);
}

TGridPopupMenu::~TGridPopupMenu()
{
    // The formatter's items go with it; a menu set from outside keeps the others.
    if (FMenu && FMenu != FOwnMenu.get())
        for (int i = FMenu->Items()->Count() - 1; i >= 0; --i)
            if (FMenu->Items()->Items(i)->Tag() == TagFormatterMenuItem)
                FMenu->Items()->Delete(i);
}

// Only the pointer changes here; the items appear in the new menu when Build runs next.
void TGridPopupMenu::SetPopupMenu(TPopupMenu* value)
{
    if (value)
        FMenu = value;
}

void TGridPopupMenu::SetImageList(TImageList* value)
{
    if (value)
        FMenu->SetImages(value);
}

// The tag is how Build and the destructor tell these items from those of a foreign menu. With
// command false the item gets no handler, and the caller installs its own.
TMenuItem* TGridPopupMenu::MakeItem(const TDefinition& d, bool command)
{
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(d.Caption);
    NameItem(item, d.Name);
    item->SetEnabled(d.Enabled);
    item->SetVisible(d.Visible);
    item->SetImageIndex(d.ImageIndex);
    item->SetTag(TagFormatterMenuItem);
    // The handler holds this object's address, so the item must not stay clickable after the
    // object ends; that is why the destructor takes the items out of an outside menu.
    if (command)
        item->OnClick = [this](TObject* sender) { RunCommand(static_cast<TMenuItem*>(sender)); };
    return item;
}

TMenuItem* TGridPopupMenu::MakeLine(int& lines)
{
    auto* line = new TMenuItem(nullptr);
    line->SetCaption("-");
    // The counter lives for one Build, which keeps the names distinct: Line1, Line2 and so on.
    line->SetName("Line" + std::to_string(++lines));
    line->SetTag(TagFormatterMenuItem);
    return line;
}

void TGridPopupMenu::Build(const TStringXML& xml)
{
    TStringList descs;
    xml.GetDescs("GridMenus", &descs);
    FDefinitions.clear();
    for (int i = 0; i < descs.Count(); ++i) {
        const std::vector<std::string> f = SplitComma(descs.Strings(i));
        TDefinition d;
        // A definition needs six fields, of which the third is not read. "Save,cm01,x,True,True,3"
        // gives caption Save, name cm01, enabled, visible, image 3.
        d.Valid = f.size() >= 6;
        if (d.Valid) {
            d.Caption = Trim(f[0]);
            d.Name = Trim(f[1]);
            d.Enabled = FlagOf(f[3], true);
            d.Visible = FlagOf(f[4], true);
            d.ImageIndex = StrToIntDef(Trim(f[5]), -1);
        }
        // A short definition is stored too, marked invalid, because the code below picks
        // definitions by position and a gap would shift the later ones.
        FDefinitions.push_back(std::move(d));
    }
    // This test stands before the removal, so a wrong number of definitions leaves the items of an
    // earlier Build in place.
    if (FDefinitions.size() != 9)
        return;
    TMenuItem* items = FMenu->Items();
    // Runs backwards because a deletion moves the later items down by one; going forwards would
    // skip the item after each deleted one.
    for (int i = items->Count() - 1; i >= 0; --i)
        if (items->Items(i)->Tag() == TagFormatterMenuItem)
            items->Delete(i);
    FColumnMenu = nullptr;
    int lines = 0;
    // Items still here belong to a menu set from outside, and a line parts them from the
    // formatter's own.
    if (items->Count() > 0)
        items->Add(MakeLine(lines));
    // Returns null for an invalid definition, so callers can leave out whatever depends on that
    // item.
    auto add = [&](TMenuItem* parent, int definition, bool command) -> TMenuItem* {
        if (!FDefinitions[definition].Valid)
            return nullptr;
        TMenuItem* item = MakeItem(FDefinitions[definition], command);
        parent->Add(item);
        return item;
    };
    add(items, 0, true);
    items->Add(MakeLine(lines));
    if ((FColumnMenu = add(items, 1, false)))
        // The sub-menu's columns are read when it opens, so they show the view as it is then.
        FColumnMenu->OnClick = [this](TObject*) { FillColumnItems(); };
    add(items, 2, true);
    // The mark must start from the view's real state, since RunCommand flips it and passes the
    // result on as the new setting.
    if (TMenuItem* autoWidth = add(items, 3, true))
        autoWidth->SetChecked(FOwner->View() && FOwner->View()->OptionsView.ColumnAutoWidth);
    items->Add(MakeLine(lines));
    // The three formats hang below the export item; if definition 4 is invalid they are left out
    // as well.
    if (TMenuItem* exportItem = add(items, 4, true))
        for (int d = 5; d <= 7; ++d)
            add(exportItem, d, true);
    items->Add(MakeLine(lines));
    add(items, 8, true);
}

void TGridPopupMenu::FillColumnItems()
{
    if (!FColumnMenu || !FOwner->View())
        return;
    // Runs at each opening, so the former entries must go first or the columns would be listed
    // twice.
    FColumnMenu->Clear();
    TcxGridDBTableView* view = FOwner->View();
    for (int i = 0; i < view->ColumnCount(); ++i) {
        TcxGridDBColumn* column = view->Columns(i);
        const std::intptr_t tag = column->Tag();
        // Columns carrying these formatter tags are not offered to the user for showing or hiding.
        if (tag == TagSysHiddenColumn || tag == TagCheckBoxColumn || tag == TagGlyphCheckBoxColumn)
            continue;
        auto* item = new TMenuItem(nullptr);
        // The field name doubles as the key by which the click handler finds the column again.
        NameItem(item, column->DataBinding().FieldName);
        item->SetCaption(column->Caption());
        item->SetVisible(true);
        item->SetChecked(column->Visible());
        item->OnClick = [this](TObject* sender) {
            auto* clicked = static_cast<TMenuItem*>(sender);
            clicked->SetChecked(!clicked->Checked());
            // Looked up at click time instead of keeping the column's pointer, because the view or
            // its columns may have changed since the list was filled.
            if (TcxGridDBColumn* target = FOwner->View() ? FOwner->View()->GetColumnByFieldName(clicked->Name()) : nullptr)
                target->SetVisible(clicked->Checked());
        };
        FColumnMenu->Add(item);
    }
}

void TGridPopupMenu::RunCommand(TMenuItem* item)
{
    if (!item)
        return;
    // The item's name, in any letter case, selects the command, not its position or caption; a
    // name without a branch does nothing.
    const std::string& name = item->Name();
    if (SameText(name, "cm01")) {
        bool ok = false;
        FOwner->SaveLayout(ok);
        if (ok)
            FOwner->ShowMessageBox("表格布局保存成功!", MB_ICONINFORMATION);
        else
            FOwner->ShowMessageBox("表格布局保存失败!", MB_ICONWARNING);
    } else if (SameText(name, "cm03")) {
        FOwner->ResetData();
    } else if (SameText(name, "cm04")) {
        // The mark is flipped first and then read as the wanted state: an unchecked item turns
        // automatic widths on.
        item->SetChecked(!item->Checked());
        FOwner->SetColumnsAutoWidth(item->Checked());
    } else if (SameText(name, "cm06")) {
        FOwner->ExportToExcel();
    } else if (SameText(name, "cm07")) {
        FOwner->ExportToHTML();
    } else if (SameText(name, "cm08")) {
        FOwner->ExportToText();
    } else if (SameText(name, "cm09")) {
        FOwner->ExtraCommand();
    }
}
