#include "app/window_rect.h"

#include <cstdint>

#include "framework/gui/desktop.h"
#include "framework/textfile/int_text.h"
#include "framework/textfile/text_file.h"

namespace app {
namespace {

const fw::Text kWindowFile = u"window.dat";

constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;

}  // namespace

fw::TRect LoadWindowRect() {
  fw::TRect rect;
  if (const fw::TextFileRef file = fw::OpenTextFileForReading(kWindowFile)) {
    rect.x = fw::TextToInt(file->ReadLine());
    rect.y = fw::TextToInt(file->ReadLine());
    rect.width = fw::TextToInt(file->ReadLine());
    rect.height = fw::TextToInt(file->ReadLine());
    file->Close();
  }
  // Only the top-left corner is held against the desktop, so a window may lie
  // wholly beyond its right or bottom edge; a size is never compared with it.
  if (rect.x < 0) rect.x = 0;
  if (rect.x > fw::DesktopWidth()) rect.x = 0;
  if (rect.y < 0) rect.y = 0;
  if (rect.y > fw::DesktopHeight()) rect.y = 0;
  if (rect.width <= 0) rect.width = kDefaultWidth;
  if (rect.height <= 0) rect.height = kDefaultHeight;
  return rect;
}

void SaveWindowRect(const std::shared_ptr<fw::TGadget>& window) {
  if (!window) return;
  const fw::TextFileRef file = fw::OpenTextFileForWriting(kWindowFile);
  if (!file) return;
  // Each write's result is ignored: a line that fails does not stop the next.
  const fw::TRect rect = window->Rect();
  file->WriteLine(fw::IntToText(rect.x));
  file->WriteLine(fw::IntToText(rect.y));
  file->WriteLine(fw::IntToText(rect.width));
  file->WriteLine(fw::IntToText(rect.height));
  file->Close();
}

}  // namespace app
