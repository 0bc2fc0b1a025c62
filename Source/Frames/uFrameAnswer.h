#pragma once
#include <string>

#include "Platform/Packs/RzPanel.h"
#include "Source/Controls/Qel_Control.h"
#include "Source/Frames/uFrameContainerBase.h"

// The colours of the answer text ($BBGGRR).
constexpr TColor AnswerErrorColor = 0x5762EE;
constexpr TColor AnswerInfoColor = 0x808080;

// The answer line: a one-line strip under an order screen that shows the latest result with the
// server time in front, in the error or the information colour. The order screens write to the
// one they are given; it keeps no state beyond the label's text and colour.
class TFrameAnswer : public TFrameContainerBase {
    YJ_CLASS(TFrameAnswer, TFrameContainerBase)
public:
    explicit TFrameAnswer(TComponent* owner);

    TRzPanel* pnlBack = nullptr;
    TRzPanel* pnlNode = nullptr;
    TQelHTMLLabel* lblHints = nullptr;

    void ShowError(const std::string& text);
    void ShowInfo(const std::string& text);
    // The label becomes the server time as "hh:mm:ss " followed by the text, whose kit tags
    // the label renders; an empty text leaves only the time.
    void SetText(const std::string& text);
    void SetTextColor(TColor color);

    // What the label shows now, tags included.
    std::string Text() const { return lblHints->Caption(); }
    TColor TextColor() const { return lblHints->Font()->Color(); }

private:
    void CreateControls();
};
