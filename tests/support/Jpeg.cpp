/*
 * Builds a JPEG in memory with libjpeg by repeating a single row of samples for the whole height.
 * Grey, RGB or CMYK input is chosen from the component count, with an optional progressive scan
 * and a given quality. The compressed bytes are written to a buffer that libjpeg allocates. They
 * are copied into a string, and the buffer is then freed.
 */
#include "tests/support/Jpeg.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace testsupport {

std::string jpegOfRows(int width, int height, int components, const std::vector<unsigned char>& row,
                       bool progressive, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // libjpeg's standard error manager handles errors for this compressor.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer, grows it as needed and stores its final length in
    // `size`.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // One component is treated as grey and three as RGB. Any other count is declared as CMYK.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    // The TRUE argument keeps the quantisation tables within baseline JPEG limits at low quality
    // settings.
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> line = row; // libjpeg takes rows as writable
    // The same row is written once per scanline until libjpeg has counted `height` lines.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {line.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied into the string before the buffer is freed.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

} // namespace testsupport
