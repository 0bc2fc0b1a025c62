#pragma once
#include <functional>
#include <string>

#include "Platform/Gfx/ImageList.h"
#include "Platform/VCL/ComboBox.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Source/Controls/Qel_Common.h"
#include "Source/Controls/Qel_Controller.h"
#include "Source/Controls/Qel_Edits.h"
#include "Source/Controls/Qel_StateColors.h"

namespace QelComboBoxDetail {

// Sets a flag for the length of a scope.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : FFlag(flag), FOld(flag) { flag = true; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

} // namespace QelComboBoxDetail

using TQelDeleteItemEvent = std::function<void(TObject* sender, TObject* itemData)>;

enum TQelHotFlag { hfFocused, hfMouseOver };

// The kit's combo box: drawn flat with a one-pixel frame on chosen sides and its own button,
// colours by state, a caption label beside or above it, type-ahead search in the list styles
// (typing within 1.5 s extends the search) and auto-completion in the editable style.
//
// The search text is kept as GBK bytes, as the edit part counts its text: a double-byte
// character is typed, searched and removed whole. A lead byte whose trail byte never comes is
// one byte and is dropped, and a list without items ignores every key that would select its
// first item.
class TQelCustomComboBox : public TCustomComboBox,
    public TBoundLabelHost,
    public TQelStateColors,
    public TQelFlatFrame {
    YJ_CLASS(TQelCustomComboBox, TCustomComboBox)
public:
    explicit TQelCustomComboBox(TComponent* owner);
    ~TQelCustomComboBox() override;

    TNotifyEvent OnMatch;
    TNotifyEvent OnNotInList;
    TNotifyEvent OnSelEndOk;
    TNotifyEvent OnSelEndCancel;
    TQelDeleteItemEvent OnDeleteItem;

    using TBoundLabelHost::Caption;
    using TBoundLabelHost::SetCaption;
    using TBoundLabelHost::LabelFont;
    using TBoundLabelHost::SetLabelFont;
    using TBoundLabelHost::LabelVisible;
    using TBoundLabelHost::SetLabelVisible;
    using TBoundLabelHost::Transparent;
    using TBoundLabelHost::SetTransparent;

    bool AllowEdit() const { return FAllowEdit; }
    void SetAllowEdit(bool value) { FAllowEdit = value; }
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool value) { FAutoComplete = value; }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool value) { FAutoDropDown = value; }
    bool AutoCloseUp() const { return FAutoCloseUp; }
    void SetAutoCloseUp(bool value) { FAutoCloseUp = value; }
    bool BeepOnInvalidKey() const { return FBeepOnInvalidKey; }
    void SetBeepOnInvalidKey(bool value) { FBeepOnInvalidKey = value; }
    bool KeepSearchCase() const { return FKeepSearchCase; }
    void SetKeepSearchCase(bool value) { FKeepSearchCase = value; }
    bool TabOnEnter() const { return FTabOnEnter; }
    void SetTabOnEnter(bool value) { FTabOnEnter = value; }
    bool ReadOnly() const { return FReadOnly; }
    // The typed search, GBK bytes.
    const std::string& SearchText() const { return FSearchText; }

    TColor GetColor() const { return TControl::Color(); }
    void SetColor(TColor value) override;
    TColor FlatButtonColor() const { return FFlatButtonColor; }
    bool FlatButtons() const { return FFlatButtons; }
    // Focused or under the mouse.
    bool Hot() const { return FFocused || FMouseOver; }
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);

    virtual void SetHotFlag(TQelHotFlag which, bool value);
    virtual void InvalidKeyBeep();
    virtual bool SearchAndSelect(const std::string& text, char key);
    virtual bool AutoCompleteMatch(const std::string& text, char key);
    // The first item starting with the GBK text, letter case ignored; -1 for none.
    virtual int FindString(const std::string& text) const;
    virtual void DoDeleteItem(TObject* itemData);
    virtual void SetFlatButtons(bool value);
    virtual void SetFlatButtonColor(TColor value);
    virtual void SetFrameColor(TColor value);
    virtual void SetFrameHotColor(TColor value);
    virtual void SetFrameHotTrack(bool value);
    virtual void SetFrameSides(TSides value);
    virtual void SetReadOnly(bool value);
    virtual void SetTextQuietly(const std::string& text);
    virtual int IndexOfItem(const std::string& text) const;

    void PlaceLabel() override;
    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void WndProc(TMessage& message) override;
    void EditWndProc(TMessage& message) override;
    void PaintWindow(TCanvas& dc) override;
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
    void KeyPress(char& key) override;
    void Loaded() override;
    // Click and change as a selection by the search fires them.
    void ClickAndChange();
    // The key-press event for a key the search consumed.
    void FireKeyPress(char key);
    bool ShowsFocusColor() const override { return FFocused; }

private:
    void ListKeyDown(TMessage& message);
    void ListChar(TMessage& message);
    bool EditKeyDown(TMessage& message);
    bool EditChar(TMessage& message);
    bool EditBackspace();
    void EditPrintable(std::string bytes);
    void Wheel(TMessage& message);
    void SelectFirstQuietly();
    void CompleteAfterTextChange();
    void SearchTimer(TObject*);
    void RestartSearchTimer();
    std::string EditGbk() const;
    // The trail byte of a lead byte when the window system has it waiting; 0 otherwise.
    unsigned char WaitingTrail(HWND window);

    bool FAllowEdit = true;
    bool FAutoComplete = true;
    bool FAutoDropDown = false;
    bool FAutoCloseUp = false;
    bool FBeepOnInvalidKey = true;
    bool FKeepSearchCase = false;
    bool FTabOnEnter = false;
    bool FReadOnly = false;
    std::string FSearchText;
    TTimer* FSearchTimer = nullptr;
    TColor FFlatButtonColor = clWindow;
    bool FFlatButtons = true;
    TImageList* FImages = nullptr;
    int FImageIndex = -1;
    bool FFocused = false;
    bool FMouseOver = false;
    bool FNoCompletion = false;
    bool FEnterPressed = false;
    bool FEscapeClosed = false;
    bool FAfterSysKey = false;
    bool FHandlingKey = false;
    bool FPastePending = false;
    unsigned char FPendingLead = 0;
};

// The published combo box with codes: Values holds a code for each item (by index), read by
// GetValue and chosen by SetValue.
class TQelComboBox : public TQelCustomComboBox {
    YJ_CLASS_PUBLISHED(TQelComboBox, TQelCustomComboBox)
public:
    explicit TQelComboBox(TComponent* owner);

    TStringList* Values() { return &FValues; }
    virtual std::string GetValueOf(int index) const;
    virtual std::string GetValue() const;
    // Selects the first item whose code is value (none: -1) and fires OnChange once; nothing
    // while the box already shows that value.
    virtual void SetValue(const std::string& value);
    virtual void SetValues(const TStringList& value);
    // Appends an item with its code, keeping Items and Values aligned.
    void AddItemValue(const std::string& item, const std::string& value);
    const std::string& LastValue() const { return FLastValue; }
    void Click() override;

protected:
    void Change() override;

private:
    void Resolve(const std::string& value, bool fireChange);

    TStringList FValues;
    std::string FLastValue;
    bool FSettingValue = false;
    bool FResolving = false;
};
