// A list of small images of one size, drawn with one colour left out, as the gutter and the completion
// list show them; and the gutter's built-in images.
#pragma once

#include <QImage>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GraphicsTypes.h"
#include "platform/qt/Canvas.h"

class TEasyImageList {
public:
  TEasyImageList(int width, int height) : FWidth(width), FHeight(height) {}
  TEasyImageList(const TEasyImageList&) = delete;
  TEasyImageList& operator=(const TEasyImageList&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Count() const { return static_cast<int>(FImages.size()); }
  // A bad index raises EEasyListError "List Index out of bounds Index: %d".
  const QImage& Image(int index) const;
  TColor TransparentColor() const { return FTransparentColor; }

  // The image is scaled to the list's size when it differs.
  void Add(const QImage& image);
  void Clear();
  // Copies size, images and transparent colour.
  void Assign(const TEasyImageList& source);

  // Draws image Index with its pixels of the transparent colour left out; nothing for a bad index.
  void Draw(Canvas& canvas, int x, int y, int index) const;

  // The list as a component stream: its size, transparent colour and the images side by side as PNG.
  std::string WriteData() const;
  // Raises EEasyStreamError for data that is not such a stream; the list then stays as it was.
  void ReadData(std::string_view bytes);

  std::function<void()> OnChange;

private:
  void Changed();

  int FWidth;
  int FHeight;
  TColor FTransparentColor = clWhite;
  std::vector<QImage> FImages;
};

// Size of the gutter's images.
inline constexpr int EasyGutterImageSize = 12;

// Fills List with the gutter's built-in images: 0 to 9 the bookmarks, 10 the wrap mark, 11 empty, 12 a
// collapsed block's button, 13 an expanded block's button; white is their transparent colour.
void LoadEasyBookmarkImages(TEasyImageList& list);
