#pragma once
#include <memory>
#include <string>

#include "Platform/Gfx/Bitmap.h"
#include "Platform/Packs/RzPanel.h"

// The input panels of the negotiated-trade order bars: the panel pack's panel under its own
// class name, with a skin bitmap drawn in three slices. Kept in the order units' namespace, so
// it never meets the pack's panel or another screen's panel of the same name.
namespace uYJFrameOrder {

class TRzPanel : public ::TRzPanel {
    YJ_CLASS_AS(TRzPanel, ::TRzPanel, "TRzPanel")
public:
    explicit TRzPanel(TComponent* owner);

    // When the file exists: the panel takes its parent's colour, the bitmap and the cap width;
    // otherwise (or for a file that is no bitmap) nothing changes.
    void LoadSkin(const std::string& fileName, int capWidth);
    const TBitmap* Skin() const { return FSkin.get(); }
    int CapWidth() const { return FCapWidth; }

protected:
    // With a skin: the bitmap's left CapWidth columns at the left edge, the rest of it from
    // column CapWidth stretched over the panel from CapWidth on, then its right CapWidth
    // columns over the panel's right CapWidth columns; each slice stretched to the height.
    void Paint() override;
    // The background is not erased while a skin is loaded: the slices cover it.
    void WndProc(TMessage& message) override;

private:
    std::unique_ptr<TBitmap> FSkin;
    int FCapWidth = 0;
};

} // namespace uYJFrameOrder
