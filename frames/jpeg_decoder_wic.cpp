// The JPEG decoder of the Windows program: the platform's own, the Windows
// Imaging Component. Each decoder belongs to one thread, which joins COM's
// multithreaded apartment for as long as the decoder lives.
#include <wincodec.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "frames/jpeg_decoder.h"
#include "frames/layout_format.h"
#include "frames/picture.h"

namespace frames {
namespace {

// One COM interface pointer, released with its owner.
template <class T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  T** put() { return &p_; }

 private:
  T* p_ = nullptr;
};

struct Wic {
  IWICImagingFactory* factory = nullptr;
  bool joined_com = false;  // this thread's CoInitializeEx is to be balanced
};

void Check(HRESULT result, const std::string& holder, const char* what) {
  if (SUCCEEDED(result)) return;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  throw LayoutError("window layout: holder " + holder + ": " + what + ": WIC error " + code);
}

}  // namespace

void JpegDecoder::Closer::operator()(void* handle) const {
  auto* wic = static_cast<Wic*>(handle);
  if (wic->factory != nullptr) wic->factory->Release();
  if (wic->joined_com) CoUninitialize();
  delete wic;
}

JpegDecoder::JpegDecoder() {
  auto* wic = new Wic;
  wic->joined_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  handle_.reset(wic);
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&wic->factory)))) {
    wic->factory = nullptr;
  }
}

JpegDecoder::~JpegDecoder() = default;

void JpegDecoder::Decode(std::span<const std::uint8_t> jpeg, const std::string& holder,
                         std::uint8_t* pixels, int pitch) {
  IWICImagingFactory* factory = handle_ ? static_cast<Wic*>(handle_.get())->factory : nullptr;
  if (factory == nullptr)
    throw LayoutError("window layout: holder " + holder + ": no JPEG decoder");
  Com<IWICStream> stream;
  Check(factory->CreateStream(stream.put()), holder, "no stream");
  // WIC only reads the bytes, though the call takes them as writable.
  Check(
      stream->InitializeFromMemory(const_cast<BYTE*>(jpeg.data()), static_cast<DWORD>(jpeg.size())),
      holder, "picture data is not a readable JPEG file");
  Com<IWICBitmapDecoder> decoder;
  const GUID jpeg_format = GUID_ContainerFormatJpeg;
  Check(factory->CreateDecoder(jpeg_format, nullptr, decoder.put()), holder, "no JPEG decoder");
  Check(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand), holder,
        "picture data is not a readable JPEG file");
  Com<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, frame.put()), holder, "picture data is not a readable JPEG file");
  UINT width = 0;
  UINT height = 0;
  Check(frame->GetSize(&width, &height), holder, "picture data is not a readable JPEG file");
  if (width != FrameWidth || height != FrameHeight) {
    throw LayoutError("window layout: holder " + holder + ": picture is " + std::to_string(width) +
                      " x " + std::to_string(height) + ", not " + std::to_string(FrameWidth) +
                      " x " + std::to_string(FrameHeight));
  }
  // B, G, R, as the pictures hold them: the JPEG decoder's own format, so
  // the converter passes the rows through.
  Com<IWICFormatConverter> converter;
  Check(factory->CreateFormatConverter(converter.put()), holder, "no pixel converter");
  Check(converter->Initialize(frame.get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                              nullptr, 0.0, WICBitmapPaletteTypeCustom),
        holder, "picture data does not decode");
  Check(converter->CopyPixels(nullptr, static_cast<UINT>(pitch),
                              static_cast<UINT>(pitch) * FrameHeight, pixels),
        holder, "picture data does not decode");
}

// WIC's code is a system library shared with every other program: there is
// nothing of the viewer's own to give back.
void JpegDecoder::ReleaseLibraryPages() {}

}  // namespace frames
