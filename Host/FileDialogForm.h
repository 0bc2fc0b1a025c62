#pragma once
#include <string>
#include <vector>

#include "Platform/VCL/Dialogs.h"
#include "Platform/VCL/Forms.h"

class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TListView;
class TListItem;

// The save and open dialogs as a form of the platform: the folder shown, its sub-folders and
// the files of the chosen filter (hidden names left out), the file-name edit, the filter
// combo, and the OK (保存 / 打开) and 取消 buttons.
//
// Only real folders are walked: a folder is entered by a double click, by Enter on its row or
// by typing its name (relative or absolute) and OK; ".." leads up. A typed name holding '*' or
// '?' becomes the list's mask. OK answers the full path of the name in the folder shown; the
// open dialog wants an existing file, the save dialog an existing folder to put it in, and
// either says on its note line why it does not close. Nothing typed is ever run or expanded
// by a shell: masks match by fnmatch. The default extension is left to TSaveDialog.
class TFileDialogForm : public TForm {
    YJ_CLASS(TFileDialogForm, TForm)
public:
    explicit TFileDialogForm(const TFileDialogRequest& request);

    // Shows the dialog modally; true with FileName (a full path) and FilterIndex filled in.
    bool Execute(TFileDialogRequest& request);

    // The folder shown, ending in '/'.
    const std::string& Folder() const { return FFolder; }
    void SetFolder(const std::string& folder);
    // What OK does with the typed name: enter a folder, set a mask, or choose the file.
    void Accept();

    TListView* List() const { return FList; }
    TEdit* NameEdit() const { return FName; }
    TComboBox* FilterCombo() const { return FFilter; }
    TButton* OkButton() const { return FOk; }
    TButton* CancelButton() const { return FCancel; }
    TLabel* Note() const { return FNote; }

protected:
    void DoShow() override;

private:
    struct TEntry {
        std::string Name;
        bool Folder = false;
    };

    void Refill();
    void OpenEntry(const TEntry& entry);
    const TEntry* EntryOf(const TListItem* item) const;
    std::vector<std::string> Masks() const;

    TFileDialogKind FKind;
    std::vector<std::pair<std::string, std::string>> FFilters;
    std::string FFolder;
    std::string FMask;
    std::string FChosen;
    std::vector<TEntry> FEntries;
    TLabel* FPath = nullptr;
    TListView* FList = nullptr;
    TEdit* FName = nullptr;
    TComboBox* FFilter = nullptr;
    TButton* FOk = nullptr;
    TButton* FCancel = nullptr;
    TLabel* FNote = nullptr;
    TWinControl* FFirstFocus = nullptr;
};

// Shows a file dialog form for the request; true when a file was chosen.
bool ExecuteFileDialogForm(TFileDialogRequest& request);
