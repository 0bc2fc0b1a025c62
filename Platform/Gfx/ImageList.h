#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/TObject.h"
#include "Platform/Gfx/Bitmap.h"

class TCanvas;

// Equally sized small images with their masks, drawn normally or in the greyed look of a
// disabled control (the image's non-white shape in button-highlight, one pixel right and down,
// under the same shape in button-shadow).
class TImageList : public TObject {
public:
    explicit TImageList(int width = 16, int height = 16);
    ~TImageList() override;
    std::string ClassName() const override { return "TImageList"; }

    // Fired after every change of the list.
    std::function<void(TObject* sender)> OnChange;
    // The change links of the controls that show the list: each registered listener is told of
    // every change until it unregisters with the handle it got.
    int RegisterChanges(std::function<void(TImageList* sender)> listener);
    void UnRegisterChanges(int handle);
    // Listeners told once when the list is freed, so that no control keeps a dangling list; the
    // handle removes one earlier.
    int RegisterFreeNotify(std::function<void(TImageList* sender)> listener);
    void UnRegisterFreeNotify(int handle);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Changing the size empties the list.
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(FImages.size()); }

    // Cuts image into Width-wide pieces, one image each; mask white marks transparent pixels.
    // Returns the index of the first added image, or -1 when nothing was added.
    int Add(const TBitmap& image, const TBitmap* mask = nullptr);
    // The same with every pixel of maskColor transparent; clDefault takes the bottom-left pixel,
    // clNone keeps every pixel.
    int AddMasked(const TBitmap& image, TColor maskColor);
    void Delete(int index);
    void Clear();

    // An index outside the list draws nothing.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;
    // The image with its transparent pixels in clBtnFace, as the platform hands images out.
    bool GetBitmap(int index, TBitmap& into) const;

private:
    struct Image;
    void Changed();
    int AddPieces(const TBitmap& image, const std::vector<bool>& transparent);

    int FWidth;
    int FHeight;
    std::vector<std::unique_ptr<Image>> FImages;
    std::vector<std::pair<int, std::function<void(TImageList*)>>> FLinks;
    std::vector<std::pair<int, std::function<void(TImageList*)>>> FFreeLinks;
    int FNextLink = 1;
};
