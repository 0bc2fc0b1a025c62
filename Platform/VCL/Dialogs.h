#pragma once
#include <string>

#include "Platform/VCL/Classes.h"
#include "Platform/VCL/Forms.h"

// Message box flags and answers, as the platform numbers them.
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_ABORTRETRYIGNORE = 0x02;
constexpr int MB_YESNOCANCEL = 0x03;
constexpr int MB_YESNO = 0x04;
constexpr int MB_RETRYCANCEL = 0x05;
constexpr int MB_TYPEMASK = 0x0F;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_ICONMASK = 0xF0;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;
constexpr int MB_DEFMASK = 0xF00;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class TFileDialogKind { Open, Save };

// What a file dialog asks and, once answered, what the trader chose. Filter is the platform's
// "Description|mask|Description|mask" text; FilterIndex counts its pairs from 1.
struct TFileDialogRequest {
    TFileDialogKind Kind = TFileDialogKind::Save;
    std::string Title;
    std::string Filter;
    int FilterIndex = 1;
    std::string DefaultExt;
    std::string InitialDir;
    std::string FileName;
};

// The save-file dialog. Execute hands the request to the application's file-dialog handler
// (tests and the headless host script it; the presenter shows a real dialog). Without a handler
// it answers as a cancel. When the answer's name has no extension and DefaultExt is set, "." +
// DefaultExt is added, as the platform's dialog does.
class TSaveDialog : public TComponent {
    YJ_CLASS(TSaveDialog, TComponent)
public:
    explicit TSaveDialog(TComponent* owner = nullptr) : TComponent(owner) {}

    const std::string& Title() const { return FRequest.Title; }
    void SetTitle(std::string value) { FRequest.Title = std::move(value); }
    const std::string& Filter() const { return FRequest.Filter; }
    void SetFilter(std::string value) { FRequest.Filter = std::move(value); }
    int FilterIndex() const { return FRequest.FilterIndex; }
    void SetFilterIndex(int value) { FRequest.FilterIndex = value; }
    const std::string& DefaultExt() const { return FRequest.DefaultExt; }
    void SetDefaultExt(std::string value) { FRequest.DefaultExt = std::move(value); }
    const std::string& InitialDir() const { return FRequest.InitialDir; }
    void SetInitialDir(std::string value) { FRequest.InitialDir = std::move(value); }
    const std::string& FileName() const { return FRequest.FileName; }
    void SetFileName(std::string value) { FRequest.FileName = std::move(value); }

    // True when the trader chose a file; FileName and FilterIndex then hold the choice.
    bool Execute();

protected:
    TFileDialogKind FKind = TFileDialogKind::Save;

private:
    TFileDialogRequest FRequest;
};

class TOpenDialog : public TSaveDialog {
    YJ_CLASS(TOpenDialog, TSaveDialog)
public:
    explicit TOpenDialog(TComponent* owner = nullptr) : TSaveDialog(owner) { FKind = TFileDialogKind::Open; }
};

// Installs a file-dialog or message-box handler for its lifetime (tests), then restores the
// previous one.
class TFileDialogScript {
public:
    explicit TFileDialogScript(TFileDialogHandler handler)
        : FPrevious(Application->SetFileDialogHandler(std::move(handler)))
    {
    }
    ~TFileDialogScript() { Application->SetFileDialogHandler(std::move(FPrevious)); }
    TFileDialogScript(const TFileDialogScript&) = delete;
    TFileDialogScript& operator=(const TFileDialogScript&) = delete;

private:
    TFileDialogHandler FPrevious;
};

class TMessageBoxScript {
public:
    explicit TMessageBoxScript(TMessageBoxHandler handler)
        : FPrevious(Application->SetMessageBoxHandler(std::move(handler)))
    {
    }
    ~TMessageBoxScript() { Application->SetMessageBoxHandler(std::move(FPrevious)); }
    TMessageBoxScript(const TMessageBoxScript&) = delete;
    TMessageBoxScript& operator=(const TMessageBoxScript&) = delete;

private:
    TMessageBoxHandler FPrevious;
};
