#pragma once
#include <string>

#include "Platform/VCL/StdCtrls.h"
#include "Source/Controls/Qel_Common.h"

// A label whose caption carries the kit's inline tags (bold, colours, <BR> line breaks). It
// measures itself by the caption without its tags (widened to what its bold runs need, so an
// auto-sized label shows all its text) and gives each line break Spacing extra pixels; while Blinking it paints only its background, so toggling Blinking makes the text
// blink.
class TQelHTMLLabel : public TCustomLabel {
    YJ_CLASS_PUBLISHED(TQelHTMLLabel, TCustomLabel)
public:
    explicit TQelHTMLLabel(TComponent* owner);

    bool Blinking() const { return FBlinking; }
    void SetBlinking(bool value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    // The caption without its tags, as last measured.
    const std::string& PlainText() const { return FPlainText; }

protected:
    std::string GetLabelText() const override;
    void AdjustBounds() override;
    void Paint() override;

private:
    bool FBlinking = false;
    int FSpacing = 4;
    mutable std::string FPlainText;
};
