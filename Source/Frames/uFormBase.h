#pragma once
#include "Platform/VCL/Forms.h"

class TParams;

// The base of every window of the module: a set-up run once when the form is made
// (InitForm), a first show that translates the captions (FirstShow), and two keys: Esc closes a
// form that is a dialog at that moment, Alt+F4 is swallowed on any other.
class TfrmBase : public TForm {
    YJ_CLASS(TfrmBase, TForm)
public:
    // Dialog: the border style is bsDialog before the components are made.
    explicit TfrmBase(TComponent* owner, bool dialog = false);

    // Made with the embedded option: once made, the form fills parent as a borderless,
    // maximised child of it.
    template <class T>
    static T* CreateEmbedded(TComponent* owner, TWinControl* parent)
    {
        T* form = new T(owner);
        form->FEmbedded = true;
        form->FEmbedParent = parent;
        try {
            form->AfterConstruction();
        } catch (...) {
            delete form;
            throw;
        }
        return form;
    }
    bool Embedded() const { return FEmbedded; }

    static TParams* Params();

    virtual void InitForm();
    virtual void FirstShow();
    virtual void FormActivated() {}
    virtual void TranslateCaptions();
    virtual void RepeatFirstShow();

    bool FirstShown() const { return FFirstShown; }

    void AfterConstruction() override;

protected:
    void DoCreate() override;
    void DoShow() override;
    void Activate() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void WndProc(TMessage& message) override;
    // The handlers of the form's resource, in the order the form runs them.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormKeyDown(WORD& key, TShiftState shift);

private:
    bool FFirstShown = false;
    bool FEmbedded = false;
    TWinControl* FEmbedParent = nullptr;
};
