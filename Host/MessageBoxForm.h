#pragma once
#include <string>
#include <vector>

#include "Platform/VCL/Forms.h"

class TButton;
class TLabel;

// The application's message box as a form of the platform: the icon the flags name, the text
// (wrapped, at most a third of the screen wide), and the buttons of the flags' set (MB_OK,
// MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL) centred below,
// with MB_DEFBUTTON2/3 choosing the default one. The default button has the focus, so Enter
// presses it; Escape and the close request answer the Cancel button, an OK-only box's OK, and
// a box without either (Yes/No, Abort/Retry/Ignore) its last button.
class TMessageBoxForm : public TForm {
    YJ_CLASS(TMessageBoxForm, TForm)
public:
    TMessageBoxForm(const std::string& text, const std::string& caption, int flags);

    // Shows the box modally; the button's answer (IDOK, IDYES, ...).
    int Execute();

    const std::vector<TButton*>& Buttons() const { return FButtons; }
    TLabel* TextLabel() const { return FText; }
    // 0 none, else the MB_ICON... value of the flags.
    int IconKind() const { return FIcon; }

protected:
    void Paint() override;
    void DoShow() override;

private:
    void DrawIcon(TCanvas& canvas, const TRect& r);

    int FIcon = 0;
    int FCloseAnswer = 0;
    TLabel* FText = nullptr;
    TWinControl* FFirstFocus = nullptr;
    std::vector<TButton*> FButtons;
};

// Shows a message box form and answers its button.
int ShowMessageBoxForm(const std::string& text, const std::string& caption, int flags);
