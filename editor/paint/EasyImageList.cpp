// Image lists and the gutter's built-in images.
#include "editor/paint/EasyImageList.h"

#include <QBuffer>
#include <QPainter>

#include <array>

#include "platform/qt/SystemColors.h"
#include "text/settings/EasyComponentStream.h"
#include "text/base/EasyError.h"

namespace {

using enum TEasyValueType;

// Written into every stream and required back by ReadData, which rejects any other class name.
constexpr const char* kStreamClassName = "TEasyImageList";

// Encodes the image as PNG through an in-memory buffer and hands back the bytes.
std::string ImageToPng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Digits 0 to 9 in a 3 x 5 pixel font, one row per string, so the images need no installed face.
constexpr std::array<std::array<const char*, 5>, 10> kDigits{{
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
}};

QImage BlankImage() {
  // RGB32 has no alpha, so the white fill is what Draw leaves out when the list's transparent
  // colour is white.
  QImage image(EasyGutterImageSize, EasyGutterImageSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// A tab with the digit in white, doubled to 6 x 10 pixels.
QImage BookmarkImage(int digit) {
  // Digit must be 0 to 9: it indexes kDigits unchecked.
  QImage image = BlankImage();
  QPainter painter(&image);
  painter.setPen(QColor(0, 0, 128));
  painter.setBrush(QColor(0, 64, 192));
  // The outline spans x 0..10 and y 0..11, enclosing the doubled digit, which covers x 2..7 and y
  // 1..10.
  painter.drawRect(0, 0, 10, 11);
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 3; ++column)
      if (kDigits[static_cast<std::size_t>(digit)][static_cast<std::size_t>(row)][column] == '#')
        painter.fillRect(2 + 2 * column, 1 + 2 * row, 2, 2, QColor(255, 255, 254));
  return image;
}

// An arrow bending down and back to the left: the line continues on the next row.
QImage WrapMarkImage() {
  QImage image = BlankImage();
  QPainter painter(&image);
  painter.setPen(QColor(0, 0, 0));
  painter.drawLine(9, 1, 9, 7);
  painter.drawLine(9, 7, 2, 7);
  painter.drawLine(2, 7, 4, 5);
  painter.drawLine(2, 7, 4, 9);
  return image;
}

// A 9 x 9 box with a minus, and a plus when collapsed.
QImage ButtonImage(bool collapsed) {
  QImage image = BlankImage();
  QPainter painter(&image);
  painter.setPen(QColor(128, 128, 128));
  // The near-white fill keeps the box's inside drawn when white is left out.
  painter.setBrush(QColor(255, 255, 254));
  painter.drawRect(1, 1, 8, 8);
  painter.setPen(QColor(0, 0, 0));
  painter.drawLine(3, 5, 7, 5);
  if (collapsed)
    painter.drawLine(5, 3, 5, 7);
  return image;
}

} // namespace

const QImage& TEasyImageList::Image(int index) const {
  // Unlike Draw, a bad index here raises through RaiseListIndexError rather than returning.
  if (index < 0 || index >= Count())
    RaiseListIndexError(index);
  return FImages[static_cast<std::size_t>(index)];
}

void TEasyImageList::Add(const QImage& image) {
  // Every stored image has the list's size, which WriteData relies on when laying them side by
  // side; a differing image is stretched to it without keeping its aspect ratio.
  FImages.push_back(image.size() == QSize(FWidth, FHeight) ? image : image.scaled(FWidth, FHeight));
  Changed();
}

void TEasyImageList::Clear() {
  // Clearing an empty list raises no OnChange.
  if (FImages.empty())
    return;
  FImages.clear();
  Changed();
}

// Only self-assignment is skipped; any other source raises OnChange, even one holding the same
// images.
void TEasyImageList::Assign(const TEasyImageList& source) {
  if (&source == this)
    return;
  FWidth = source.FWidth;
  FHeight = source.FHeight;
  FTransparentColor = source.FTransparentColor;
  FImages = source.FImages;
  Changed();
}

void TEasyImageList::Draw(Canvas& canvas, int x, int y, int index) const {
  if (index < 0 || index >= Count())
    return;
  canvas.DrawMaskedImage(QPoint(x, y), FImages[static_cast<std::size_t>(index)], ColorToQColor(FTransparentColor));
}

std::string TEasyImageList::WriteData() const {
  // A strip of Count images side by side, at least 1 x 1 so an empty list still gives an image to
  // encode; the fill makes any gap the transparent colour. Example: 14 images of 12 x 12 give a
  // 168 x 12 strip.
  QImage strip(std::max(1, FWidth * Count()), std::max(1, FHeight), QImage::Format_RGB32);
  strip.fill(ColorToQColor(FTransparentColor));
  {
    // The painter ends at this block's close, before the strip is encoded.
    QPainter painter(&strip);
    for (int i = 0; i < Count(); ++i)
      painter.drawImage(i * FWidth, 0, FImages[static_cast<std::size_t>(i)]);
  }
  TEasyStreamObject object;
  object.ClassName = kStreamClassName;
  // Count is stored so ReadData knows how many cells to cut from the strip.
  object.Properties = {{"Width", TEasyStreamValue::Integer(FWidth)},
                       {"Height", TEasyStreamValue::Integer(FHeight)},
                       {"Count", TEasyStreamValue::Integer(Count())},
                       {"TransparentColor", TEasyStreamValue::Integer(FTransparentColor)}};
  TEasyStreamValue bitmap;
  bitmap.Type = vaBinary;
  bitmap.Bytes = ImageToPng(strip);
  object.Properties.push_back({"Bitmap", std::move(bitmap)});
  return WriteComponentStream(object);
}

void TEasyImageList::ReadData(std::string_view bytes) {
  const TEasyStreamObject object = ReadComponentStream(bytes);
  // Any missing property throws, so all five are required.
  const auto find = [&](std::string_view name) -> const TEasyStreamValue& {
    for (const TEasyStreamProperty& p : object.Properties)
      if (p.Name == name)
        return p.Value;
    throw EEasyStreamError("Invalid stream format");
  };
  const auto integer = [&](std::string_view name, long long low, long long high) {
    const TEasyStreamValue& v = find(name);
    // A value that is not an integer or lies outside [low, high] throws.
    if (!v.IsInteger() || v.Int < low || v.Int > high)
      throw EEasyStreamError("Invalid property value");
    return v.Int;
  };
  if (object.ClassName != kStreamClassName)
    throw EEasyStreamError("Invalid stream format");
  // Image lists hold small icons; bounds keep a damaged stream from asking for a huge picture.
  const int width = static_cast<int>(integer("Width", 1, 256));
  const int height = static_cast<int>(integer("Height", 1, 256));
  // These bounds also cap the strip width checked below at 256 * 4096 pixels.
  const int count = static_cast<int>(integer("Count", 0, 4096));
  const auto transparent = static_cast<TColor>(integer("TransparentColor", INT32_MIN, INT32_MAX));
  const TEasyStreamValue& bitmap = find("Bitmap");
  QImage strip;
  // The PNG must be at least Count widths wide and one height tall; any pixels beyond that are
  // ignored.
  if (bitmap.Type != vaBinary ||
      !strip.loadFromData(reinterpret_cast<const uchar*>(bitmap.Bytes.data()), static_cast<int>(bitmap.Bytes.size()),
                          "PNG") ||
      strip.width() < width * count || strip.height() < height)
    throw EEasyStreamError("Invalid property value");
  std::vector<QImage> images;
  for (int i = 0; i < count; ++i)
    images.push_back(strip.copy(i * width, 0, width, height).convertToFormat(QImage::Format_RGB32));
  // Fields are replaced only after every check passed, so a throw above leaves the list unchanged.
  FWidth = width;
  FHeight = height;
  FTransparentColor = transparent;
  FImages = std::move(images);
  Changed();
}

void TEasyImageList::Changed() {
  if (OnChange)
    OnChange();
}

void LoadEasyBookmarkImages(TEasyImageList& list) {
  // Built in a temporary list so the target receives them through one Assign, raising its OnChange
  // once rather than once per Add, and taking the 12 x 12 size and white transparent colour.
  TEasyImageList images(EasyGutterImageSize, EasyGutterImageSize);
  for (int digit = 0; digit < 10; ++digit)
    images.Add(BookmarkImage(digit));
  images.Add(WrapMarkImage());
  images.Add(BlankImage());
  images.Add(ButtonImage(true));
  images.Add(ButtonImage(false));
  list.Assign(images);
}
