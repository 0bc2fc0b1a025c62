#include "Host/FileDialogForm.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <filesystem>
#include <system_error>

#include "Platform/VCL/ComboBox.h"
#include "Platform/VCL/Edit.h"
#include "Platform/VCL/ListView.h"
#include "Platform/VCL/StdCtrls.h"

namespace fs = std::filesystem;

namespace {

// A folder as the dialog shows it: absolute, without links or "..", ending in '/'; empty when
// it is no folder.
std::string RealFolder(const std::string& path)
{
    std::error_code error;
    fs::path real = fs::canonical(path.empty() ? "." : path, error);
    if (error || !fs::is_directory(real, error) || error)
        return {};
    std::string text = real.string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

std::string Trimmed(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// "Description|mask|Description|mask" as its pairs; a description without a mask matches all.
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= filter.size() && !filter.empty()) {
        std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < parts.size(); i += 2)
        pairs.emplace_back(parts[i], i + 1 < parts.size() ? parts[i + 1] : "*");
    return pairs;
}

bool Matches(const std::string& name, const std::vector<std::string>& masks)
{
    for (const std::string& mask : masks)
        if (mask == "*.*" || fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0)
            return true;
    return false;
}

} // namespace

TFileDialogForm::TFileDialogForm(const TFileDialogRequest& request) : TForm(nullptr), FKind(request.Kind)
{
    bool save = FKind == TFileDialogKind::Save;
    SetCaption(!request.Title.empty() ? request.Title : save ? "另存为" : "打开");
    SetBorderStyle(bsDialog);
    SetBorderIcons({biSystemMenu});
    SetPosition(poMainFormCenter);
    SetColor(clBtnFace);
    SetClientWidth(520);
    SetClientHeight(366);

    auto* place = new TLabel(this);
    place->SetParent(this);
    place->SetBounds(12, 14, 70, 16);
    place->SetCaption(save ? "保存在:" : "查找范围:");
    FPath = new TLabel(this);
    FPath->SetParent(this);
    FPath->SetShowAccelChar(false);
    FPath->SetAutoSize(false);
    FPath->SetBounds(90, 14, 418, 16);

    FList = new TListView(this);
    FList->SetParent(this);
    FList->SetBounds(12, 38, 496, 222);
    FList->SetViewStyle(vsReport);
    FList->SetRowSelect(true);
    FList->SetReadOnly(true);
    FList->SetHideSelection(false);
    TListColumn* nameColumn = FList->Columns()->Add();
    nameColumn->SetCaption("名称");
    nameColumn->SetWidth(380);
    TListColumn* kindColumn = FList->Columns()->Add();
    kindColumn->SetCaption("类型");
    kindColumn->SetAutoSize(true);
    FList->SetTabOrder(0);
    FList->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
        const TEntry* entry = EntryOf(item);
        if (selected && entry && !entry->Folder)
            FName->SetText(entry->Name);
    };
    FList->OnDblClick = [this](TObject*) {
        if (const TEntry* entry = EntryOf(FList->Selected()))
            OpenEntry(*entry);
    };

    auto* nameLabel = new TLabel(this);
    nameLabel->SetParent(this);
    nameLabel->SetBounds(12, 275, 76, 16);
    nameLabel->SetCaption("文件名:");
    FName = new TEdit(this);
    FName->SetParent(this);
    FName->SetBounds(90, 271, 306, 22);
    FName->SetTabOrder(1);
    std::string given = request.FileName;
    std::size_t slash = given.find_last_of('/');
    FName->SetText(slash == std::string::npos ? given : given.substr(slash + 1));

    auto* typeLabel = new TLabel(this);
    typeLabel->SetParent(this);
    typeLabel->SetBounds(12, 306, 76, 16);
    typeLabel->SetCaption(save ? "保存类型:" : "文件类型:");
    FFilter = new TComboBox(this);
    FFilter->SetParent(this);
    FFilter->SetBounds(90, 302, 306, 21);
    FFilter->SetStyle(csDropDownList);
    FFilter->SetTabOrder(2);
    FFilters = FilterPairs(request.Filter);
    if (FFilters.empty())
        FFilters.emplace_back("所有文件 (*.*)", "*");
    for (const auto& [description, mask] : FFilters)
        FFilter->Items()->Add(description);
    FFilter->SetItemIndex(std::clamp(request.FilterIndex, 1, static_cast<int>(FFilters.size())) - 1);
    FFilter->OnChange = [this](TObject*) {
        FMask.clear();
        Refill();
    };

    FOk = new TButton(this);
    FOk->SetParent(this);
    FOk->SetBounds(418, 270, 90, 24);
    FOk->SetCaption(save ? "保存" : "打开");
    FOk->SetDefault(true);
    FOk->SetTabOrder(3);
    FOk->OnClick = [this](TObject*) { Accept(); };
    FCancel = new TButton(this);
    FCancel->SetParent(this);
    FCancel->SetBounds(418, 301, 90, 24);
    FCancel->SetCaption("取消");
    FCancel->SetCancel(true);
    FCancel->SetModalResult(mrCancel);
    FCancel->SetTabOrder(4);

    FNote = new TLabel(this);
    FNote->SetParent(this);
    FNote->SetShowAccelChar(false);
    FNote->SetAutoSize(false);
    FNote->SetBounds(12, 338, 496, 16);
    FNote->Font()->SetColor(clMaroon);

    // The folder asked for, else the one the given name lies in, else the working folder.
    std::string folder = RealFolder(request.InitialDir);
    if (folder.empty() && slash != std::string::npos)
        folder = RealFolder(given.substr(0, slash + 1));
    if (folder.empty())
        folder = RealFolder(".");
    SetFolder(folder.empty() ? "/" : folder);
    FFirstFocus = FName;
}

void TFileDialogForm::SetFolder(const std::string& folder)
{
    std::string real = RealFolder(folder);
    if (real.empty())
        return;
    FFolder = real;
    FPath->SetCaption(FFolder);
    Refill();
}

std::vector<std::string> TFileDialogForm::Masks() const
{
    std::string text = FMask;
    if (text.empty()) {
        int index = FFilter->ItemIndex();
        text = index >= 0 && index < static_cast<int>(FFilters.size()) ? FFilters[static_cast<std::size_t>(index)].second
                                                                        : "*";
    }
    std::vector<std::string> masks;
    std::size_t start = 0;
    for (;;) {
        std::size_t semicolon = text.find(';', start);
        std::string mask = Trimmed(text.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
        if (!mask.empty())
            masks.push_back(mask);
        if (semicolon == std::string::npos)
            break;
        start = semicolon + 1;
    }
    return masks;
}

void TFileDialogForm::Refill()
{
    FEntries.clear();
    if (FFolder != "/")
        FEntries.push_back({"..", true});
    std::vector<TEntry> folders, files;
    std::vector<std::string> masks = Masks();
    std::error_code error;
    for (fs::directory_iterator it(FFolder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code kindError;
        if (it->is_directory(kindError))
            folders.push_back({name, true});
        else if (Matches(name, masks))
            files.push_back({name, false});
    }
    auto byName = [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    FEntries.insert(FEntries.end(), folders.begin(), folders.end());
    FEntries.insert(FEntries.end(), files.begin(), files.end());
    TListItems* items = FList->Items();
    items->BeginUpdate();
    items->Clear();
    for (const TEntry& entry : FEntries) {
        TListItem* item = items->Add();
        item->SetCaption(entry.Name);
        item->SubItems()->Add(entry.Folder ? "文件夹" : "文件");
    }
    items->EndUpdate();
    FNote->SetCaption(error ? "无法读取此文件夹" : "");
}

const TFileDialogForm::TEntry* TFileDialogForm::EntryOf(const TListItem* item) const
{
    if (!item)
        return nullptr;
    int index = item->Index();
    return index >= 0 && index < static_cast<int>(FEntries.size()) ? &FEntries[static_cast<std::size_t>(index)] : nullptr;
}

void TFileDialogForm::OpenEntry(const TEntry& entry)
{
    if (entry.Folder) {
        // A copy: the list is refilled under it.
        std::string name = entry.Name;
        SetFolder(FFolder + name);
        return;
    }
    FName->SetText(entry.Name);
    Accept();
}

void TFileDialogForm::Accept()
{
    if (FList->Focused()) {
        const TEntry* entry = EntryOf(FList->Selected());
        if (entry && entry->Folder) {
            OpenEntry(*entry);
            return;
        }
    }
    std::string name = Trimmed(FName->Text());
    if (name.empty())
        return;
    if (name.find_first_of("*?") != std::string::npos) {
        FMask = name;
        FName->SetText("");
        Refill();
        return;
    }
    std::string path = name[0] == '/' ? name : FFolder + name;
    std::string folder = RealFolder(path);
    if (!folder.empty()) {
        FName->SetText("");
        SetFolder(folder);
        return;
    }
    std::size_t slash = path.find_last_of('/');
    std::string parent = RealFolder(path.substr(0, slash + 1));
    std::string base = path.substr(slash + 1);
    if (parent.empty() || base.empty() || base == "." || base == "..") {
        FNote->SetCaption("文件夹不存在: " + path.substr(0, slash + 1));
        return;
    }
    std::error_code error;
    if (FKind == TFileDialogKind::Open && !fs::is_regular_file(parent + base, error)) {
        FNote->SetCaption("找不到文件: " + base);
        return;
    }
    FChosen = parent + base;
    SetModalResult(mrOk);
}

bool TFileDialogForm::Execute(TFileDialogRequest& request)
{
    if (ShowModal() != mrOk || FChosen.empty())
        return false;
    request.FileName = FChosen;
    request.FilterIndex = FFilter->ItemIndex() + 1;
    return true;
}

// The focus is given as the form shows: an invisible form's controls cannot take it.
void TFileDialogForm::DoShow()
{
    TForm::DoShow();
    if (FFirstFocus && FFirstFocus->CanFocus())
        SetActiveControl(FFirstFocus);
}

bool ExecuteFileDialogForm(TFileDialogRequest& request)
{
    std::unique_ptr<TFileDialogForm> dialog(TFileDialogForm::Create(request));
    return dialog->Execute(request);
}
