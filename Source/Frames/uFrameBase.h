#pragma once
#include <cstdint>
#include <string>

#include "Platform/VCL/Forms.h"

class TParams;

// The base of every page and panel of the module. Made through its virtual constructor
// (CreateFrame), a frame sets itself up once (InitOnce, running InitFrame), is refreshed each
// time it is shown (ShowFrame, running RefreshFrame) and cleans up in FinalizeFrame before it
// goes. A frame made by its owner directly (an inline frame) runs InitOnce whenever the owner
// calls it. Data objects report to its notification window.
class TFrameBase : public TFrame {
    YJ_CLASS(TFrameBase, TFrame)
public:
    explicit TFrameBase(TComponent* owner);

    // The virtual constructor: makes the class (which must be a TFrameBase), then Construct.
    template <class T>
    static T* CreateFrame(TComponent* owner, std::int32_t param)
    {
        T* frame = T::Create(owner);
        frame->Construct(owner, param);
        return frame;
    }
    // By class reference, as the frame launcher makes its pages; EInvalidOperation for a class
    // that is no frame.
    static TFrameBase* CreateFrame(const TMetaClass* cls, TComponent* owner, std::int32_t param);

    static TParams* Params();

    std::int32_t Param() const { return FParam; }
    bool Created() const { return FCreated; }
    bool Initialized() const { return FInitialized; }
    HWND NotifyWindow() const { return FNotifyWindow; }
    void SetNotifyWindow(HWND value) { FNotifyWindow = value; }

    virtual void SetParam(std::int32_t value);
    virtual void InitFrame();
    virtual void RefreshFrame() {}
    virtual void FinalizeFrame() {}
    virtual void TranslateCaptions();
    // What the virtual constructor does once the class is made: a windowed owner becomes the
    // parent, the parameter is stored and the frame set up; an error in the set-up reaches the
    // caller (the frame stays, owned by its owner).
    virtual void Construct(TComponent* owner, std::int32_t param);
    virtual void InitOnce();
    virtual void ShowFrame(std::int32_t param);
    virtual void AlignClient();
    // Keyboard navigation: Enter moves to the next control as Tab does; answers whether the key
    // was used (then it is 0).
    virtual bool NavigateKey(TCustomForm* form, WORD& key, TShiftState shift);

    // WM_MODULE_TEXT with the text and the code, sent (not posted) to the notification window.
    void NotifySelf(const std::string& text, LPARAM code);

    void BeforeDestruction() override;

private:
    std::int32_t FParam = 0;
    bool FCreated = false;
    bool FInitialized = false;
    HWND FNotifyWindow = 0;
    bool FFinalized = false;
};
