// The part of libpng's simplified API the core uses, for the WebAssembly build, whose toolchain
// has no libpng. It writes 8-bit RGB/RGBA PNGs with stored (uncompressed) deflate blocks and
// reads PNGs written that way; other PNGs are refused with a message, never misread.
#pragma once
#include <cstddef>
#include <cstdint>

typedef std::uint32_t png_uint_32;
typedef std::size_t png_alloc_size_t;
typedef std::int32_t png_int_32;

#define PNG_IMAGE_VERSION 1
#define PNG_FORMAT_FLAG_ALPHA 0x01U
#define PNG_FORMAT_FLAG_COLOR 0x02U
#define PNG_FORMAT_RGB PNG_FORMAT_FLAG_COLOR
#define PNG_FORMAT_RGBA (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA)
#define PNG_IMAGE_PIXEL_CHANNELS(fmt) (((fmt) & PNG_FORMAT_FLAG_ALPHA) ? 4U : 3U)
#define PNG_IMAGE_ROW_STRIDE(image) (PNG_IMAGE_PIXEL_CHANNELS((image).format) * (image).width)
#define PNG_IMAGE_SIZE(image) (static_cast<std::size_t>(PNG_IMAGE_ROW_STRIDE(image)) * (image).height)

struct png_control;
typedef struct {
    png_control* opaque;
    png_uint_32 version;
    png_uint_32 width;
    png_uint_32 height;
    png_uint_32 format;
    png_uint_32 flags;
    png_uint_32 colormap_entries;
    png_uint_32 warning_or_error;
    char message[64];
} png_image, *png_imagep;

int png_image_write_to_memory(png_imagep image, void* memory, png_alloc_size_t* memory_bytes, int convert_to_8_bit,
                              const void* buffer, png_int_32 row_stride, const void* colormap);
int png_image_begin_read_from_memory(png_imagep image, const void* memory, std::size_t size);
int png_image_finish_read(png_imagep image, const void* background, void* buffer, png_int_32 row_stride, void* colormap);
void png_image_free(png_imagep image);
