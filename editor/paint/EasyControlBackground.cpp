// Control backgrounds: stretched, centred or tiled pictures and gradients, prepared into a bitmap.
#include "editor/paint/EasyControlBackground.h"

#include <QBuffer>
#include <QPainter>

#include <string>

#include "editor/paint/EasyDrawing.h"
#include "platform/qt/QPainterCanvas.h"
#include "text/settings/EasyComponentStream.h"

namespace {

// Also true when the right or bottom lies before the left or top.
bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

std::string ImageToPng(const QImage& image) {
  // A null image is stored as no data, and PngToImage reads no data back as a null image.
  if (image.isNull())
    return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

QImage PngToImage(const std::string& bytes) {
  if (bytes.empty())
    return {};
  QImage image;
  // Data that is not a readable PNG raises the stream error instead of leaving an empty picture.
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG"))
    throw EEasyStreamError("Invalid property value");
  return image;
}

} // namespace

TEasyControlBackground::TEasyControlBackground(TEasyBackgroundOwner* owner) : FOwner(owner) {}

void TEasyControlBackground::SetBitmap(const QImage& value) {
  // Setting an equal value does nothing, so the picture is not prepared again; the other setters
  // follow the same pattern.
  if (value == FBitmap)
    return;
  FBitmap = value;
  Changed();
}

void TEasyControlBackground::SetOption(TEasyBackgroundOption value) {
  if (value == FOption)
    return;
  FOption = value;
  Changed();
  // Unlike the other setters, this one invalidates the owner even inside an update bracket, where
  // Changed does nothing.
  InvalidateOwner();
}

void TEasyControlBackground::SetGradientStartColor(TColor value) {
  if (value == FGradientStartColor)
    return;
  FGradientStartColor = value;
  Changed();
}

void TEasyControlBackground::SetGradientEndColor(TColor value) {
  if (value == FGradientEndColor)
    return;
  FGradientEndColor = value;
  Changed();
}

void TEasyControlBackground::Assign(const TEasyControlBackground& source) {
  if (&source == this)
    return;
  // The bracket holds back each setter's Changed, so the picture is prepared once at EndUpdate.
  BeginUpdate();
  SetBitmap(source.FBitmap);
  SetOption(source.FOption);
  SetGradientStartColor(source.FGradientStartColor);
  SetGradientEndColor(source.FGradientEndColor);
  EndUpdate();
}

void TEasyControlBackground::EndUpdate() {
  // An unmatched EndUpdate does nothing, so the count never drops below zero.
  if (FUpdateCount == 0)
    return;
  if (--FUpdateCount == 0)
    Changed();
}

bool TEasyControlBackground::CanPaint() const {
  if (IsEmpty(GetPaintRect()))
    return false;
  switch (FOption) {
  case bgNone: return false;
  // Gradients need only a non-empty rectangle; picture options also need a bitmap with both sides
  // non-zero.
  case bgHorzGradient:
  case bgVertGradient: return true;
  case bgStretch:
  case bgCenter:
  case bgTile: return !FBitmap.isNull() && FBitmap.width() != 0 && FBitmap.height() != 0;
  }
  return false;
}

TRect TEasyControlBackground::GetPaintRect() const {
  return FOwner && FOwner->HandleAllocated() ? FOwner->ClientRect() : TRect{};
}

const TEasyBrush& TEasyControlBackground::GetPaintBrush() const {
  // Static, so the reference returned for a background without owner outlives the call.
  static const TEasyBrush kWhite;
  return FOwner ? FOwner->CanvasBrush() : kWhite;
}

void TEasyControlBackground::UpdateBuffer() {
  if (!CanPaint())
    return;
  const TRect r = GetPaintRect();
  FPicture = QImage(r.Right - r.Left, r.Bottom - r.Top, QImage::Format_RGB32);
  // Any part PaintPicture leaves uncovered stays white.
  FPicture.fill(Qt::white);
  {
    // The painter ends with this block, so it is finished with the image before the owner is asked
    // to repaint.
    QPainter painter(&FPicture);
    QPainterCanvas canvas(painter);
    PaintPicture(canvas, r);
  }
  InvalidateOwner();
}

void TEasyControlBackground::PaintPicture(Canvas& canvas, const TRect& r) {
  const int w = r.Right - r.Left;
  const int h = r.Bottom - r.Top;
  const int bw = FBitmap.width();
  const int bh = FBitmap.height();
  const auto draw = [&](int x, int y) { canvas.DrawImage(QRect(x, y, bw, bh), FBitmap, FBitmap.rect()); };
  const bool picture = FOption == bgStretch || FOption == bgCenter || FOption == bgTile;
  // Guards the picture options against a null or empty bitmap, so the tile counts never divide by
  // zero.
  if (picture && (bw == 0 || bh == 0))
    return;
  switch (FOption) {
  case bgNone: break;
  case bgStretch: canvas.DrawImage(RectFromEdges(r.Left, r.Top, r.Right, r.Bottom), FBitmap, FBitmap.rect()); break;
  case bgCenter:
    GetPaintBrush().Select(canvas);
    canvas.FillRect(RectFromEdges(r.Left, r.Top, r.Right, r.Bottom));
    draw(r.Left + (w - r.Left - bw) / 2, r.Top + (h - bh) / 2);
    break;
  case bgTile: {
    // One column and one row beyond the area, so a partly covered edge is never left blank.
    const int columns = CeilDiv(w - r.Left, bw);
    // With r.Left 0, w 100 and bw 30, columns is 4 and the loop draws five columns, at 0, 30, 60,
    // 90 and 120.
    const int rows = CeilDiv(h, bh);
    for (int c = 0; c <= columns; ++c)
      for (int row = 0; row <= rows; ++row)
        draw(r.Left + c * bw, row * bh);
    break;
  }
  case bgHorzGradient: FillGradient(canvas, w, h, false, FGradientStartColor, FGradientEndColor); break;
  case bgVertGradient: FillGradient(canvas, w, h, true, FGradientStartColor, FGradientEndColor); break;
  }
}

void TEasyControlBackground::GetProperties(TEasyPropertyList& list) {
  // Each property goes through its setter, so loading a stream rebuilds the picture. The last
  // arguments equal the fields' initial values.
  list.Binary("Bitmap", [this] { return ImageToPng(FBitmap); }, [this](const std::string& v) { SetBitmap(PngToImage(v)); });
  list.Enumeration("Option", {"bgNone", "bgStretch", "bgCenter", "bgTile", "bgHorzGradient", "bgVertGradient"},
                   [this] { return static_cast<int>(FOption); },
                   [this](int v) { SetOption(static_cast<TEasyBackgroundOption>(v)); }, bgNone);
  list.Color("GradientStartColor", [this] { return FGradientStartColor; },
             [this](TColor v) { SetGradientStartColor(v); }, clBlue);
  list.Color("GradientEndColor", [this] { return FGradientEndColor; }, [this](TColor v) { SetGradientEndColor(v); },
             clBlack);
}

void TEasyControlBackground::Changed() {
  // Inside an update bracket nothing happens. Otherwise a paintable background is prepared again,
  // which invalidates the owner, and one that cannot paint still invalidates it so the owner
  // repaints without it.
  if (FUpdateCount > 0)
    return;
  if (CanPaint())
    UpdateBuffer();
  else
    InvalidateOwner();
}

void TEasyControlBackground::InvalidateOwner() {
  if (FOwner)
    FOwner->Invalidate();
}
